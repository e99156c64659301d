#pragma once

#include "Image.h"

#include <string>
#include <vector>

namespace artgen {

// One frame of a sprite as read from its source.
struct ArtFrame {
    std::string name;      // full frame name in the atlas, e.g. "player/run/2"
    Image image;
    double pivotX = 0.0;   // pixels from the frame's left edge
    double pivotY = 0.0;   // pixels from the frame's top edge
    int durationMs = 0;    // 0: use the animation's fps
    int line = 0;          // where the frame was declared, for messages
};

struct ArtAnimation {
    std::string name;      // full animation name, e.g. "player/run"
    double fps = 10.0;
    bool loop = true;
    std::vector<std::size_t> frames;  // indices into ArtSprite::frames
};

// Everything one .art file defines.
struct ArtSprite {
    std::string name;      // the file's base name, e.g. "player"
    std::string file;
    std::vector<ArtFrame> frames;
    std::vector<ArtAnimation> animations;
};

}  // namespace artgen
