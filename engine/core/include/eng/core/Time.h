#pragma once

#include <cstdint>

namespace eng {

// The engine clock as the game reads it. The frame loop writes it; game code
// only reads it, so a test that advances the loop by hand controls all time.
// All values in seconds.
struct Time {
    // Scaled seconds of the current frame (0 while paused with timeScale 0).
    static inline float deltaTime = 0.0f;
    // Unscaled seconds of the current frame.
    static inline float unscaledDeltaTime = 0.0f;
    // Scaled seconds since start; advanced by deltaTime each frame, and by
    // fixedDeltaTime inside the physics steps.
    static inline double time = 0.0;
    // Unscaled seconds since start.
    static inline double unscaledTime = 0.0;
    // Real seconds since start, from the engine's clock (the manual clock in tests).
    static inline double realtimeSinceStartup = 0.0;
    // Seconds of one physics tick in game time: the base step times timeScale.
    static inline float fixedDeltaTime = 0.02f;
    // Scaled seconds since start at the current physics tick.
    static inline double fixedTime = 0.0;
    static inline float timeScale = 1.0f;
    static inline std::int64_t frameCount = 0;
    // True while the physics ticks of a frame run.
    static inline bool inFixedStep = false;

    static void Reset()
    {
        deltaTime = unscaledDeltaTime = 0.0f;
        time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace eng
