#pragma once

#include "eng/core/Signal.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/ui/Selectable.h"

namespace eng {

// A selectable that sends onClick when clicked while interactable.
// Listeners are added and removed through the signal (Subscribe,
// Unsubscribe, Clear). A copy (Instantiate) starts without listeners.
class Button : public Selectable, public PointerClickHandler {
public:
    ENG_COMPONENT(Button)

    Button() = default;
    Button(const Button& other) : Selectable(other), PointerClickHandler(other) {}

    Signal<>& onClick() { return m_onClick; }
    // A click from code: the listeners run when the button is interactable.
    bool Click();

    void OnPointerClick(const PointerEventData& e) override;

private:
    Signal<> m_onClick;
};

}  // namespace eng
