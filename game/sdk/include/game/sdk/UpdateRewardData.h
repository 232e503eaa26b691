#pragma once

#include "game/sdk/UpdateRewardConfig.h"

#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsStringValue.h"
#include "game/core/SavedRecord.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace Services {

// What the update popup promised: when it was last shown ("UpdateLastShown",
// UTC), the app version then ("UpdateVer") and the configuration section
// then, as JSON ("UpdateRewards"). After an update the remembered rewards are
// given once. Dates come from eng::Clock::Current(). Main thread only.
class UpdateRewardData : public Game::Data::SavedRecord {
public:
    // appVersion: the running build's version. userLevel: the player's
    // completed levels (PlayerData::UserLevel).
    UpdateRewardData(std::string appVersion, std::optional<UpdateRewardConfig> dataConfig,
                     std::function<int()> userLevel);

    // False without a section or without rewards in it, and while fewer than
    // newVersionPopupIntervalHours hours have passed since it was last shown;
    // then whether the level being played has reached newVersionPopupMinLevel.
    bool ShouldShowUpdateDialog() const;
    // Remembers now, the running version and the current section.
    void OnUpdateDialogShown();
    // The rewards the current section promises (an empty list without one).
    nlohmann::json GetRewardsForNextVersion() const;
    // The remembered rewards when the game runs another version than the one
    // that showed the popup; none otherwise. versionUpdatedFrom gets the
    // remembered version. Remembered text that is not a section is logged
    // and cleared, and gives nothing.
    std::optional<nlohmann::json> TryGetRewardsToGive(std::string& versionUpdatedFrom);
    // Forgets the promise (so it is given once); the popup's interval starts again.
    void ClearRewardsToGive();

    Core::Save::PlayerPrefsDatetimeValue lastTimeShown;
    Core::Save::PlayerPrefsStringValue lastOfferVersion;
    Core::Save::PlayerPrefsStringValue lastOfferRewards;
    std::optional<UpdateRewardConfig> dataConfig;

private:
    std::string m_appVersion;
    std::function<int()> m_userLevel;
};

}  // namespace Services
