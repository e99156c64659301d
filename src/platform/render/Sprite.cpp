/*
 * Builds sprites and resolves their names. A name without '#' becomes a full-image sprite kept in
 * a static map; otherwise the text before the first '#' picks the atlas and the rest picks the
 * frame.
 */
#include "platform/render/Sprite.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"
#include "platform/render/Atlas.h"
#include "platform/scene/ContentError.h"

#include <map>

namespace eng {

// A scale of zero or less becomes 1, so worldSize() does not divide by zero.
Sprite::Sprite(std::shared_ptr<Texture> texture, RectI rect, Vec2 pivot, float pixelsPerUnit, std::string name)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 1),
      name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::loadAsset(const std::string& name) {
    auto hash = name.find('#');
    if (hash == std::string::npos) {
        // A whole image as one sprite, pivot at the centre.
        static std::map<std::string, std::shared_ptr<Sprite>> images;
        if (auto it = images.find(name); it != images.end()) return it->second;
        auto path = AssetPaths::resolveGenerated(name);
        if (!path) {
            Log::error("sprite '{}': the path is not allowed", name);
            return nullptr;
        }
        try {
            auto tex = Texture::loadPng(*path);
            auto s = std::make_shared<Sprite>(tex, RectI{0, 0, tex->width(), tex->height()}, Vec2{0.5f, 0.5f},
                                              Atlas::kDefaultPixelsPerUnit, name);
            // Only successes are stored, so a name that failed is tried and logged again on the
            // next call.
            images[name] = s;
            return s;
        } catch (const ContentError& e) {
            Log::error("sprite '{}': {}", name, e.what());
            return nullptr;
        }
    }
    auto atlas = Atlas::loadAsset(name.substr(0, hash));
    if (!atlas) return nullptr; // the atlas logged why
    auto s = atlas->sprite(std::string_view(name).substr(hash + 1));
    if (!s) {
        Log::error("sprite '{}': atlas '{}' has no frame '{}'", name, atlas->name(), name.substr(hash + 1));
        return nullptr;
    }
    // The cast only fits the return type; Sprite has no setters, so the shared object stays
    // unchanged.
    return std::const_pointer_cast<Sprite>(s);
}

} // namespace eng
