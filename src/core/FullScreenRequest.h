#pragma once
// Asking the window for full-screen-window mode at a resolution. The window renders a fixed number
// of lines (720) at the display's aspect ratio whatever the size, so of the requested size only the
// full-screen switch takes effect; a request for another height is logged, not obeyed. Headless
// runs and runs without a renderer ignore the request.
namespace full_screen_request {

// Width for a rendering height h on the current screen, by its aspect ratio (integer arithmetic).
int widthForHeight(int h);
void request(int width, int height);

} // namespace full_screen_request
