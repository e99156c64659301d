#pragma once
// Plays an animator controller on its object: parameters set by game code choose states through
// transitions; the current state's clip gives the sprite frame; clip events call named operations
// of the object's components. Evaluated once per frame by AnimationSystem (frame phase 6, after
// the sequences and before the after-update hooks).
//
// Disabling the component holds the current frame and time; enabling it again goes on from there.
// Deactivating the object resets it: on the next activation it starts again in the entry state
// with default parameters (a pooled effect replays its clip).
//
// Setting a parameter the controller does not have does nothing, so one character script can drive
// animators that lack some of its parameters.
#include "platform/anim/AnimatorController.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Animator : public Component {
    ENG_COMPONENT(Animator)
public:
    ~Animator() override;
    Asset<AnimatorController> controller;
    float speed = 1; // multiplies every state's speed; below 0 counts as 0

    // --- parameters ---
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    bool getBool(std::string_view name) const; // also reads whether a trigger is set
    bool hasParameter(std::string_view name) const;

    // --- state ---
    // True once a controller is loaded (the queries below answer defaults until then).
    bool initialised() const;
    bool isInState(std::string_view state, int layer = 0) const;
    const std::string& currentStateName(int layer = 0) const;
    // Time in the current state divided by its clip length; the integer part counts loops.
    float normalizedTime(int layer = 0) const;
    // Seconds of clip time played in the current state (state speed included).
    float currentStateTime(int layer = 0) const;
    int layerCount() const;
    int layerIndex(std::string_view layerName) const;
    // The length in seconds of a clip of the controller; 0 without a controller or such a clip.
    float clipLength(std::string_view clip) const;
    // Jumps to a state now (no transition); unknown states are logged and ignored.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0);
    // Back to the entry states with default parameters.
    void rebind();
    // Plays another controller (shared with other animators), from its entry states.
    void setController(std::shared_ptr<AnimatorController> c);

    // --- output ---
    // The atlas frame to show ("" before the first evaluation or with no clip playing).
    const std::string& currentFrame() const;
    const std::string& atlas() const;
    // The sprite asset name of a frame: "<atlas>#<frame>", or the frame alone without an atlas.
    std::string spriteName(const std::string& frame) const;

    // Advances by dt seconds of scaled time; called by AnimationSystem.
    void evaluate(float dt);

    // Named operations for scene bindings and events.
    void SetTrigger(std::string name) { setTrigger(name); }
    void ResetTrigger(std::string name) { resetTrigger(name); }
    void Play(std::string state) { play(state); }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct LayerRun {
        int state = 0;
        double time = 0;     // seconds of clip time in the state
        double prevTime = 0; // before the last advance (exit times crossed across a loop)
        bool fresh = true;   // events at time 0 are still due
    };

    bool ensureInitialised();
    int parameterFor(std::string_view name, AnimatorParameterType type, const char* call) const;
    const AnimatorState* stateOf(int layer) const;
    double clipLengthOf(const AnimatorState& s) const;
    float stateSpeed(const AnimatorState& s) const;
    // false when an event handler disabled this animator or moved it to another state.
    bool advance(int layer, double step);
    bool exitTimeReached(int layer, const AnimatorTransition& t) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void enter(int layer, int state);
    bool fire(const AnimationEvent& e);
    void updateFrame();
    void applyFrame(); // hands the current frame to the object's sprite
    std::map<std::string, std::shared_ptr<const class Sprite>, std::less<>> sprites_;

    std::shared_ptr<AnimatorController> ctrl_;
    std::vector<float> values_;
    std::vector<LayerRun> layers_;
    std::string frame_;
    uint64_t generation_ = 0; // changes with every jump, so event handlers that jump end the pass
    bool resetOnEnable_ = false;
    bool listed_ = false;
    mutable std::vector<std::string> warned_; // mismatched parameter types and events nobody hears
    friend class AnimationSystem;
};

} // namespace eng
