/*
 * Keeps one timed offer as a start time and a cell number in the settings store, with no copy held
 * here. Spawning stamps the current time, and the seconds left, the cell on show and the right to
 * offer again all follow from that stamp plus the configured duration and timeout. Clearing and
 * claiming both rewrite the stamp so that the offer reads as just expired, which starts the
 * timeout from that moment.
 */
#include "game/merge/RewardedPlantData.h"

#include "game/core/DateTime.h"
#include "game/core/LumenoConfig.h"
#include "game/core/PlayerPrefsDatetimeValue.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <chrono>

namespace Game::Merge {

namespace {
constexpr const char* kOfferedKey = "RewardedPlantOffered";
constexpr const char* kIndexKey = "RewardedPlantIndex";
// 1 January 2000, UTC.
constexpr std::int64_t kNeverOffered = 946684800;
}  // namespace

std::int64_t RewardedPlantData::Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(eng::Clock::Current().UtcNow().time_since_epoch())
        .count();
}

double RewardedPlantData::DurationSeconds()
{
    return 60.0 * std::max(0, Config::LumenoConfig::Current().rewardedPlantDurationMinutes);
}

double RewardedPlantData::TimeoutSeconds()
{
    return 60.0 * std::max(0, Config::LumenoConfig::Current().rewardedPlantTimeoutMinutes);
}

std::int64_t RewardedPlantData::OfferedAt() const
{
    const Core::DateTime fallback = *Core::DateTime::TryFromUnixSeconds(kNeverOffered);
    return Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsLoad(kOfferedKey, fallback).ToUnixSeconds();
}

void RewardedPlantData::SetOffer(std::int64_t at, int cell)
{
    if (const auto date = Core::DateTime::TryFromUnixSeconds(at)) {
        Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave(kOfferedKey, *date);
    }
    eng::SettingsStore::Main().SetInt(kIndexKey, cell);
    eng::SettingsStore::Main().Flush();
}

double RewardedPlantData::GetSecondsRemaining() const
{
    return static_cast<double>(OfferedAt()) + DurationSeconds() - static_cast<double>(Now());
}

int RewardedPlantData::PresentCell() const
{
    if (GetSecondsRemaining() <= 0.0) {
        return -1;
    }
    return std::max(-1, eng::SettingsStore::Main().GetInt(kIndexKey, -1));
}

void RewardedPlantData::SpawnRewardedPlant(int cell)
{
    SetOffer(Now(), cell);
}

void RewardedPlantData::ClearRewardedPlant()
{
    // Moving the stamp back by the whole duration ends the offer now: with a duration of 10
    // minutes and a timeout of 30, the next offer is due 30 minutes from here, not 40.
    SetOffer(Now() - static_cast<std::int64_t>(DurationSeconds()), -1);
    m_cleared.Send();
}

int RewardedPlantData::ClaimRewardedPlant()
{
    // The cell has to be read before the stamp moves back, because PresentCell gives -1 once the
    // time is up. Unlike clearing, claiming sends no signal.
    const int cell = PresentCell();
    SetOffer(Now() - static_cast<std::int64_t>(DurationSeconds()), -1);
    return cell;
}

bool RewardedPlantData::CanOfferRewardedPlant(int userLevel) const
{
    if (userLevel + 1 < Config::LumenoConfig::Current().rewardedPlantEnabledFromLevel) {
        return false;
    }
    return static_cast<double>(Now()) >=
           static_cast<double>(OfferedAt()) + DurationSeconds() + TimeoutSeconds();
}

}  // namespace Game::Merge
