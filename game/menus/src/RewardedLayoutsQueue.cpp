/*
 * Shows reward layouts one at a time after a level. AddRewardedLayouts fills the queue from the
 * tests, which all instances share, and the handler for layout events opens the next layout when
 * the current one closes. The caller's callback gets false at once if the queue is empty, or true
 * after the last layout has closed.
 */
#include "game/menus/RewardedLayoutsQueue.h"

#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"

#include <utility>

namespace Game::GameProcess {

using Core::Menu::LayoutNames;
using Events::LayoutEvents::LayoutEvents;

namespace {

bool Holds(const std::function<bool()>& test)
{
    // An unset test counts as false, since calling an empty std::function would throw.
    return test && test();
}

}  // namespace

RewardedLayoutsQueue::Tests& RewardedLayoutsQueue::CurrentTests()
{
    static Tests tests;
    return tests;
}

RewardedLayoutsQueue::~RewardedLayoutsQueue()
{
    Unsubscribe();
}

void RewardedLayoutsQueue::CheckRewardedLayoutsOnLevelStart()
{
    const Tests& tests = CurrentTests();
    if (tests.runMapAnimations) {
        tests.runMapAnimations();
    }
    if (tests.firstLevelCompleted) {
        tests.firstLevelCompleted();
    }
}

void RewardedLayoutsQueue::AddRewardedLayouts()
{
    const Tests& tests = CurrentTests();
    // Stops only the additions below; layouts already inserted stay queued and are still shown.
    if (Holds(tests.isDisableOffers)) {
        return;
    }
    if (Holds(tests.shouldShowNoAdsQuestion)) {
        m_layoutQueue.emplace_back(LayoutNames::NO_ADS_QUESTION_LAYOUT);
    }
    if (Holds(tests.needShowBonusChest)) {
        m_layoutQueue.emplace_back(LayoutNames::BONUS_CHEST_LAYOUT);
    }
    // Two keys are not enough; the third one queues the layout.
    if (tests.chestKeysCount && tests.chestKeysCount() > 2) {
        m_layoutQueue.emplace_back(LayoutNames::CHESTS_LAYOUT);
    }
    // An id of -1 means no picture was received.
    if (tests.puzzlePictureIdReceived && tests.puzzlePictureIdReceived() != -1) {
        m_layoutQueue.emplace_back(LayoutNames::PUZZLE_COLLECTION_LAYOUT);
    }
    if (Holds(tests.needShowLevelShop)) {
        m_layoutQueue.emplace_back(LayoutNames::LEVEL_SHOP_LAYOUT);
    }
    if (Holds(tests.shouldShowWinStreak)) {
        m_layoutQueue.emplace_back(LayoutNames::WIN_STREAK_LAYOUT);
    }
}

void RewardedLayoutsQueue::TryShowRewardedLayoutsOnLevelComplete(std::function<void(bool)> onComplete)
{
    AddRewardedLayouts();
    if (m_layoutQueue.empty()) {
        if (onComplete) {
            onComplete(false);
        }
        return;
    }
    m_onQueueFinished = [onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete(true);
        }
    };
    // The old connection goes first, so a repeated call leaves one handler. The handler captures
    // this, which is why the destructor unsubscribes too.
    Unsubscribe();
    m_subscription = LayoutEvents::OnSetLayoutActive().Connect(
        [this](std::string_view name, bool state) { CheckLayoutEvent(name, state); });
    ShowNextLayout();
}

void RewardedLayoutsQueue::ShowNextLayout()
{
    if (m_layoutQueue.empty()) {
        return;
    }
    // The id is set before the send, so a close event that arrives during the send already
    // matches.
    m_currentLayoutId = std::move(m_layoutQueue.front());
    m_layoutQueue.pop_front();
    // A copy: the send may reach a listener that changes the queue.
    const std::string name = m_currentLayoutId;
    LayoutEvents::SendSetLayoutActiveEvent(name, true);
}

void RewardedLayoutsQueue::CheckLayoutEvent(std::string_view layoutName, bool activeState)
{
    if (activeState || layoutName != m_currentLayoutId) {
        return;
    }
    // With A and B queued, closing A opens B, and closing B reaches the finish below.
    if (!m_layoutQueue.empty()) {
        ShowNextLayout();
        return;
    }
    Unsubscribe();
    m_currentLayoutId.clear();
    // Moved out first: the callback may destroy this queue.
    std::function<void()> finished = std::move(m_onQueueFinished);
    m_onQueueFinished = nullptr;
    if (finished) {
        finished();
    }
}

void RewardedLayoutsQueue::InsertInQueue(std::string layout)
{
    // Goes ahead of everything waiting, so of two inserted layouts the later one is shown first.
    // It opens nothing by itself.
    m_layoutQueue.push_front(std::move(layout));
}

void RewardedLayoutsQueue::Unsubscribe()
{
    m_subscription.Reset();
}

}  // namespace Game::GameProcess
