#pragma once
// Internal: the enabled drawables and cameras, kept as they enable and disable so the renderer never
// walks the scene.
#include <cstdint>
#include <vector>

namespace eng {

class Drawable;
class Camera;

class RenderQueue {
public:
    static std::vector<Drawable*>& drawables();
    static std::vector<Camera*>& cameras();
    static void add(Drawable& d);
    static void remove(Drawable& d);
    static uint64_t nextSerial();
};

} // namespace eng
