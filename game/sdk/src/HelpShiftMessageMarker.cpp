/*
 * Shows a marker object while there are unread support messages and hides it at a count of 0.
 * Start subscribes to count changes and applies the cached count at once, so the marker need not
 * wait for the next change; OnDestroy unsubscribes. Without a manager instance the component
 * destroys itself.
 */
#include "game/sdk/HelpShiftMessageMarker.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace Services {

void HelpShiftMessageMarker::Start()
{
    HelpShiftIngameManager* help = HelpShiftIngameManager::Instance();
    if (help == nullptr) {
        gameObject().world().Destroy(this);
        return;
    }
    m_help = help;
    m_subscription = help->OnMessageCountChange.Subscribe([this](std::int64_t count) { Apply(count); });
    Apply(help->CachedCount());
}

void HelpShiftMessageMarker::OnDestroy()
{
    if (HelpShiftIngameManager* help = m_help.Get()) {
        help->OnMessageCountChange.Unsubscribe(m_subscription);
    }
    m_help = nullptr;
}

void HelpShiftMessageMarker::Apply(std::int64_t count)
{
    eng::SceneObject* target = marker.Get();
    const bool show = count > 0;
    if (target != nullptr && target->activeSelf() != show) {
        target->SetActive(show);
    }
}

}  // namespace Services
