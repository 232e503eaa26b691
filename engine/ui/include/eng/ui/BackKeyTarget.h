#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Button;

// A screen's answer to the back key (Escape) while the screen is open. A
// press goes to one open target only: the one drawn on top (the higher canvas
// sorting order, within a canvas the later object in the hierarchy; between
// equals the one enabled last), so a popup answers before the screen under it
// whichever opened first.
// The target clicks the first of its buttons a player could click now (active
// and interactable), so the back key takes exactly the way the screen offers
// and nothing the screen would refuse; onBack, when set, decides instead. A
// target with nothing to click just now (a form that needs an answer, an ad
// whose close is not offered yet) still takes the press, so that it never
// reaches the screens below. Main thread only.
class BackKeyTarget : public Component {
public:
    ENG_COMPONENT(BackKeyTarget)

    // Tried in order; the first one that is interactable is clicked.
    std::vector<Handle<Button>> buttons;
    // When set, runs instead of clicking the buttons.
    std::function<void()> onBack;
    // Whether the screen counts as open; unset: while this component is
    // enabled on an active object. A screen fading out returns false, so a
    // second press goes to the screen below.
    std::function<bool()> isOpen;
    // The screen's name, for the log line of a press with no way back.
    std::string screenName;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& map) override;

    // Clicks the first interactable button of buttons; false when none is.
    bool ClickFirstButton() const;
    bool IsOpen() const;

    // Hands one press of the back key to the open target drawn on top; false
    // (and a log line) when no screen is open to take it.
    static bool Dispatch();
    // The open target drawn on top, or null.
    static BackKeyTarget* Top();
};

}  // namespace eng
