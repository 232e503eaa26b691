/*
 * Decides when to offer an app update and remembers what was promised for it. OnUpdateDialogShown
 * stores the time, the running version and the rewards; once a different version runs,
 * TryGetRewardsToGive returns those rewards. ClearRewardsToGive then ends the offer.
 */
#include "game/sdk/UpdateRewardData.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cctype>

namespace Services {

namespace {

constexpr std::int64_t kTicksPerHour = Core::DateTime::kTicksPerSecond * 3600;

bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

UpdateRewardData::UpdateRewardData(std::string appVersion, std::optional<UpdateRewardConfig> config,
                                   std::function<int()> userLevel)
    : lastTimeShown("UpdateLastShown", Core::DateTime(0, Core::DateTimeKind::Utc)),
      lastOfferVersion("UpdateVer", ""),
      lastOfferRewards("UpdateRewards", ""),
      dataConfig(std::move(config)),
      m_appVersion(std::move(appVersion)),
      m_userLevel(std::move(userLevel))
{
}

bool UpdateRewardData::ShouldShowUpdateDialog() const
{
    if (!dataConfig || dataConfig->rewards.empty()) {
        return false;
    }
    const std::int64_t elapsed = Core::DateTime::UtcNow().Ticks() - lastTimeShown.GetValue().Ticks();
    // An interval of 24 hours needs 24 * 3600 seconds of ticks to pass. The initial time of tick 0
    // lies so far back that a first dialog is not held up by an ordinary interval.
    if (elapsed < std::int64_t{dataConfig->newVersionPopupIntervalHours} * kTicksPerHour) {
        return false;
    }
    const int level = m_userLevel ? m_userLevel() : 0;
    // The level counts one ahead: a minimum of 10 passes from level 9.
    return level + 1 >= dataConfig->newVersionPopupMinLevel;
}

void UpdateRewardData::OnUpdateDialogShown()
{
    lastTimeShown.SetValue(Core::DateTime::UtcNow());
    lastOfferVersion.SetValue(m_appVersion);
    lastOfferRewards.SetValue(dataConfig ? dataConfig->ToJson().dump() : std::string());
}

nlohmann::json UpdateRewardData::GetRewardsForNextVersion() const
{
    return dataConfig ? dataConfig->rewards : nlohmann::json::array();
}

// Sets versionUpdatedFrom even when it returns nothing. Success leaves the stored offer in place,
// so the caller has to call ClearRewardsToGive after giving the rewards, or the next call returns
// them again.
std::optional<nlohmann::json> UpdateRewardData::TryGetRewardsToGive(std::string& versionUpdatedFrom)
{
    versionUpdatedFrom = lastOfferVersion.GetValue();
    if (IsBlank(lastOfferVersion.GetValue()) || IsBlank(lastOfferRewards.GetValue()) ||
        lastOfferVersion.GetValue() == m_appVersion) {
        return std::nullopt;
    }
    const nlohmann::json stored = nlohmann::json::parse(lastOfferRewards.GetValue(), nullptr, false);
    std::optional<UpdateRewardConfig> config;
    if (!stored.is_discarded()) {
        config = UpdateRewardConfig::FromJson(stored);
    }
    if (!config) {
        eng::LogWarning("Lumeno", "The remembered update rewards are unreadable; nothing is given");
        // Dropping the unreadable text keeps later calls from parsing it and warning again.
        ClearRewardsToGive();
        return std::nullopt;
    }
    return config->rewards;
}

void UpdateRewardData::ClearRewardsToGive()
{
    lastOfferVersion.SetValue("");
    lastOfferRewards.SetValue("");
    // Clearing also restarts the popup interval.
    lastTimeShown.SetValue(Core::DateTime::UtcNow());
}

}  // namespace Services
