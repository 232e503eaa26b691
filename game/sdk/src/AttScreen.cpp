/*
 * Hides its own object when the OK button is clicked; Awake makes the click subscription and
 * OnDestroy removes it.
 */
#include "game/sdk/AttScreen.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"

namespace Services {

void AttScreen::Awake()
{
    if (eng::Button* button = OkButton.Get()) {
        m_subscription = button->onClick().Subscribe([this] { Close(); });
    }
}

void AttScreen::OnDestroy()
{
    // The button may be gone by now, and an id of 0 means there is no subscription to remove.
    if (eng::Button* button = OkButton.Get(); button != nullptr && m_subscription != 0) {
        button->onClick().Unsubscribe(m_subscription);
    }
    m_subscription = 0;
}

void AttScreen::Close()
{
    gameObject().SetActive(false);
}

}  // namespace Services
