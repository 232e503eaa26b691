/*
 * Runs one ad at a time from Begin to a single closing answer. Begin stores the callback, which
 * doubles as the "showing" flag, Update counts the time down, and Refresh rewrites the texts and
 * button when the whole second changes. Close or OnDestroy then hands the result back.
 */
#include "platform/screens/AdScreen.h"

#include "platform/screens/ScreenWidgets.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"

#include <cmath>
#include <string>
#include <utility>

namespace Platform {

AdScreen::AdScreen(const AdScreen& other)
    : Component(other), countdownText(other.countdownText), closeButton(other.closeButton)
{
}

void AdScreen::Awake()
{
    if (eng::Button* button = closeButton.Get()) {
        // The click handler holds a handle instead of a raw pointer, so a click after the screen
        // is gone does nothing.
        eng::Handle<AdScreen> self = this;
        m_clickSubscription = button->onClick().Connect([self] {
            if (AdScreen* screen = self.Get()) {
                screen->Close();
            }
        });
    }
}

void AdScreen::Begin(bool rewarded, double watchSeconds, IAdPresenter::Closed onClosed)
{
    m_onClosed = std::move(onClosed);
    m_rewarded = rewarded;
    m_remaining = watchSeconds > 0.0 ? watchSeconds : 0.0;
    // No countdown value equals -1, so the Refresh below always writes the texts for the new ad.
    m_shownSeconds = -1;
    gameObject().SetActive(true);
    Refresh();
}

void AdScreen::Close()
{
    if (!m_onClosed) {
        return;
    }
    // The callback is taken out and the screen switched off before the call, so a callback that
    // begins another ad is not undone afterwards.
    IAdPresenter::Closed onClosed = std::move(m_onClosed);
    m_onClosed = nullptr;
    const bool watched = m_remaining <= 0.0;
    gameObject().SetActive(false);
    onClosed(watched);
}

void AdScreen::Update()
{
    if (!m_onClosed || m_remaining <= 0.0) {
        return;
    }
    m_remaining -= eng::Time::unscaledDeltaTime;
    if (m_remaining < 0.0) {
        m_remaining = 0.0;
    }
    Refresh();
}

void AdScreen::Refresh()
{
    // Rounding up turns 4.2 into 5 and gives 0 only at exactly 0, the same point at which Close
    // reports the ad as watched.
    const int seconds = static_cast<int>(std::ceil(m_remaining));
    if (seconds == m_shownSeconds) {
        return;
    }
    m_shownSeconds = seconds;
    const bool done = seconds == 0;
    if (eng::Text* text = countdownText.Get()) {
        if (m_rewarded) {
            text->text = done ? "Reward earned" : "Reward in " + std::to_string(seconds) + " s";
        } else {
            text->text = done ? std::string() : "You can close this ad in " + std::to_string(seconds) + " s";
        }
    }
    if (eng::Button* button = closeButton.Get()) {
        button->gameObject().SetActive(m_rewarded || done);
        ScreenWidgets::SetButtonLabel(*button, m_rewarded && !done ? "Skip (no reward)" : "Close");
    }
}

void AdScreen::OnDestroy()
{
    m_clickSubscription.Reset();
    if (m_onClosed) {
        IAdPresenter::Closed onClosed = std::move(m_onClosed);
        m_onClosed = nullptr;
        onClosed(false);
    }
}

}  // namespace Platform
