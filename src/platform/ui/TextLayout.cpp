/*
 * Breaks a text into lines and places them in a box, then finds where a caret goes among them.
 * Newlines split the text into paragraphs, each paragraph is wrapped on its own, and the alignment
 * then positions the resulting lines. Lines refer to the text by byte offsets, so caretPosition()
 * needs the same text that layout() was given.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/InputField.h"

namespace eng {

namespace {

struct Piece {
    size_t begin, end;
};

// Greedy breaking of one paragraph (no newlines) into lines no wider than width.
void breakParagraph(std::string_view text, size_t begin, size_t end, bool wrap, float width,
                    const TextLayout::Measure& measure, std::vector<Piece>& out) {
    // An empty paragraph still yields a piece, so a blank line keeps its height.
    if (!wrap || begin == end) {
        out.push_back({begin, end});
        return;
    }
    auto w = [&](size_t a, size_t b) { return measure(text.substr(a, b - a)); };
    size_t lineStart = begin;
    while (lineStart < end) {
        if (w(lineStart, end) <= width) {
            out.push_back({lineStart, end});
            return;
        }
        // The last space at which the line still fits.
        size_t lastFit = std::string_view::npos;
        for (size_t i = lineStart; i < end; ++i)
            if (text[i] == ' ') {
                if (w(lineStart, i) <= width) lastFit = i;
                else break;
            }
        if (lastFit != std::string_view::npos && lastFit > lineStart) {
            // The spaces at a break belong to neither line, so they add no width and do not indent
            // the next one.
            out.push_back({lineStart, lastFit});
            lineStart = lastFit + 1;
            while (lineStart < end && text[lineStart] == ' ') ++lineStart;
            continue;
        }
        // One word wider than the box: cut it between characters (at least one per line).
        std::string_view rest = text.substr(lineStart, end - lineStart);
        int chars = utf8::length(rest);
        // Starting at one character guarantees progress even when the box is narrower than a
        // single character.
        int fit = 1;
        while (fit < chars && w(lineStart, lineStart + utf8::offsetOf(rest, fit + 1)) <= width) ++fit;
        size_t cut = lineStart + utf8::offsetOf(rest, fit);
        out.push_back({lineStart, cut});
        lineStart = cut;
    }
}

} // namespace

std::vector<TextLine> TextLayout::layout(std::string_view text, UiRect box, TextAlign align, bool wrap, float lineHeight,
                                         const Measure& measure) {
    std::vector<Piece> pieces;
    size_t start = 0;
    // Running i up to size() closes the last paragraph: an empty text gives one empty line, and
    // "a\n" gives two.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            breakParagraph(text, start, i, wrap, box.w, measure, pieces);
            start = i + 1;
        }
    int a = int(align);
    // Turns the alignment into fractions of the free space: MiddleRight, 5, gives fx 1 and fy 0.5.
    // If the text is taller than the box, the free space is negative and middle alignment
    // overflows equally at top and bottom.
    float fx = float(a % 3) * 0.5f, fy = float(a / 3) * 0.5f;
    float total = lineHeight * float(pieces.size());
    float y = box.y + (box.h - total) * fy;
    std::vector<TextLine> lines;
    for (const Piece& p : pieces) {
        TextLine l;
        l.begin = p.begin;
        l.end = p.end;
        l.width = measure(text.substr(p.begin, p.end - p.begin));
        l.position = {box.x + (box.w - l.width) * fx, y};
        lines.push_back(l);
        y += lineHeight;
    }
    return lines;
}

Vec2 TextLayout::caretPosition(std::string_view text, const std::vector<TextLine>& lines, size_t at, float lineHeight,
                               UiRect box, TextAlign align, const Measure& measure) {
    if (lines.empty()) {
        int a = int(align);
        return {box.x + box.w * float(a % 3) * 0.5f, box.y + (box.h - lineHeight) * float(a / 3) * 0.5f};
    }
    const TextLine* line = &lines.back();
    for (const TextLine& l : lines)
        if (at <= l.end) {
            line = &l;
            break;
        }
    // Clamping handles offsets inside skipped spaces: if "ab  cd" wraps into [0, 2) and [4, 6),
    // offset 3 picks the second line and moves to its start. Offset 2 stays at the end of the
    // first line, and offsets past the text go to the end of the last.
    size_t upto = std::min(std::max(at, line->begin), line->end);
    return {line->position.x + measure(text.substr(line->begin, upto - line->begin)), line->position.y};
}

} // namespace eng
