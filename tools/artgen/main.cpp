// artgen: turns the .art sources of one sheet into <out>/<sheet>.png and <out>/<sheet>.json.
//
//   artgen --sheet NAME --palettes DIR --out DIR [--ppu N] FILE.art...
//
// Each source's base name is its sprite name. Exit status 0 on success, 1 on a fault in
// a source (the message names file and line), 2 on bad arguments.
#include "../common/SourceError.h"
#include "../common/TextSource.h"
#include "ArtParser.h"
#include "AtlasBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Returns the exit status as well as printing, so main can end with "return usage(...)" at each
// bad argument.
int usage(const char* why) {
    std::fprintf(stderr, "artgen: %s\nusage: artgen --sheet NAME --palettes DIR --out DIR [--ppu N] FILE.art...\n", why);
    return 2;
}
}  // namespace

// All arguments are checked before a source is opened. Then each file is parsed and added to the
// atlas in command-line order, the atlas is built once, and both outputs are written from it.
int main(int argc, char** argv) {
    std::string sheet, palettes, out;
    int ppu = 24;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value it hands out, so the loop does not read that argument again as
        // an option or file. Null means the option came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--sheet" || a == "--palettes" || a == "--out" || a == "--ppu") {
            const char* v = value();
            if (!v) return usage(("missing value for " + a).c_str());
            if (a == "--sheet") sheet = v;
            else if (a == "--palettes") palettes = v;
            else if (a == "--out") out = v;
            else {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                // The end check refuses "24px". An empty value parses as 0 and a huge one stops at
                // the limit of long, so both fail the range test.
                if (*end != '\0' || n < 1 || n > 1024) return usage("--ppu must be 1..1024");
                ppu = static_cast<int>(n);
            }
        } else if (!a.empty() && a[0] == '-') {
            return usage(("unknown option " + a).c_str());
        } else {
            files.push_back(a);
        }
    }
    if (sheet.empty() || palettes.empty() || out.empty()) return usage("--sheet, --palettes and --out are required");
    if (!artgen::ArtParser::isValidName(sheet)) return usage("sheet name must use a-z, 0-9, '_' or '-'");
    if (files.empty()) return usage("no source files");

    try {
        artgen::ArtParser parser(palettes);
        artgen::AtlasBuilder atlas(sheet, ppu);
        for (const auto& f : files) {
            auto source = toolsrc::TextSource::fromFile(f);
            // The stem drops directory and extension: art/hero.art is added as "hero".
            atlas.add(parser.parse(source, std::filesystem::path(f).stem().string()));
        }
        atlas.build();
        // Reached only when every source has parsed and the atlas is built, so a faulty source
        // stops the run before the directory is created.
        std::filesystem::create_directories(out);
        atlas.writePng((std::filesystem::path(out) / (sheet + ".png")).string());
        atlas.writeJson((std::filesystem::path(out) / (sheet + ".json")).string());
    } catch (const toolsrc::SourceError& e) {
        // This handler must stay ahead of the std::exception one, which would catch a SourceError
        // too. The message already begins with file and line, so it gets no prefix.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
