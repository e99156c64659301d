#pragma once
// An animator controller: the parameters, clips and layered state machines that Animator
// components play. Loaded from JSON controller files (docs/animation.md); shared, read-only.
#include "platform/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0; // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    enum class Op { Greater, Less, Equal, NotEqual, Trigger };
    int parameter = -1; // index into the controller's parameters
    Op op = Op::Equal;
    float value = 0;
};

struct AnimatorTransition {
    int target = -1;           // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;        // normalised time of the source state
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimatorState {
    std::string name;
    int clip = -1;             // index into the controller's clips, -1 for a state without a clip
    float speed = 1;
    int speedParameter = -1;   // a float parameter multiplying the speed, -1 for none
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int entry = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;

    int findState(std::string_view stateName) const;
};

class AnimatorController {
public:
    std::string file;   // where it came from, for messages
    std::string atlas;  // the atlas the frame names refer to
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    int findParameter(std::string_view name) const;
    int findClip(std::string_view name) const;
    int findLayer(std::string_view name) const;

    // Parses a controller document; throws ContentError naming the file and the object at fault.
    static std::shared_ptr<AnimatorController> parse(const nlohmann::json& doc, const std::string& fileName);
    // Reads a controller file relative to the asset root; throws ContentError.
    static std::shared_ptr<AnimatorController> loadFile(const std::string& relativePath);
    // For Asset<AnimatorController>: loaded once per name, nullptr with a logged error on failure.
    static std::shared_ptr<AnimatorController> loadAsset(const std::string& relativePath);
};

} // namespace eng
