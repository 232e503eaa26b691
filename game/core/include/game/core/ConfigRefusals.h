#pragma once

#include <cstddef>

namespace Game::Config {

// Counts the values a configuration overlay refused: a wrong type, a value
// out of range (clamped or kept), a link the game would not open. An answer
// applied without a new refusal applied cleanly. Main thread only.
class ConfigRefusals {
public:
    static std::size_t Count();
    // Counts one refusal; false while a Quiet is alive (the caller then
    // does not log it).
    static bool Note();

    // While one lives, refusals are counted but not logged: an overlay on a
    // scratch record, to learn whether an answer applies cleanly, without
    // repeating the lines its real application logs.
    class Quiet {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    };
    static bool IsQuiet();
};

}  // namespace Game::Config
