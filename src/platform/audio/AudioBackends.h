#pragma once
// Internal: the two audio backends behind Audio.
#include "platform/audio/Audio.h"

namespace eng {

// nullptr when no audio device opens.
std::unique_ptr<AudioBackend> makeSdlMixerBackend();
std::unique_ptr<AudioBackend> makeSilentBackend();

} // namespace eng
