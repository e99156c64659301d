/*
 * Runs a sprite state machine for one object. Per frame, evaluate goes through the layers: advance
 * moves the state's time on and fires the clip events it passed, then at most one transition is
 * taken, and at the end updateFrame picks the frame to show. Parameter values and layer runs are
 * kept in arrays that match the controller's own by index, so rebind rebuilds both together. Event
 * handlers may call back into the animator, and generation_, raised on every state entry and
 * rebind, is how the running loops notice it.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// currentStateName and atlas return references, so the value for no result must outlive the call.
const std::string kEmpty;
// A state without a clip still has a time, so exit times work on it.
constexpr double kEmptyStateLength = 1.0;
// However long a frame is, events of at most this many passes of a looping clip fire in it.
constexpr int kMaxPassesPerStep = 16;
} // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.call("SetTrigger", &Animator::SetTrigger);
    t.call("ResetTrigger", &Animator::ResetTrigger);
    t.call("Play", &Animator::Play);
}
ENG_REGISTER_COMPONENT(Animator)

// ---------------------------------------------------------------- lifecycle

void Animator::onEnable() {
    // The restart was only noted in onDisable and is done here, before the animator is listed for
    // evaluation.
    if (resetOnEnable_) {
        resetOnEnable_ = false;
        rebind();
    }
    AnimationSystem::addAnimator(*this);
}

void Animator::onDisable() {
    AnimationSystem::removeAnimator(*this);
    // A deactivated object starts over when it comes back; a disabled component holds its frame.
    if (!gameObject().activeInHierarchy()) resetOnEnable_ = true;
}

// Removing an animator that is not listed does nothing, so disable, destroy and destructor may
// each ask for it.
void Animator::onDestroy() { AnimationSystem::removeAnimator(*this); }
Animator::~Animator() { AnimationSystem::removeAnimator(*this); }

// Binds the controller on first need, so parameters can be set before the first evaluated frame.
// Once bound, a new value in the controller field is not picked up; setController makes the
// switch.
bool Animator::ensureInitialised() {
    if (ctrl_) return true;
    ctrl_ = controller.get();
    if (!ctrl_) return false;
    rebind();
    return true;
}

// The cast lets const queries trigger the late binding too.
bool Animator::initialised() const { return const_cast<Animator*>(this)->ensureInitialised(); }

void Animator::rebind() {
    if (!ctrl_ && !(ctrl_ = controller.get())) return;
    // Tells an advance in progress that the state it is stepping is no longer current.
    ++generation_;
    values_.clear();
    for (auto& p : ctrl_->parameters) values_.push_back(p.defaultValue);
    layers_.assign(ctrl_->layers.size(), LayerRun{});
    // Each layer starts in its entry state, and parameters are back at their defaults, so values
    // set earlier are lost.
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = ctrl_->layers[i].entry;
    updateFrame();
}

void Animator::setController(std::shared_ptr<AnimatorController> c) {
    ctrl_ = std::move(c);
    // Warnings are kept once per name; clearing them lets mismatches with the new controller be
    // reported again.
    warned_.clear();
    sprites_.clear();
    if (ctrl_) rebind();
}

// ---------------------------------------------------------------- parameters

int Animator::parameterFor(std::string_view name, AnimatorParameterType type, const char* call) const {
    if (!const_cast<Animator*>(this)->ensureInitialised()) return -1;
    int i = ctrl_->findParameter(name);
    // An unknown name is ignored silently, while a known name of the wrong type is warned about
    // below.
    if (i < 0) return -1;
    AnimatorParameterType actual = ctrl_->parameters[size_t(i)].type;
    // The one exception to an exact match: bool calls also work on a trigger, but trigger calls do
    // not work on a bool.
    bool fits = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!fits) {
        // The prefix keeps parameter names apart from event names, which share the same list.
        std::string key = "param:" + std::string(name);
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            Log::warning("{}: object '{}': {}(\"{}\") does not fit the parameter's type in the controller", ctrl_->file,
                         gameObject().name(), call, name);
        }
        return -1;
    }
    return i;
}

void Animator::setFloat(std::string_view name, float value) {
    int i = parameterFor(name, AnimatorParameterType::Float, "setFloat");
    // A NaN or infinite value is dropped and the old value stays, so the comparisons in
    // conditionsHold keep working.
    if (i >= 0 && std::isfinite(value)) values_[size_t(i)] = value;
}
void Animator::setInt(std::string_view name, int value) {
    int i = parameterFor(name, AnimatorParameterType::Int, "setInt");
    // All parameter types share one float array; whole numbers stay exact up to 16777216.
    if (i >= 0) values_[size_t(i)] = float(value);
}
void Animator::setBool(std::string_view name, bool value) {
    int i = parameterFor(name, AnimatorParameterType::Bool, "setBool"); // on a trigger: sets or clears it
    if (i >= 0) values_[size_t(i)] = value ? 1.0f : 0.0f;
}
void Animator::setTrigger(std::string_view name) {
    int i = parameterFor(name, AnimatorParameterType::Trigger, "setTrigger");
    // The trigger stays set until a transition using it is taken or resetTrigger clears it; it
    // does not expire with the frame.
    if (i >= 0) values_[size_t(i)] = 1;
}
void Animator::resetTrigger(std::string_view name) {
    int i = parameterFor(name, AnimatorParameterType::Trigger, "resetTrigger");
    if (i >= 0) values_[size_t(i)] = 0;
}
float Animator::getFloat(std::string_view name) const {
    int i = parameterFor(name, AnimatorParameterType::Float, "getFloat");
    return i >= 0 ? values_[size_t(i)] : 0.0f;
}
int Animator::getInt(std::string_view name) const {
    int i = parameterFor(name, AnimatorParameterType::Int, "getInt");
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
bool Animator::getBool(std::string_view name) const {
    int i = parameterFor(name, AnimatorParameterType::Bool, "getBool");
    return i >= 0 && values_[size_t(i)] != 0;
}
bool Animator::hasParameter(std::string_view name) const {
    return const_cast<Animator*>(this)->ensureInitialised() && ctrl_->findParameter(name) >= 0;
}

// ---------------------------------------------------------------- queries

const AnimatorState* Animator::stateOf(int layer) const {
    if (!const_cast<Animator*>(this)->ensureInitialised() || layer < 0 || layer >= int(layers_.size())) return nullptr;
    return &ctrl_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)];
}

bool Animator::isInState(std::string_view state, int layer) const {
    const AnimatorState* s = stateOf(layer);
    return s && s->name == state;
}

const std::string& Animator::currentStateName(int layer) const {
    const AnimatorState* s = stateOf(layer);
    return s ? s->name : kEmpty;
}

double Animator::clipLengthOf(const AnimatorState& s) const {
    if (s.clip < 0) return kEmptyStateLength;
    return ctrl_->clips[size_t(s.clip)].length();
}

float Animator::normalizedTime(int layer) const {
    const AnimatorState* s = stateOf(layer);
    // State time is not wrapped for loops, so this grows past 1: a 0.5 s clip played for 1.25 s
    // gives 2.5, two full passes and a half.
    return s ? float(layers_[size_t(layer)].time / clipLengthOf(*s)) : 0.0f;
}

float Animator::currentStateTime(int layer) const {
    const AnimatorState* s = stateOf(layer);
    return s ? float(layers_[size_t(layer)].time) : 0.0f;
}

int Animator::layerCount() const { return initialised() ? int(ctrl_->layers.size()) : 0; }
int Animator::layerIndex(std::string_view layerName) const { return initialised() ? ctrl_->findLayer(layerName) : -1; }

float Animator::clipLength(std::string_view clip) const {
    if (!initialised()) return 0;
    int i = ctrl_->findClip(clip);
    return i >= 0 ? ctrl_->clips[size_t(i)].length() : 0.0f;
}

// Unlike the queries above, these two report what is already bound and do not bind the controller
// themselves.
const std::string& Animator::currentFrame() const { return frame_; }
const std::string& Animator::atlas() const { return ctrl_ ? ctrl_->atlas : kEmpty; }

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!ensureInitialised()) return;
    if (layer < 0 || layer >= int(layers_.size())) {
        Log::warning("{}: object '{}': play(\"{}\"): no layer {}", ctrl_->file, gameObject().name(), state, layer);
        return;
    }
    int s = ctrl_->layers[size_t(layer)].findState(state);
    if (s < 0) {
        Log::warning("{}: object '{}': play(\"{}\"): no such state", ctrl_->file, gameObject().name(), state);
        return;
    }
    // Entering is unconditional, so playing the current state restarts it.
    enter(layer, s);
    if (std::isfinite(normalizedTime) && normalizedTime > 0) {
        LayerRun& run = layers_[size_t(layer)];
        // 0.5 on a clip 0.8 s long starts at 0.4. Both times are set, so the part skipped does not
        // count as played.
        run.time = run.prevTime = normalizedTime * clipLengthOf(ctrl_->layers[size_t(layer)].states[size_t(s)]);
        // Events before the starting point, and one exactly on it, stay silent. A start at 0 keeps
        // fresh set, so events at time 0 still fire.
        run.fresh = false;
    }
    updateFrame();
}

// ---------------------------------------------------------------- evaluation

float Animator::stateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    // A negative parameter freezes the state instead of playing it backwards.
    if (s.speedParameter >= 0) v *= std::max(0.0f, values_[size_t(s.speedParameter)]);
    return v;
}

void Animator::enter(int layer, int state) {
    // Raised even when the same state is entered again, since its time has been reset all the
    // same.
    ++generation_;
    LayerRun& run = layers_[size_t(layer)];
    run.state = state;
    run.time = run.prevTime = 0;
    // Marks that time 0 has not been played yet; the next advance then includes events lying
    // exactly there.
    run.fresh = true;
}

bool Animator::fire(const AnimationEvent& e) {
    // The handler can destroy, disable or redirect this animator. The Ref is checked before
    // members are read again, and the saved generation shows whether the state was changed.
    Ref<Animator> self(this);
    uint64_t gen = generation_;
    int heard = gameObject().sendMessage(e.function, e.argument);
    if (!self) return false;
    if (heard == 0) {
        std::string key = "event:" + e.function;
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            Log::warning("{}: object '{}': no component has the operation '{}' ({}) called by an animation event",
                         ctrl_->file, gameObject().name(), e.function, e.argument.describe());
        }
    }
    // False tells advance to stop at once: its remaining events belong to a state that was left or
    // to an animator now switched off.
    return gen == generation_ && isActiveAndEnabled();
}

bool Animator::advance(int layer, double step) {
    LayerRun& run = layers_[size_t(layer)];
    const AnimatorState& st = ctrl_->layers[size_t(layer)].states[size_t(run.state)];
    double from = run.time, to = from + step;
    bool inclusive = run.fresh;
    run.fresh = false;
    run.prevTime = from;
    // The new time is stored before events fire, so a handler that asks for the state's time sees
    // the end of this step.
    run.time = to;
    if (st.clip < 0) return true;
    const AnimationClip& clip = ctrl_->clips[size_t(st.clip)];
    if (clip.events.empty()) return true;
    double len = clip.length();
    // A clip that does not loop has the single pass 0, so its events are not repeated however far
    // time runs past its end.
    long firstPass = 0, lastPass = 0;
    if (clip.loop) {
        // Finds the passes touched by the step. For a 0.5 s loop going from 0.4 to 1.1 these are
        // 0, 1 and 2, and an event at 0.05 fires twice, at 0.55 and 1.05.
        firstPass = long(std::floor(from / len));
        lastPass = long(std::floor(to / len));
        // After a very long step the oldest passes are dropped: with a last pass of 100, events
        // fire from pass 85 on.
        firstPass = std::max(firstPass, lastPass - kMaxPassesPerStep + 1);
    }
    for (long pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : clip.events) {
            double t = double(pass) * len + e.time;
            // The start is excluded and the end included, so an event exactly on a frame boundary
            // fires in one step and not again in the next. Only a fresh state includes its start.
            bool after = inclusive ? t >= from : t > from;
            if (after && t <= to && !fire(e)) return false;
        }
    }
    return true;
}

bool Animator::exitTimeReached(int layer, const AnimatorTransition& t) const {
    const LayerRun& run = layers_[size_t(layer)];
    const AnimatorState& st = ctrl_->layers[size_t(layer)].states[size_t(run.state)];
    double len = clipLengthOf(st);
    double nt = run.time / len, prev = run.prevTime / len;
    // The small tolerance keeps rounding from delaying an exit by a frame.
    if (nt + 1e-6 < t.exitTime) return false;
    bool loops = st.clip >= 0 && ctrl_->clips[size_t(st.clip)].loop;
    // Once reached, the exit stays open for clips that do not loop, and for exit times of 1 or
    // more, which count total passes: 2.5 means two and a half loops.
    if (!loops || t.exitTime >= 1) return true;
    // A looping state offers an exit time below 1 once in every loop, from that point to its end.
    double frac = nt - std::floor(nt);
    // The second test catches a step that jumps over the window. With exit time 0.75, going from
    // 0.7 to 1.1 counts although 0.1 is before the point; going on from 1.1 to 1.2 does not.
    return frac + 1e-6 >= t.exitTime || std::floor(nt) > std::floor(prev);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold, and an empty list holds at once.
    for (const AnimatorCondition& c : t.conditions) {
        float v = values_[size_t(c.parameter)];
        switch (c.op) {
        case AnimatorCondition::Op::Greater: if (!(v > c.value)) return false; break;
        case AnimatorCondition::Op::Less: if (!(v < c.value)) return false; break;
        case AnimatorCondition::Op::Equal: if (v != c.value) return false; break;
        case AnimatorCondition::Op::NotEqual: if (v == c.value) return false; break;
        // The trigger is only read here, because a later condition may still fail; evaluate clears
        // it when the transition is taken.
        case AnimatorCondition::Op::Trigger: if (v == 0) return false; break;
        }
    }
    return true;
}

void Animator::evaluate(float dt) {
    if (!ensureInitialised()) return;
    // Negative time or speed counts as 0. Transitions are still checked on a zero step, so a
    // paused animator goes on reacting to its parameters.
    double step = double(std::max(0.0f, dt)) * double(std::max(0.0f, speed));
    for (int li = 0; li < int(layers_.size()); ++li) {
        const AnimatorLayer& layer = ctrl_->layers[size_t(li)];
        const AnimatorState& st = layer.states[size_t(layers_[size_t(li)].state)];
        uint64_t gen = generation_;
        if (!advance(li, step * stateSpeed(st))) {
            // A handler that switched the animator off ends the pass for the remaining layers as
            // well.
            if (!isActiveAndEnabled()) break;
            continue; // an event handler jumped to a state: that jump stands for this frame
        }
        if (gen != generation_) continue;

        // One transition per layer and frame: any-state transitions first, then the state's own.
        const AnimatorTransition* taken = nullptr;
        int current = layers_[size_t(li)].state;
        for (const AnimatorTransition& t : layer.anyState) {
            // Without this, a condition that stays true would restart the current state on every
            // frame.
            if (t.target == current && !t.canTransitionToSelf) continue;
            if ((!t.hasExitTime || exitTimeReached(li, t)) && conditionsHold(t)) {
                taken = &t;
                break;
            }
        }
        if (!taken)
            for (const AnimatorTransition& t : layer.states[size_t(current)].transitions)
                if ((!t.hasExitTime || exitTimeReached(li, t)) && conditionsHold(t)) {
                    // List order is priority: the first transition that qualifies wins.
                    taken = &t;
                    break;
                }
        if (!taken) continue;
        // Only the taken transition uses up its triggers. Values are shared by the layers, so a
        // later layer no longer sees them in this frame.
        for (const AnimatorCondition& c : taken->conditions)
            if (c.op == AnimatorCondition::Op::Trigger) values_[size_t(c.parameter)] = 0;
        enter(li, taken->target);
        // Events at the very start of the new state fire now, not a frame late.
        if (!advance(li, 0) && !isActiveAndEnabled()) break;
    }
    updateFrame();
}

// The highest layer playing a clip shows its frame; with none, the last frame stays.
void Animator::updateFrame() {
    const std::string* frame = &frame_;
    if (ctrl_)
        for (int li = int(layers_.size()) - 1; li >= 0; --li) {
            const LayerRun& run = layers_[size_t(li)];
            const AnimatorState& st = ctrl_->layers[size_t(li)].states[size_t(run.state)];
            // A state without a clip is see-through: the next lower layer gets its chance.
            if (st.clip < 0) continue;
            const AnimationClip& clip = ctrl_->clips[size_t(st.clip)];
            double len = clip.length();
            // Four frames at 10 per second last 0.4 s. Looped, time 0.95 wraps to 0.15 and shows
            // frame 1; otherwise time stops at 0.4, which frameAt limits to the last frame, 3.
            double t = clip.loop ? std::fmod(run.time, len) : std::min(run.time, len);
            frame = &clip.frames[size_t(clip.frameAt(float(t)))];
            break;
        }
    // applyFrame runs only when the name changes, not on every evaluated frame.
    if (*frame != frame_) {
        frame_ = *frame;
        applyFrame();
    }
}

} // namespace eng
