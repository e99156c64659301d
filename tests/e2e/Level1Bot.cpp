#include "Level1Bot.h"

#include "core/GameManager.h"
#include "physics/Controller2D.h"
#include "physics/PlatformController.h"
#include "platform/scene/Engine.h"

#include <SDL.h>

#include <cmath>

namespace test {
namespace {

// Places in Level 1, world units (see assets/levels/level1.tmj).
constexpr float kBigPitLeft = 50, kBigPitRight = 56, kPlatformNearEnd = 50.5f, kPlatformFarEnd = 54.5f;
constexpr float kSmallPitLeft = 90;
eng::InputEvent key(eng::InputEvent::Type type, eng::KeyCode code) {
    eng::InputEvent e;
    e.type = type;
    e.key = code;
    return e;
}

constexpr int kJumpHold = 26; // a little past the top of a full jump (0.4 s)

} // namespace

void Level1Bot::act(eng::Input& input) {
    want_.clear();
    GameManager* gm = GameManager::Instance();
    eng::SceneObject* player = gm ? gm->playerObject() : nullptr;
    if (gm && gm->State == GameState::Success) finished_ = true;
    if (!gm || !player || gm->State != GameState::Playing || gm->isRespawnPending()) {
        jumpFrames_ = 0;
        stuckFrames_ = 0;
    } else {
        const eng::Vec3 p = player->transform().position();
        auto* controller = player->getComponent<Controller2D>();
        const bool grounded = controller && controller->collisions.below;
        auto* platform = eng::findObjectOfType<PlatformController>();
        const float platformX = platform ? platform->transform().position().x : 0;

        bool right = true, jump = false;
        if (p.x > kBigPitLeft - 3 && p.x < kBigPitLeft - 0.4f && grounded) {
            // At the big pit: go only while the platform waits at this side.
            right = platform && platformX < kPlatformNearEnd + 0.2f;
        } else if (p.x >= kBigPitLeft - 0.4f && p.x < kBigPitRight && p.y < 3.9f) {
            // On the platform (its top is half a unit below the ground): ride it, jump off at the far end.
            right = false;
            if (grounded && platformX > kPlatformFarEnd - 0.3f) {
                right = true;
                jump = true;
            }
        }
        // The small pit is wider than one jump: jump at its edge and again at the top.
        bool pitJump = grounded && p.x > kSmallPitLeft - 0.8f && p.x < kSmallPitLeft - 0.3f;
        if (pitJump) jump = true;

        // Stopped by a step while pushing on: jump it.
        if (right && grounded && std::fabs(p.x - lastX_) < 0.005f) ++stuckFrames_;
        else stuckFrames_ = 0;
        if (stuckFrames_ > 6) jump = true;
        lastX_ = p.x;

        if (cooldown_ > 0) --cooldown_;
        if (jump && grounded && jumpFrames_ == 0 && cooldown_ == 0) {
            jumpFrames_ = kJumpHold;
            cooldown_ = kJumpHold + 6;
            airJumpIn_ = pitJump ? kJumpHold + 2 : 0;
        }
        if (airJumpIn_ > 0 && --airJumpIn_ == 0 && !grounded) jumpFrames_ = kJumpHold;
        if (jumpFrames_ > 0) {
            want_.insert(SDLK_SPACE);
            --jumpFrames_;
        }
        if (right) want_.insert(SDLK_RIGHT);
    }
    // Held keys go up once not wanted; wanted ones go down: the same events a keyboard sends.
    for (auto it = held_.begin(); it != held_.end();) {
        if (!want_.count(*it)) {
            input.queue(key(eng::InputEvent::Type::KeyUp, *it));
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (eng::KeyCode k : want_)
        if (held_.insert(k).second) input.queue(key(eng::InputEvent::Type::KeyDown, k));
}

} // namespace test
