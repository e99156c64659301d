/*
 * Resolves material names to shared Material objects: built-ins come from function statics, other
 * names from JSON files read once and kept in a cache. Everyone who asks for the same name gets
 * the same object, so setColor on it shows wherever that material is used. A failed load is cached
 * too, as nullptr.
 */
#include "platform/render/Material.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace eng {
namespace {
// Accepts three or four finite numbers and writes out only after all have passed, so a rejected
// colour leaves the caller's value as it was. With three numbers, alpha stays 1.
bool readColor(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return false;
        c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}
} // namespace

std::shared_ptr<Material> Material::defaultMaterial() {
    static auto m = std::make_shared<Material>("Default", Blend::Alpha, std::nullopt);
    return m;
}

std::shared_ptr<Material> Material::white() {
    static auto m = std::make_shared<Material>("White", Blend::Alpha, Color::white());
    return m;
}

std::shared_ptr<Material> Material::loadAsset(const std::string& name) {
    if (name == "Default") return defaultMaterial();
    if (name == "White" || name == "Flash") return white();
    if (name == "Additive") {
        static auto m = std::make_shared<Material>("Additive", Blend::Additive, std::nullopt);
        return m;
    }
    static std::map<std::string, std::shared_ptr<Material>> cache;
    // A hit may be a stored nullptr: a bad file is logged on the first request and then stays
    // null, without being read again.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string file = name;
    // "glow" becomes "glow.json", while "glow.json" is kept. The cache key is the name as given,
    // so the two spellings load separate objects.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    auto path = AssetPaths::resolve(file);
    auto text = path ? AssetPaths::readText(*path) : std::nullopt;
    if (!text) {
        Log::error("material '{}': no such built-in material or file {}", name, file);
        return cache[name] = nullptr;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the check below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // Logs the reason, stores nullptr under the name and returns it, so each early exit leaves the
    // cache filled.
    auto fail = [&](const std::string& why) {
        Log::error("material {}: {}", file, why);
        return cache[name] = nullptr;
    };
    if (!j.is_object()) return fail("must be a JSON object");
    auto m = std::make_shared<Material>(name, Blend::Alpha, std::nullopt);
    if (j.contains("blend")) {
        if (j["blend"] == "additive") m->blend_ = Blend::Additive;
        else if (j["blend"] != "alpha") return fail("'blend' must be \"alpha\" or \"additive\"");
    }
    if (j.contains("fill")) {
        Color c;
        if (!readColor(j["fill"], c)) return fail("'fill' must be [r, g, b] or [r, g, b, a]");
        m->fill_ = c;
    }
    if (j.contains("color") && !readColor(j["color"], m->color_)) return fail("'color' must be [r, g, b] or [r, g, b, a]");
    return cache[name] = m;
}

} // namespace eng
