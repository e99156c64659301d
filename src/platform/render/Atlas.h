#pragma once
// A PNG atlas with its JSON frame table in the common "frames" hash layout:
//   { "frames": { "<name>": { "frame": {"x","y","w","h"}, "pivot": {"x","y"}?, "rotated": false,
//                             "trimmed"?, "spriteSourceSize"?, "sourceSize"?, "duration"? }, ... },
//     "meta": { "image": "<png beside the json>", "size": {"w","h"}?, "pixelsPerUnit"?,
//               "animations"?: { "<name>": {"frames": [...], "fps", "loop", "durations"?} } } }
// Files are untrusted: every problem is a ContentError naming the file and the frame.
#include "platform/render/Sprite.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Atlas {
public:
    static constexpr float kDefaultPixelsPerUnit = 24;

    struct Animation {
        std::string name;
        std::vector<std::string> frames;
        std::vector<int> durationsMs; // one per frame
        float fps = 10;
        bool loop = true;
    };

    // By asset name ("art/player" or "art/player.json"), cached; nullptr when it fails (logged).
    static std::shared_ptr<Atlas> loadAsset(const std::string& name);
    // Throws ContentError. displayName names the file in messages.
    static std::shared_ptr<Atlas> loadFile(const std::string& jsonPath, const std::string& displayName);
    // From a parsed table and its texture (tests and tools).
    static std::shared_ptr<Atlas> fromJson(const nlohmann::json& table, std::shared_ptr<Texture> texture,
                                           const std::string& displayName);
    static void clearCache();

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // nullptr when there is no such frame.
    std::shared_ptr<const Sprite> sprite(std::string_view frame) const;
    std::vector<std::string> frameNames() const;
    int frameDurationMs(std::string_view frame) const; // 0 when not given
    const Animation* animation(std::string_view name) const;
    const std::map<std::string, Animation, std::less<>>& animations() const { return animations_; }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> frames_;
    std::map<std::string, int, std::less<>> durations_;
    std::map<std::string, Animation, std::less<>> animations_;
};

} // namespace eng
