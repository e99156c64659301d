#pragma once
// How a renderer's pixels are combined: the texture tinted (default), the whole sprite in one colour
// (the hit flash: "White", or any "fill" colour), and alpha or additive blending.
// Names (Asset<Material> in files): the built-ins "Default", "White" (also "Flash"), "Additive";
// otherwise a JSON file relative to the asset root, ".json" optional:
//   { "blend": "alpha" | "additive", "fill": [r, g, b, a]?, "color": [r, g, b, a]? }
#include "platform/math/Color.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {

class Material {
public:
    enum class Blend { Alpha, Additive };

    Material() = default;
    Material(std::string name, Blend blend, std::optional<Color> fill, Color color = Color::white())
        : name_(std::move(name)), blend_(blend), fill_(fill), color_(color) {}

    // nullptr when the file is missing or malformed (logged, naming the file).
    static std::shared_ptr<Material> loadAsset(const std::string& name);
    static std::shared_ptr<Material> defaultMaterial();
    static std::shared_ptr<Material> white();

    const std::string& name() const { return name_; }
    Blend blend() const { return blend_; }
    // Set: every visible pixel is drawn in this colour (times the renderer's alpha).
    const std::optional<Color>& fill() const { return fill_; }
    // Multiplied into the renderer's colour; a material fade changes it.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

private:
    std::string name_ = "Default";
    Blend blend_ = Blend::Alpha;
    std::optional<Color> fill_;
    Color color_ = Color::white();
};

} // namespace eng
