#pragma once

#include <string>
#include <string_view>

namespace eng {

// The shipped files the game cannot run without are missing or refused (the
// asset catalogue, a level, the level decor, a sound): the install is
// damaged, and no retry will mend it. Whoever finds such a file reports it
// here; the front end then says so (an error screen in the window, a message
// and a non-zero exit headless) instead of playing on with parts missing.
// Thread-safe.
class DamagedInstall {
public:
    // Logs the problem as an error on channel "app" and marks the install
    // damaged. Repeats of a problem already reported are not logged again.
    static void Report(std::string_view problem);
    static bool IsDamaged();
    // The first problem reported; empty while the install is sound.
    static std::string FirstProblem();
    static int ProblemCount();
    // Back to a sound install, for tests and a restart in the same process.
    static void Reset();
};

}  // namespace eng
