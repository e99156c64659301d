/*
 * Loads small text files as numbered, trimmed lines and offers the word splitting and number
 * parsing that line-based parsers build on. A caller walks the lines, skips those that
 * isBlankOrComment accepts, splits the rest with words, and reads single words with number or
 * integer. Faults are thrown as a SourceError with the source's name and a line number, so parsing
 * stops at the first one.
 */
#include "TextSource.h"

#include "SourceError.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace toolsrc {

namespace {
// Sources are small hand-written text; anything bigger is a mistake (a binary file
// passed by accident) and is refused before it is split into lines.
constexpr std::size_t kMaxSourceBytes = 16u * 1024u * 1024u;
}  // namespace

TextSource TextSource::fromFile(const std::string& path) {
    // Binary mode leaves the bytes unchanged, so fromString deals with line endings in the same
    // way on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path, 0, "cannot open file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.size() > kMaxSourceBytes) throw SourceError(path, 0, "file too large for a source");
    return fromString(path, text);
}

// Blank lines are kept and counted, so the numbers match those in an editor. Empty text gives one
// empty line, "a\nb\n" gives two lines, and "a\n\n" gives "a" and an empty line.
TextSource TextSource::fromString(const std::string& name, std::string_view text) {
    TextSource source;
    source.name_ = name;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        for (char c : line) {
            if (c == '\0') throw SourceError(name, number, "NUL byte in a text source");
        }
        source.lines_.push_back({number, std::move(line)});
        if (end == text.size() || end + 1 == text.size()) break;  // a final newline ends the last line
        start = end + 1;
    }
    return source;
}

// When this is false the line holds at least one word, so callers may use the first result of
// words without checking. A line that starts with "#1b1325" counts as a comment here, although
// words would keep it.
bool TextSource::isBlankOrComment(const std::string& text) {
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        return c == '#';
    }
    return true;
}

std::vector<std::string> TextSource::words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        // A comment is '#' followed by a blank or the line's end, so colours such as
        // "#1b1325" stay words.
        if (i >= text.size()) break;
        // Only a '#' at the start of a word is tested, so a note such as F#3 stays whole.
        if (text[i] == '#' && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t')) break;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        out.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

void TextSource::fail(int line, const std::string& message) const { throw SourceError(name_, line, message); }

double TextSource::number(int line, const std::string& word, const char* what) const {
    double value = 0.0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // ptr must reach the end, which refuses "12px". The isfinite test refuses "inf" and "nan",
    // which from_chars can read.
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
        fail(line, std::string(what) + ": expected a number, got \"" + word + "\"");
    }
    return value;
}

double TextSource::number(int line, const std::string& word, const char* what, double min, double max) const {
    double value = number(line, word, what);
    // Both limits are themselves allowed values.
    if (value < min || value > max) {
        std::ostringstream msg;
        msg << what << ": " << word << " is outside " << min << " .. " << max;
        fail(line, msg.str());
    }
    return value;
}

int TextSource::integer(int line, const std::string& word, const char* what, int min, int max) const {
    int value = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A value too large for int sets ec, and "3.5" stops at the point, so both end here and not at
    // the range message.
    if (ec != std::errc() || ptr != last) {
        fail(line, std::string(what) + ": expected a whole number, got \"" + word + "\"");
    }
    if (value < min || value > max) {
        fail(line, std::string(what) + ": " + word + " is outside " + std::to_string(min) + " .. " + std::to_string(max));
    }
    return value;
}

}  // namespace toolsrc
