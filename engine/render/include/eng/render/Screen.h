#pragma once

namespace eng {

// The size of the picture the game draws into, in pixels (the window's
// drawable size, so HiDPI screens count real pixels). The window writes it
// when it opens and on every resize; headless runs keep the portrait default
// or what a test sets.
struct Screen {
    static inline int width = 540;
    static inline int height = 960;
};

}  // namespace eng
