#include "platform/anim/Animator.h"

namespace eng {

// The one place where the animator meets the renderer.
void Animator::applyFrame() {}

} // namespace eng
