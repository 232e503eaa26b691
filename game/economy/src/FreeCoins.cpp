/*
 * Keeps the cooldown between two free coin prizes and pays the prize after an advertisement.
 * Shared() finds or creates the one controller, prepares it on first use and works out from the
 * stored claim time how much of the cooldown has passed. From there CountRoutine counts seconds
 * upwards, while focus and pause events measure again from the clock. ClaimAfterAd is the paying
 * step: it starts the cooldown over through FreeCoinsGained, then adds the coins.
 */
#include "game/economy/FreeCoins.h"

#include "game/core/DataModule.h"
#include "game/core/DontDestroyController.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"

#include "eng/app/AppEvents.h"
#include "eng/core/Log.h"
#include "eng/routine/WaitSeconds.h"

namespace Game::Data {

// With no claim stored, the date of 2000 lies far in the past, so a new player's first prize needs
// no wait.
WhileAwayData::WhileAwayData()
    : m_freeCoinsDateClick("FreeCoinsClicked", Core::DateTime::FromCalendar(2000, 1, 1))
{
}

}  // namespace Game::Data

namespace Game::Greenhouse::Menu {

double FreeCoinsController::EvalFreeCoinsIncomeAmount()
{
    return Config::LumenoConfig::Current().freeCoinsFixedPrize;
}

FreeCoinsController* FreeCoinsController::Shared()
{
    auto* controller = Core::DontDestroyController::CreateDontDestroyController<FreeCoinsController>();
    // ControllerInit goes first because CheckTime needs the claim record and secondsDelay that it
    // loads.
    if (controller != nullptr && !controller->IsInited) {
        controller->ControllerInit();
        controller->CheckTime();
    }
    return controller;
}

void FreeCoinsController::ControllerInit()
{
    Data::DataModule* data = Core::Modules::DataModule();
    m_data =
        data != nullptr ? data->GetAs<Data::WhileAwayData>(Data::DataModule::Record::WhileAwayData) : nullptr;
    if (m_data == nullptr) {
        eng::LogError("economy", "Free coins have no claim record; the cooldown starts over each run");
    }
    secondsDelay = Config::LumenoConfig::Current().freeCoinsCooldown;
    IsInited = true;
    // The focus id stands for both subscriptions, and zero means neither is made.
    if (m_subscriptions.focus == 0) {
        eng::Handle<FreeCoinsController> self = this;
        auto refresh = [self](bool) {
            if (FreeCoinsController* controller = self.Get()) {
                controller->RefreshSeconds();
            }
        };
        m_subscriptions.focus = eng::AppEvents::OnFocusChanged().Subscribe(refresh);
        m_subscriptions.pause = eng::AppEvents::OnPauseChanged().Subscribe(refresh);
    }
}

void FreeCoinsController::OnDestroy()
{
    if (m_subscriptions.focus != 0) {
        eng::AppEvents::OnFocusChanged().Unsubscribe(m_subscriptions.focus);
        eng::AppEvents::OnPauseChanged().Unsubscribe(m_subscriptions.pause);
        m_subscriptions.focus = 0;
        m_subscriptions.pause = 0;
    }
}

// Gives fractional seconds since the claim, negative if the clock now reads earlier than the
// claim. Without a record the running counter stands in.
double FreeCoinsController::ElapsedSinceClaim() const
{
    if (m_data == nullptr) {
        return static_cast<double>(seconds);
    }
    const auto now = Core::DateTime::UtcNow();
    return static_cast<double>(now.Ticks() - m_data->FreeCoinsDateClick().Ticks()) /
           static_cast<double>(Core::DateTime::kTicksPerSecond);
}

void FreeCoinsController::CheckTime()
{
    if (timeChecked) {
        return;
    }
    timeChecked = true;
    const double elapsed = ElapsedSinceClaim();
    if (elapsed > secondsDelay || cooldownFinished) {
        cooldownFinished = true;
        seconds = Config::LumenoConfig::Current().freeCoinsCooldown + 1;
        return;
    }
    seconds += static_cast<int>(elapsed);
    RestartCount();
    cooldownFinished = false;
}

void FreeCoinsController::RefreshSeconds()
{
    if (!IsInited) {
        return;
    }
    const double elapsed = ElapsedSinceClaim();
    // Once finished, the cooldown stays finished until a claim clears the flag, even if the clock
    // is moved back.
    if (elapsed > secondsDelay || cooldownFinished) {
        cooldownFinished = true;
        seconds = Config::LumenoConfig::Current().freeCoinsCooldown + 1;
        return;
    }
    // A clock set back gives no negative time.
    seconds = elapsed > 0 ? static_cast<int>(elapsed) : 0;
    RestartCount();
    cooldownFinished = false;
}

void FreeCoinsController::FreeCoinsGained()
{
    if (m_data != nullptr) {
        m_data->SetFreeCoinsDateClick(Core::DateTime::UtcNow());
    }
    // The flag must be cleared before RestartCount, since CountRoutine ends at once while it is
    // set.
    cooldownFinished = false;
    seconds = 0;
    RestartCount();
    if (OnFreeCoinsGained) {
        OnFreeCoinsGained();
    }
}

bool FreeCoinsController::ClaimAfterAd(bool adSucceeded)
{
    Data::DataModule* data = Core::Modules::DataModule();
    // The data module is checked before the cooldown restarts, so a claim that can't be paid
    // doesn't use up the prize.
    if (!adSucceeded || GetLeftTime() > 0 || data == nullptr) {
        return false;
    }
    // OnFreeCoinsGained listeners run inside this call, before the coins are added.
    FreeCoinsGained();
    data->PlayerData().AddSoftCurrency(EvalFreeCoinsIncomeAmount(),
                                       Analytics::SoftIncomeType::INCOME_FREE_COINS);
    return true;
}

void FreeCoinsController::RestartCount()
{
    m_count.Start(Id(), CountRoutine());
}

// With a delay of 3 and seconds at 0, the counter reads 1, 2 and 3 at one-second steps, and the
// check after the third wait finishes the cooldown.
eng::Routine FreeCoinsController::CountRoutine()
{
    if (cooldownFinished) {
        co_return;
    }
    while (true) {
        if (seconds >= secondsDelay) {
            cooldownFinished = true;
            co_return;
        }
        ++seconds;
        co_await eng::WaitSeconds(1.0f);
    }
}

}  // namespace Game::Greenhouse::Menu
