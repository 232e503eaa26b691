#pragma once

#include "eng/core/Signal.h"

namespace eng {

// The application's focus, pause and quit notifications. The window front end
// (or a test) reports changes with the Notify functions; game code listens to
// the signals. A notification repeating the current state sends nothing.
// Main thread only.
class AppEvents {
public:
    // Sent with true when the window gains focus, false when it loses it.
    static Signal<bool>& OnFocusChanged();
    // Sent with true when the application is paused (minimised, suspended),
    // false when it resumes.
    static Signal<bool>& OnPauseChanged();
    // Sent once, when the application is about to quit.
    static Signal<>& OnQuit();

    static void NotifyFocus(bool focused);
    // Logs "application paused" / "application resumed" on channel "app".
    static void NotifyPause(bool paused);
    // Logs "application quit" on channel "app"; later calls do nothing.
    static void NotifyQuit();

    // The state starts focused, not paused and not quitting.
    static bool IsFocused();
    static bool IsPaused();
    static bool IsQuitting();

    // Back to the starting state without sending anything; listeners stay.
    // For tests and for an engine restarting in the same process.
    static void ResetState();
};

}  // namespace eng
