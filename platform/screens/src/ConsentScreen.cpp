/*
 * Collects the player's yes or no on consent and passes it to the callers waiting for it. Ask
 * queues a callback and shows the form; a button click reaches Choose, which hides the form and
 * gives the same answer to the queued callbacks in order. The button handles must be set before
 * the component wakes, because Awake connects the clicks.
 */
#include "platform/screens/ConsentScreen.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"

#include <utility>

namespace Platform {

ConsentScreen::ConsentScreen(const ConsentScreen& other)
    : Component(other), acceptButton(other.acceptButton), declineButton(other.declineButton)
{
}

void ConsentScreen::Awake()
{
    eng::Handle<ConsentScreen> self = this;
    auto choose = [self](bool accepted) {
        if (ConsentScreen* screen = self.Get()) {
            screen->Choose(accepted);
        }
    };
    if (eng::Button* accept = acceptButton.Get()) {
        m_acceptSubscription = accept->onClick().Connect([choose] { choose(true); });
    }
    if (eng::Button* decline = declineButton.Get()) {
        m_declineSubscription = decline->onClick().Connect([choose] { choose(false); });
    }
}

void ConsentScreen::Ask(Answer answer)
{
    m_answers.push_back(std::move(answer));
    gameObject().SetActive(true);
}

void ConsentScreen::Choose(bool accepted)
{
    if (m_answers.empty()) {
        return;
    }
    // The queue is emptied before the callbacks run, so one that calls Ask again starts a new
    // question without disturbing this loop.
    std::vector<Answer> answers = std::move(m_answers);
    m_answers.clear();
    gameObject().SetActive(false);
    for (Answer& answer : answers) {
        answer(accepted);
    }
}

void ConsentScreen::OnDestroy()
{
    m_acceptSubscription.Reset();
    m_declineSubscription.Reset();
    if (!m_answers.empty()) {
        eng::LogWarning("consent", "The consent form closed without an answer");
    }
}

}  // namespace Platform
