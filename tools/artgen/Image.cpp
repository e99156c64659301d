/*
 * Builds mirrored and turned copies pixel by pixel and leaves the source image unchanged.
 */
#include "Image.h"

namespace artgen {

Image Image::flippedX() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, at(x, y));
    return out;
}

Image Image::flippedY() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(x, height_ - 1 - y, at(x, y));
    return out;
}

// The sides swap: a 3x2 image becomes 2x3, and pixel (0,0) lands at (1,0), the top right.
Image Image::rotatedClockwise() const {
    Image out(height_, width_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(height_ - 1 - y, x, at(x, y));
    return out;
}

}  // namespace artgen
