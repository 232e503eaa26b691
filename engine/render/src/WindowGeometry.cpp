/*
 * Asks the X server for a window's size through the native handles SDL hands out, and answers
 * false in builds without X11 support.
 */
#include "WindowGeometry.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(PINBLOOM_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace eng {

bool QueryRealWindowPixels(SDL_Window* window, int& width, int& height)
{
#if defined(PINBLOOM_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    if (window == nullptr) {
        return false;
    }
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version the caller was built for from the structure, so it
    // must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return false;
    }
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) ==
            0 ||
        w == 0 || h == 0) {
        return false;
    }
    // Both outputs are written only on success, so a caller's values survive a false return.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace eng
