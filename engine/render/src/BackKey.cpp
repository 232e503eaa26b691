/*
 * Presses may arrive at any time. BeginFrame folds them into one flag and at most one signal per
 * call.
 */
#include "eng/render/BackKey.h"

namespace eng {

namespace {

struct State {
    int pending = 0;
    bool pressed = false;
    Signal<> onPressed;
};

State& S()
{
    static State s;
    return s;
}

}  // namespace

void BackKey::Press()
{
    ++S().pending;
}

void BackKey::BeginFrame()
{
    State& s = S();
    s.pressed = s.pending > 0;
    // Cleared before the signal goes out, so a Press made inside a handler counts for the next
    // BeginFrame.
    s.pending = 0;
    if (s.pressed) {
        s.onPressed.Send();
    }
}

bool BackKey::pressedThisFrame()
{
    return S().pressed;
}

Signal<>& BackKey::OnPressed()
{
    return S().onPressed;
}

void BackKey::Reset()
{
    S().pending = 0;
    S().pressed = false;
}

}  // namespace eng
