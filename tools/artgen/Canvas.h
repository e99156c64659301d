#pragma once

#include "Image.h"

#include <utility>
#include <vector>

namespace artgen {

// Draws simple shapes into an image. With wrapX, x coordinates wrap around the
// width so a background drawn with it repeats seamlessly side by side.
class Canvas {
public:
    Canvas(Image& image, bool wrapX) : image_(image), wrapX_(wrapX) {}

    void plot(int x, int y, Rgba c);
    void fill(Rgba c);
    void rect(int x, int y, int w, int h, Rgba c);
    void dither(int x, int y, int w, int h, Rgba c);
    void ellipse(double cx, double cy, double rx, double ry, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    // Filled polygon; a pixel is inside when its centre is (even-odd rule).
    void polygon(const std::vector<std::pair<double, double>>& points, Rgba c);
    // Paints c on every transparent pixel that touches an opaque one (4-neighbourhood).
    void outline(Rgba c);

private:
    Image& image_;
    bool wrapX_;
};

}  // namespace artgen
