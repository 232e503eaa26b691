#pragma once

#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SavedRecord.h"

#include "eng/routine/Routine.h"
#include "eng/routine/RoutineSlot.h"
#include "eng/scene/Component.h"

#include <cstdint>
#include <functional>

namespace Game::Data {

// The time of the last free-coins claim ("FreeCoinsClicked", UTC; written
// and flushed when set).
class WhileAwayData : public SavedRecord {
public:
    WhileAwayData();
    Core::DateTime FreeCoinsDateClick() const { return m_freeCoinsDateClick.GetValue(); }
    void SetFreeCoinsDateClick(Core::DateTime when) { m_freeCoinsDateClick.SetValue(when); }

private:
    Core::Save::PlayerPrefsDatetimeValue m_freeCoinsDateClick;
};

}  // namespace Game::Data

namespace Game::Greenhouse::Menu {

// The one free-coins cooldown of the process (on "AppController"): counts
// the seconds since the last claim in game time and resynchronises from the
// stored claim time whenever the app gains or loses focus or is paused or
// resumed, so time outside the app counts too.
class FreeCoinsController : public eng::Component {
public:
    ENG_COMPONENT(FreeCoinsController)

    // The advertisement placement of every claim.
    static constexpr const char* kPlacement = "ad_rewarded_get_free_coins";
    // The coins of one claim (freeCoinsFixedPrize).
    static double EvalFreeCoinsIncomeAmount();
    // The process's controller, initialised and checked on first use; null
    // without an "AppController".
    static FreeCoinsController* Shared();

    void ControllerInit();
    void CheckTime();
    void RefreshSeconds();
    // Seconds to wait before the next claim; 0 or less: a claim is possible.
    int GetLeftTime() const { return secondsDelay - seconds; }
    bool IsCooldownFinished() const { return cooldownFinished; }
    // Records a claim now.
    void FreeCoinsGained();
    // A claim after a rewarded advertisement: with the ad watched to the end
    // and the cooldown over, records it and adds the coins; otherwise
    // nothing (a press during the cooldown or a skipped ad gives nothing).
    bool ClaimAfterAd(bool adSucceeded);

    void OnDestroy() override;

    int secondsDelay = 300;
    bool cooldownFinished = false;
    bool timeChecked = false;
    int seconds = 0;
    bool IsInited = false;
    std::function<void()> OnFreeCoinsGained;

private:
    // A copy (Instantiate) listens on its own: ids are not copied.
    struct Subscriptions {
        Subscriptions() = default;
        Subscriptions(const Subscriptions&) {}
        Subscriptions& operator=(const Subscriptions&) = delete;
        std::uint64_t focus = 0;
        std::uint64_t pause = 0;
    };

    double ElapsedSinceClaim() const;
    eng::Routine CountRoutine();
    void RestartCount();

    Data::WhileAwayData* m_data = nullptr;
    eng::RoutineSlot m_count;
    Subscriptions m_subscriptions;
};

}  // namespace Game::Greenhouse::Menu
