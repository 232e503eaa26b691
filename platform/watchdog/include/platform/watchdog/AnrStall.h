#pragma once

#include <chrono>

namespace Platform {

// A main thread that stopped ticking: how long it had not ticked when the
// watchdog noticed, and the time-out it was held to.
struct AnrStall {
    std::chrono::milliseconds stalledFor{0};
    std::chrono::milliseconds timeout{0};
};

}  // namespace Platform
