/*
 * Shows and hides a menu layout by fading the alpha of its canvas group. LayoutInit finds or adds
 * that group and has to run first, because a fade without it changes nothing. SetActiveStateSync
 * then drives the changes: it finishes a running fade and starts a transition in or out.
 * m_isLayoutActive holds the requested state and m_tween the fade in progress.
 */
#include "game/core/BaseLayout.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"
#include "game/core/SafeAreaController.h"

#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"

#include <algorithm>
#include <utility>

namespace Core::Menu {

using Logger::ChannelLogger;
using Logger::LoggerChannels;

// The group handle and the tween are not copied, so the copy shares no fade with its source and
// needs its own LayoutInit.
BaseLayout::BaseLayout(const BaseLayout& other)
    : BaseController(other), addSafeArea(other.addSafeArea), m_isLayoutActive(other.m_isLayoutActive)
{
}

BaseLayout::~BaseLayout()
{
    // The completion callbacks capture this, so a fade must not outlive the layout.
    m_tween.Kill();
}

eng::CanvasGroup* BaseLayout::layoutGroup() const
{
    return m_layoutGroup.Get();
}

void BaseLayout::LayoutInit()
{
    m_isLayoutActive = gameObject().activeSelf();
    eng::CanvasGroup* group = gameObject().GetComponent<eng::CanvasGroup>();
    if (group == nullptr) {
        group = &gameObject().AddComponent<eng::CanvasGroup>();
    }
    m_layoutGroup = group;
    if (addSafeArea) {
        gameObject().AddComponent<SafeAreaController>();
    }
    ChannelLogger::Log(LoggerChannels::CHANNEL_INITIALIZATION, std::string("Layout init: ") + TypeName());
}

eng::Tween BaseLayout::FadeGroup(float to, float seconds)
{
    // The callbacks hold a handle instead of a pointer, so a group that goes away in mid-fade is
    // no longer written.
    eng::Handle<eng::CanvasGroup> group = m_layoutGroup;
    return eng::TweenManager::Main()
        .To([group] { return group ? group->alpha : 0.0f; },
            [group](float alpha) {
                if (group) {
                    group->alpha = alpha;
                }
            },
            to, seconds)
        .SetLink(Id());
}

void BaseLayout::OnTransitionIn()
{
    if (eng::CanvasGroup* group = layoutGroup()) {
        group->alpha = 0.0f;
    }
    m_tween = FadeGroup(1.0f, kShowSeconds).OnComplete([this] { m_tween = eng::Tween(); });
}

void BaseLayout::OnTransitionOut(std::function<void(bool)> request)
{
    const eng::CanvasGroup* group = layoutGroup();
    const float alpha = group != nullptr ? group->alpha : 0.0f;
    // A half-faded layout hides faster: at alpha 0.5 the time is half of kShowSeconds, unless
    // kMinimumHideSeconds is longer.
    const float seconds = std::max(kMinimumHideSeconds, alpha * kShowSeconds);
    m_tween = FadeGroup(0.0f, seconds).OnComplete([this, request = std::move(request)] {
        gameObject().SetActive(false);
        if (request) {
            request(true);
        }
        m_tween = eng::Tween();
    });
}

void BaseLayout::SetActiveStateSync(std::function<void(bool)> response, bool state)
{
    if (m_tween.IsActive()) {
        // Completed through a copy, because the completion callbacks overwrite m_tween while the
        // call is running.
        eng::Tween running = m_tween;
        running.Complete();
    }
    if (m_isLayoutActive == state) {
        return;
    }
    if (state) {
        m_isLayoutActive = true;
        gameObject().SetActive(true);
        OnTransitionIn();
        return;
    }
    m_isLayoutActive = false;
    OnTransitionOut([response = std::move(response)](bool result) {
        if (response) {
            response(result);
        }
    });
}

}  // namespace Core::Menu
