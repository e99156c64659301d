#pragma once
// Internal: the two window backends behind Window::create.
#include "platform/window/Window.h"

namespace eng {

std::unique_ptr<Window> makeSdlWindow(const WindowConfig& config);
std::unique_ptr<Window> makeHeadlessWindow(const WindowConfig& config);

} // namespace eng
