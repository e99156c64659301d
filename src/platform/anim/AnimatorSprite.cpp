// The one place where the animator meets the renderer: the frame goes to the object's
// SpriteRenderer, or to its UI Image (flipbooks on canvases).
#include "platform/anim/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

#include <map>

namespace eng {

std::string Animator::spriteName(const std::string& frame) const {
    const std::string& a = atlas();
    return a.empty() ? frame : a + "#" + frame;
}

void Animator::applyFrame() {
    if (frame_.empty()) return;
    if (auto* r = gameObject().getComponent<SpriteRenderer>()) {
        // Looked up once per frame name: a missing frame is reported once, not every time it shows.
        auto it = sprites_.find(frame_);
        if (it == sprites_.end()) it = sprites_.emplace(frame_, Sprite::loadAsset(spriteName(frame_))).first;
        r->setSprite(it->second);
        return;
    }
    if (auto* img = gameObject().getComponent<Image>()) img->sprite = spriteName(frame_);
}

} // namespace eng
