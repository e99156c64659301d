#pragma once
// Easing curves for tweens: each maps progress 0..1 to eased progress (0 at 0, 1 at 1; the Back
// and Elastic curves overshoot in between).
#include <string_view>
#include <optional>

namespace eng {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    SmoothStep, // 3t² − 2t³
};

float evaluateEase(Ease ease, float t);
// "OutQuad" → Ease::OutQuad, for scene files; nullopt for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);
const char* easeName(Ease ease);

} // namespace eng
