#pragma once
#include "eng/core/Signal.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace Game::GameProcess {

// The chain of screens shown one after another when a level is completed,
// before the level-complete screen's own sequence: each due screen is opened
// by name and the next one when the current one closes. One queue lives for
// one level; the gameplay module makes a new one when a level's map has
// loaded (and destroys the old one first). It listens to the layout events
// only while a chain runs, and never after it is destroyed. Main thread only.
class RewardedLayoutsQueue {
public:
    // The tests that add each screen, in queue order; an empty test is false.
    struct Tests {
        std::function<bool()> shouldShowNoAdsQuestion;  // "NoAdsQuestionLayout"
        std::function<bool()> needShowBonusChest;       // "BonusChestLayout"
        std::function<int()> chestKeysCount;            // "ChestsLayout" from 3 keys
        std::function<int()> puzzlePictureIdReceived;   // "PuzzleCollectionLayout" unless -1
        std::function<bool()> needShowLevelShop;        // "LevelShopLayout"
        std::function<bool()> shouldShowWinStreak;      // "WinStreakLayout"
        std::function<bool()> isDisableOffers;          // debug: nothing is queued
        // The map module's level-start animations and the first-level flag.
        std::function<void()> runMapAnimations;
        std::function<void()> firstLevelCompleted;
    };
    static Tests& CurrentTests();

    RewardedLayoutsQueue() = default;
    ~RewardedLayoutsQueue();
    RewardedLayoutsQueue(const RewardedLayoutsQueue&) = delete;
    RewardedLayoutsQueue& operator=(const RewardedLayoutsQueue&) = delete;

    // The level-start hook: start animations, first-level flag; no screen.
    void CheckRewardedLayoutsOnLevelStart();
    // Shows the due screens, then onComplete(true); or onComplete(false) at
    // once when none is due.
    void TryShowRewardedLayoutsOnLevelComplete(std::function<void(bool)> onComplete);
    void AddRewardedLayouts();
    void ShowNextLayout();
    void CheckLayoutEvent(std::string_view layoutName, bool activeState);
    void InsertInQueue(std::string layout);

    const std::deque<std::string>& layoutQueue() const { return m_layoutQueue; }
    const std::string& currentLayoutId() const { return m_currentLayoutId; }
    bool listening() const { return m_subscription.Active(); }

private:
    void Unsubscribe();

    std::string m_currentLayoutId;
    std::function<void()> m_onQueueFinished;
    std::deque<std::string> m_layoutQueue;
    eng::Subscription m_subscription;
};

}  // namespace Game::GameProcess
