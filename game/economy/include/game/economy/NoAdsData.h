#pragma once

#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"
#include "game/economy/RewardData.h"

#include "eng/core/Signal.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Game::Offers {
class StorePurchases;
}

namespace Game::Data {

// Whether the player owns "no ads" (the stored int "NoAdsPurchased", 1 or
// 0). Owning it switches interstitials and banners off for good.
class NoAdsData : public SavedRecord {
public:
    NoAdsData();
    bool NoAdsPurchased() const { return m_purchased; }
    // Stores the flag (flushed by the purchase that sets it) and reports a change.
    void SetNoAdsPurchased(bool value);
    // After the flag changes.
    eng::Signal<bool> changed;

private:
    bool m_purchased = false;
};

// The no-ads offer with two prizes: when it was last offered and which two
// prizes of the configured pool it carries ("NoadsRewOffered", "NoadsRew1",
// "NoadsRew2").
class NoAdsWithRewardsData : public SavedRecord {
public:
    NoAdsWithRewardsData();

    // Open now; re-offers with a new draw once the pause after the last window
    // is over. Closed when no-ads is owned or the offer is not configured, or
    // its pool holds fewer than two prizes.
    bool IsOfferActive();
    // Offered now, with two different prizes drawn from the pool.
    void Reoffer();
    // Until the open window closes; negative once it has.
    std::chrono::seconds GetOfferTimeLeft() const;
    // The two prizes on offer; none when the stored draw does not fit the
    // configured pool (a smaller pool than at the draw), which closes the
    // offer until the next draw.
    std::vector<Offers::RewardData> GetRewardsForOffer() const;

private:
    Core::Save::PlayerPrefsDatetimeValue m_timeOffered;
    Core::Save::PlayerPrefsIntValue m_reward1Index;
    Core::Save::PlayerPrefsIntValue m_reward2Index;
};

// The configuration's "noAdsOfferConfig" section, as the no-ads offers read it.
struct NoAdsOfferConfig {
    int levelToShowFirstOne = 9999999;
    std::optional<std::string> offerProductId;
    int offerWithRewardsFromLevel = 9999999;
    int offerWithRewardsTimeHours = 24;
    int offerWithRewardsTimeoutHours = 48;
    std::optional<std::string> offerWithRewardsProductId;
    std::vector<Offers::RewardData> rewards;

    // Nothing when the section is absent or not an object (the offers are off).
    static std::optional<NoAdsOfferConfig> FromCurrentConfig();
};

}  // namespace Game::Data

namespace Game::Offers {

// The grants of "NoAds" (the flag) and "NoAdsWithRewards" (the flag and the
// two prizes on offer, with the source "NoAdsWithRewards"). Neither grants
// anything when no-ads is owned already (the screens offer it only to those
// who lack it); the purchase is then finished all the same.
bool GrantNoAds();
bool GrantNoAdsWithRewards();
void BindNoAdsGrants(StorePurchases& purchases);
// Whether no-ads is owned, for the ads gate and the settings popup.
bool NoAdsOwned();

}  // namespace Game::Offers
