/*
 * Holds the pixels of one picture and the index arithmetic around them. The flips and the rotation
 * return a new Image and leave this one as it was.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// A plain RGBA pixel buffer, row-major from the top-left.
class Image {
public:
    Image() = default;
    // The cast comes before the multiplication so that a large area does not overflow int.
    Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Here and in set, x and y must satisfy contains. With a width of 4, (1, 2) is index 9.
    Rgba at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void set(int x, int y, Rgba c) { pixels_[static_cast<std::size_t>(y) * width_ + x] = c; }
    const std::vector<Rgba>& pixels() const { return pixels_; }

    Image flippedX() const;
    Image flippedY() const;
    Image rotatedClockwise() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

}  // namespace artgen
