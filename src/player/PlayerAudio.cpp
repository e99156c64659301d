// One-shot sounds and the looping footsteps.
#include "player/Player.h"

#include "core/GlobalValue.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"

#include <cmath>

namespace {

// Without a clip the source is still added but never started, so callers can set its volume
// without a special case.
eng::AudioSource* makeLoop(eng::SceneObject& owner, const Player::Clip& clip, float pitch) {
    auto& source = owner.addComponent<eng::AudioSource>();
    source.loop = true;
    source.setVolume(0);
    source.setPitch(pitch);
    if (auto c = clip.get()) {
        source.setClip(c);
        source.play(); // silent until the player walks
    }
    return &source;
}

void setVolume(const eng::Ref<eng::AudioSource>& source, float volume) {
    if (source && source->volume != volume) source->setVolume(volume);
}

} // namespace

void Player::createSoundSources() {
    walkSource_ = makeLoop(gameObject(), walkSound, walkSoundSpeed);
    runSource_ = makeLoop(gameObject(), runSound, runSoundSpeed);
}

// Both loops keep running and only their volumes change, so at most one is heard. A speed of
// exactly 0.1 is silent, as the comparison is strict; so is a player in the air or with sound
// switched off.
void Player::updateFootsteps() {
    // (The wall-climb loop, silenced here, comes with the walls.)
    const bool stepping = GlobalValue::isSound && std::fabs(velocity.x) > PlayerTuning::footstepSpeed && isGrounded();
    setVolume(walkSource_, stepping && !isRunning ? walkSoundVolume : 0);
    setVolume(runSource_, stepping && isRunning ? runSoundVolume : 0);
}

// Used when the level is won or the player dies, to mute the loops at once instead of at the next
// update.
void Player::silenceFootsteps() {
    setVolume(walkSource_, 0);
    setVolume(runSource_, 0);
}

void Player::playSound(const Clip& clip, float volume) { SoundManager::PlaySfx(clip, volume); }
