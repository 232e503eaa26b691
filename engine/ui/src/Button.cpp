/*
 * Sends the click signal for pointer and code clicks alike, if interactable.
 */
#include "eng/ui/Button.h"

namespace eng {

bool Button::Click()
{
    if (!IsInteractable()) {
        return false;
    }
    m_onClick.Send();
    return true;
}

void Button::OnPointerClick(const PointerEventData& /*e*/)
{
    Click();
}

}  // namespace eng
