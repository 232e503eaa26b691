#pragma once

struct SDL_Window;

namespace eng {

// The window's size as the window system really has it, in pixels, when SDL
// can be asked past its own bookkeeping (X11: the server's geometry of the
// window). SDL sets its sizes to the screen's on a fullscreen switch, also
// when no window manager carries the switch out and the window keeps its
// size. False where there is no such source (Wayland, the off-screen
// driver); SDL's sizes are right there.
bool QueryRealWindowPixels(SDL_Window* window, int& width, int& height);

}  // namespace eng
