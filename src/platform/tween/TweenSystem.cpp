/*
 * Runs tweens: start() queues a record, animate() advances it each frame, and small handles reach
 * it by id. Handle calls go through lookup(), which searches the current system and returns null
 * for a dead or unknown id, so they then do nothing. The start value is read in begin(), on the
 * first step after the delay, which is why settings can be chained after start(). Ending a tween
 * sets its dead flag, and compact() erases flagged records later, because animate() holds
 * references into the list while callbacks run.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
TweenSystem* g_current = nullptr;
// Starts at 1 because id 0 belongs to a default-constructed handle, which find() rejects.
uint64_t g_nextId = 1;
// However long a frame is, a tween runs through at most this many loops in it.
constexpr int kMaxLoopsPerStep = 64;
} // namespace

struct TweenSystem::Running {
    uint64_t id = 0;
    Settings settings;
    // Shared ownership keeps this block readable after the target is destroyed, so liveness is
    // checked without touching the raw target pointer.
    std::shared_ptr<detail::LifeBlock> life; // empty for a tween without a target
    // `from` moves forward with each incremental loop, while `base` keeps the first start value as
    // the origin for wrapping.
    Values from{}, change{}, base{};
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool unscaled = false;
    bool relative = false;
    bool paused = false;
    std::function<void()> onComplete;

    bool started = false;
    bool dead = false;
    float elapsed = 0; // within the current loop
    int done = 0;      // completed loops

    // A tween with no target is never gone; one with a target but no life block counts as gone.
    bool targetGone() const { return settings.target && (!life || !life->alive); }
};

TweenSystem::TweenSystem() {
    if (g_current) Log::error("a second tween system was created; the new one runs the tweens started from now on");
    g_current = this;
}

TweenSystem::~TweenSystem() {
    // Clears the pointer only if it is still ours, so destroying an older system leaves a newer
    // one current.
    if (g_current == this) g_current = nullptr;
}

TweenSystem* TweenSystem::current() { return g_current; }

Tween TweenSystem::start(Settings settings) {
    if (!settings.read || !settings.write || settings.size < 1 || settings.size > 4) {
        Log::error("a tween needs a read and a write function for 1 to 4 values");
        return {};
    }
    auto t = std::make_unique<Running>();
    t->id = g_nextId++;
    if (settings.target) t->life = settings.target->lifeBlock();
    // A duration of 0 makes the first step after the delay jump to the final value.
    if (!std::isfinite(settings.duration) || settings.duration < 0) settings.duration = 0;
    t->settings = std::move(settings);
    uint64_t id = t->id;
    tweens_.push_back(std::move(t));
    return Tween(id);
}

TweenSystem::Running* TweenSystem::find(uint64_t id) const {
    if (id == 0) return nullptr;
    // Newest last, and handles are mostly used right after creation.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it)
        if ((*it)->id == id) return (*it)->dead ? nullptr : it->get();
    return nullptr;
}

void TweenSystem::apply(Running& t, float progress, bool backward) {
    // Going backward mirrors the progress before easing, so the return trip retraces the same
    // curve: a quarter of the way back evaluates the ease at 0.75.
    float p = evaluateEase(t.ease, backward ? 1 - progress : progress);
    Values v{};
    for (int i = 0; i < t.settings.size; ++i) v[size_t(i)] = t.from[size_t(i)] + t.change[size_t(i)] * p;
    t.settings.write(v);
}

void TweenSystem::begin(Running& t) {
    if (t.started) return;
    t.started = true;
    t.base = t.from = t.settings.read();
    for (int i = 0; i < t.settings.size; ++i)
        t.change[size_t(i)] = t.relative ? t.settings.end[size_t(i)] : t.settings.end[size_t(i)] - t.from[size_t(i)];
    // Takes the shorter way round: from 350 to 10 the change is -340, which becomes +20. Relative
    // changes are left alone so that a full turn of 360 is not reduced to 0.
    if (t.settings.shortestAngle && !t.relative)
        for (int i = 0; i < t.settings.size; ++i) {
            float& c = t.change[size_t(i)];
            c = std::fmod(c, 360.0f);
            if (c > 180) c -= 360;
            if (c < -180) c += 360;
        }
}

// The value at the end of the last loop: the end, or the start after an even number of yoyo halves.
void TweenSystem::finish(Running& t, bool callback) {
    if (!t.targetGone()) {
        begin(t);
        // An endless tween has no last loop, so it ends with the loop now running.
        int total = t.loops < 0 ? std::max(t.done + 1, 1) : t.loops;
        bool backward = t.loopType == LoopType::Yoyo && total % 2 == 0;
        if (t.loopType == LoopType::Incremental) {
            // Adds the loops not yet played, since `from` already includes the completed ones.
            // With 3 loops and 1 done, one more change is added here and apply() adds the last,
            // giving start + 3 * change.
            int remaining = std::max(0, total - 1 - t.done);
            for (int i = 0; i < t.settings.size; ++i) t.from[size_t(i)] += t.change[size_t(i)] * float(remaining);
        }
        apply(t, 1, backward);
    }
    // Set before the callback, so inside it the tween's own handle already reads as inactive.
    t.dead = true;
    if (callback && t.onComplete && !t.targetGone()) {
        auto cb = std::move(t.onComplete);
        cb();
    }
}

// Returns false when the tween is over and animate() should mark it dead. The pause test comes
// before the delay, so a paused tween's delay does not run down either.
bool TweenSystem::step(Running& t, float dt) {
    if (t.targetGone()) return false;
    if (t.paused) return true;
    if (t.delay > 0) {
        t.delay -= dt;
        if (t.delay > 0) return true;
        // Time left over after the delay goes to the tween: a delay of 0.5 and a step of 0.7 leave
        // 0.2 to play.
        dt = -t.delay;
        t.delay = 0;
    }
    begin(t);
    float duration = t.settings.duration;
    // Must come before the loop and the division below, which need a positive duration. All loops
    // collapse into this one step, even for an endless tween.
    if (duration <= 0) {
        finish(t, true);
        return false;
    }
    t.elapsed += dt;
    int passes = 0;
    while (t.elapsed >= duration) {
        ++t.done;
        if (t.loops >= 0 && t.done >= t.loops) {
            --t.done; // finish() counts the loop it ends
            finish(t, true);
            return false;
        }
        t.elapsed -= duration;
        if (t.loopType == LoopType::Incremental) {
            for (int i = 0; i < t.settings.size; ++i) {
                float& f = t.from[size_t(i)];
                f += t.change[size_t(i)];
                // An endless turn would otherwise lose precision as the angle grows.
                if (t.settings.wrap > 0) f -= std::floor((f - t.base[size_t(i)]) / t.settings.wrap) * t.settings.wrap;
            }
        }
        // At the cap the remaining whole loops are dropped without being counted in `done`; only
        // the fraction of a loop is kept, which also ends the while.
        if (++passes >= kMaxLoopsPerStep) t.elapsed = std::fmod(t.elapsed, duration);
    }
    bool backward = t.loopType == LoopType::Yoyo && t.done % 2 == 1;
    apply(t, t.elapsed / duration, backward);
    return true;
}

void TweenSystem::animate(float dt) {
    float unscaledDt = Engine::exists() ? Engine::current().clock().unscaledDeltaTime : dt;
    passRunning_ = true;
    // Tweens started by a callback during the pass begin on the next frame.
    size_t count = tweens_.size();
    // Uses an index because a callback may start a tween and reallocate the vector; the records
    // are separate heap objects, so `t` stays valid.
    for (size_t i = 0; i < count; ++i) {
        Running& t = *tweens_[i];
        if (t.dead) continue;
        if (!step(t, t.unscaled ? unscaledDt : dt)) t.dead = true;
    }
    passRunning_ = false;
    compact();
}

void TweenSystem::compact() {
    // During a pass, removal waits for the compact() at the end of animate(), which keeps indexes
    // and references valid.
    if (passRunning_) return;
    std::erase_if(tweens_, [](const std::unique_ptr<Running>& t) { return t->dead; });
}

int TweenSystem::kill(const Trackable* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Running& t = *tweens_[i];
        if (t.dead || t.settings.target != target) continue;
        ++n;
        if (complete) finish(t, true);
        t.dead = true;
    }
    compact();
    return n;
}

int TweenSystem::killOnObject(const SceneObject& object, bool complete) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Running& t = *tweens_[i];
        // The liveness test must precede the dynamic_cast, which may not be applied to a destroyed
        // object.
        if (t.dead || !t.settings.target || t.targetGone()) continue;
        const SceneObject* owner = dynamic_cast<const SceneObject*>(t.settings.target);
        if (!owner)
            if (auto* c = dynamic_cast<const Component*>(t.settings.target)) owner = &c->gameObject();
        if (owner != &object) continue;
        ++n;
        if (complete) finish(t, true);
        t.dead = true;
    }
    compact();
    return n;
}

void TweenSystem::killAll() {
    // Leaves values where they are and runs no onComplete.
    for (auto& t : tweens_) t->dead = true;
    compact();
}

int TweenSystem::activeCount() const {
    // Counts paused and delayed tweens too, but not those whose target has died and which await
    // the next pass.
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead && !t->targetGone(); }));
}

int TweenSystem::activeCount(const Trackable* target) const {
    return int(std::count_if(tweens_.begin(), tweens_.end(),
                             [&](auto& t) { return !t->dead && !t->targetGone() && t->settings.target == target; }));
}

// ---------------------------------------------------------------- the handle

TweenSystem::Running* TweenSystem::lookup(uint64_t id) {
    TweenSystem* s = current();
    return s ? s->find(id) : nullptr;
}

bool Tween::isActive() const {
    auto* t = TweenSystem::lookup(id_);
    return t && !t->targetGone();
}
Tween& Tween::ease(Ease e) {
    if (auto* t = TweenSystem::lookup(id_)) t->ease = e;
    return *this;
}
Tween& Tween::loops(int count, LoopType type) {
    if (auto* t = TweenSystem::lookup(id_)) {
        // Any negative count becomes -1 (endless), and 0 becomes 1.
        t->loops = count < 0 ? -1 : std::max(count, 1);
        t->loopType = type;
    }
    return *this;
}
Tween& Tween::delay(float seconds) {
    // step() tests the delay even after the start, so setting it on a running tween holds it for
    // that long.
    if (auto* t = TweenSystem::lookup(id_)) t->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
Tween& Tween::unscaled(bool on) {
    if (auto* t = TweenSystem::lookup(id_)) t->unscaled = on;
    return *this;
}
Tween& Tween::relative(bool on) {
    // Only begin() reads this, so it has no effect once the tween has started.
    if (auto* t = TweenSystem::lookup(id_)) t->relative = on;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto* t = TweenSystem::lookup(id_)) t->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::pause() {
    if (auto* t = TweenSystem::lookup(id_)) t->paused = true;
    return *this;
}
Tween& Tween::play() {
    if (auto* t = TweenSystem::lookup(id_)) t->paused = false;
    return *this;
}
void Tween::kill(bool complete) {
    auto* t = TweenSystem::lookup(id_);
    if (!t) return;
    if (complete) TweenSystem::current()->finish(*t, true);
    t->dead = true;
    TweenSystem::current()->compact();
}
int Tween::completedLoops() const {
    auto* t = TweenSystem::lookup(id_);
    // Returns 0 once the tween has finished, because its record can no longer be found.
    return t ? t->done : 0;
}
float Tween::progress() const {
    auto* t = TweenSystem::lookup(id_);
    // Plain time within the loop, before easing; it rises from 0 on backward yoyo loops as well.
    return t && t->settings.duration > 0 ? t->elapsed / t->settings.duration : 0.0f;
}

} // namespace eng
