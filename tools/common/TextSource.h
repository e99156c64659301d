#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace toolsrc {

// A text source split into lines, with the helpers both generators share: reading a
// file, splitting a line into words, and strict number parsing that names the line.
class TextSource {
public:
    struct Line {
        int number = 0;    // 1-based
        std::string text;  // without the line ending, trailing blanks removed
    };

    // Reads a whole file. Throws SourceError (line 0) when it cannot be read.
    static TextSource fromFile(const std::string& path);
    // For tests and for sources held in memory; `name` is used in messages.
    static TextSource fromString(const std::string& name, std::string_view text);

    const std::string& name() const { return name_; }
    const std::vector<Line>& lines() const { return lines_; }

    // True for blank lines and lines whose first non-blank character is '#'.
    static bool isBlankOrComment(const std::string& text);
    // Splits on blanks, dropping a trailing comment ("#" then a blank or the line end).
    static std::vector<std::string> words(const std::string& text);

    [[noreturn]] void fail(int line, const std::string& message) const;
    double number(int line, const std::string& word, const char* what) const;
    double number(int line, const std::string& word, const char* what, double min, double max) const;
    int integer(int line, const std::string& word, const char* what, int min, int max) const;

private:
    std::string name_;
    std::vector<Line> lines_;
};

}  // namespace toolsrc
