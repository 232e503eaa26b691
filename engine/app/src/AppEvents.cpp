/*
 * Holds the process-wide focus, pause and quit flags and tells subscribers when one of them
 * changes. A Notify call that repeats the current value sends nothing. On a change the flag is
 * stored before the signal goes out, so a handler that queries the state already sees the new
 * value.
 */
#include "eng/app/AppEvents.h"

#include "eng/core/Log.h"

namespace eng {
namespace {

struct AppState {
    Signal<bool> focusChanged;
    Signal<bool> pauseChanged;
    Signal<> quit;
    bool focused = true;
    bool paused = false;
    bool quitting = false;
};

AppState& State()
{
    static AppState* state = new AppState();  // never destroyed: usable from static destructors
    return *state;
}

}  // namespace

Signal<bool>& AppEvents::OnFocusChanged()
{
    return State().focusChanged;
}

Signal<bool>& AppEvents::OnPauseChanged()
{
    return State().pauseChanged;
}

Signal<>& AppEvents::OnQuit()
{
    return State().quit;
}

void AppEvents::NotifyFocus(bool focused)
{
    AppState& s = State();
    if (s.focused == focused) {
        return;
    }
    s.focused = focused;
    s.focusChanged.Send(focused);
}

void AppEvents::NotifyPause(bool paused)
{
    AppState& s = State();
    if (s.paused == paused) {
        return;
    }
    s.paused = paused;
    LogInfo("app", paused ? "application paused" : "application resumed");
    s.pauseChanged.Send(paused);
}

void AppEvents::NotifyQuit()
{
    AppState& s = State();
    // Quit is one-way: once sent it is not sent again until ResetState, so a window close followed
    // by Application::Shutdown reaches subscribers once.
    if (s.quitting) {
        return;
    }
    s.quitting = true;
    LogInfo("app", "application quit");
    s.quit.Send();
}

bool AppEvents::IsFocused()
{
    return State().focused;
}

bool AppEvents::IsPaused()
{
    return State().paused;
}

bool AppEvents::IsQuitting()
{
    return State().quitting;
}

// Restores the starting flags without sending signals; subscriptions stay as they are.
void AppEvents::ResetState()
{
    AppState& s = State();
    s.focused = true;
    s.paused = false;
    s.quitting = false;
}

}  // namespace eng
