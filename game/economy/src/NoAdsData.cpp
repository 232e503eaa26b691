/*
 * Keeps the persistent no-ads ownership flag and runs a recurring no-ads offer that adds two
 * prizes drawn from a configured pool. Ownership lives in the settings store and is mirrored in
 * memory; a change is announced through a signal. The prize offer stores its start time and two
 * pool indexes, and asking whether it is active may itself start a new round. The grant functions
 * at the end, bound to store purchases by name, turn a purchase into the flag and the prizes, and
 * they need the data module to be loaded.
 */
#include "game/economy/NoAdsData.h"

#include "game/core/DataModule.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/StorePurchases.h"
#include "game/economy/TemporaryOfferConfig.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

namespace Game::Data {

namespace {

constexpr const char* kNoAdsKey = "NoAdsPurchased";
constexpr std::string_view kChannel = "economy";

// Null while the data module is missing, so callers check the result before use.
NoAdsData* Record()
{
    DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<NoAdsData>(DataModule::Record::NoAdsData) : nullptr;
}

}  // namespace

NoAdsData::NoAdsData()
{
    auto& store = eng::SettingsStore::Main();
    // Writes an explicit 0 on first run, so the key exists before it is read below.
    if (!store.HasKey(kNoAdsKey)) {
        store.SetInt(kNoAdsKey, 0);
    }
    m_purchased = store.GetInt(kNoAdsKey) == 1;
}

// The value is stored and flushed even when it equals the current one, but listeners hear only
// real changes. The member is updated before the signal goes out, so a listener that reads the
// record back sees the new state.
void NoAdsData::SetNoAdsPurchased(bool value)
{
    eng::SettingsStore::Main().SetInt(kNoAdsKey, value ? 1 : 0);
    eng::SettingsStore::Main().Flush();
    if (value != m_purchased) {
        m_purchased = value;
        changed.Send(value);
    }
}

// Gives nullopt when the section is absent or not a JSON object. Otherwise each field keeps its
// default unless the section holds a usable value.
std::optional<NoAdsOfferConfig> NoAdsOfferConfig::FromCurrentConfig()
{
    const auto& section = Config::LumenoConfig::Current().noAdsOfferConfig.value;
    if (!section || !section->is_object()) {
        return std::nullopt;
    }
    NoAdsOfferConfig config;
    auto readInt = [&](const char* key, int& field) {
        const auto it = section->find(key);
        if (it != section->end() && !it->is_null()) {
            // A missing or null key keeps the default silently, while 12.5, 12.0 or "12" is logged
            // and ignored, since none of them is a JSON integer.
            if (it->is_number_integer()) {
                field = it->get<int>();
            } else {
                eng::LogError(kChannel, std::string("noAdsOfferConfig.") + key +
                                            " is not a whole number; the default is kept");
            }
        }
    };
    auto readText = [&](const char* key, std::optional<std::string>& field) {
        const auto it = section->find(key);
        // An empty string counts as absent, so callers can test the optional alone to know whether
        // a product id is configured.
        if (it != section->end() && it->is_string() && !it->get<std::string>().empty()) {
            field = it->get<std::string>();
        }
    };
    readInt("levelToShowFirstOne", config.levelToShowFirstOne);
    readText("offerProductId", config.offerProductId);
    readInt("offerWithRewardsFromLevel", config.offerWithRewardsFromLevel);
    readInt("offerWithRewardsTimeHours", config.offerWithRewardsTimeHours);
    readInt("offerWithRewardsTimeoutHours", config.offerWithRewardsTimeoutHours);
    readText("offerWithRewardsProductId", config.offerWithRewardsProductId);
    if (const auto rewards = section->find("rewards"); rewards != section->end()) {
        config.rewards = Offers::RewardListFromJson(*rewards, "noAdsOfferConfig");
    }
    return config;
}

// The default indexes 0 and 1 differ, so they pass the distinctness check in GetRewardsForOffer
// once the pool has two prizes.
NoAdsWithRewardsData::NoAdsWithRewardsData()
    : m_timeOffered("NoadsRewOffered", Core::DateTime::FromCalendar(2000, 1, 1)),
      m_reward1Index("NoadsRew1", 0),
      m_reward2Index("NoadsRew2", 1)
{
}

// Not a pure query: when no offer time is stored, or the open period and the pause after it have
// both passed, it calls Reoffer and reports the fresh round as active.
bool NoAdsWithRewardsData::IsOfferActive()
{
    const NoAdsData* noAds = Record();
    const auto config = NoAdsOfferConfig::FromCurrentConfig();
    const DataModule* data = Core::Modules::DataModule();
    // The level is compared after adding one: with a threshold of 10, a UserLevel of 9 passes and
    // 8 does not.
    if ((noAds != nullptr && noAds->NoAdsPurchased()) || !config || !config->offerWithRewardsProductId ||
        data == nullptr || data->PlayerData().UserLevel() + 1 < config->offerWithRewardsFromLevel) {
        return false;
    }
    // Two different prizes need a pool of at least two, and Reoffer relies on this check having
    // been made.
    if (config->rewards.size() < 2) {
        eng::LogError(kChannel, "The no-ads offer with prizes needs at least two prizes; it stays closed");
        return false;
    }
    if (m_timeOffered.HasValue()) {
        const std::int64_t offered = m_timeOffered.GetValue().ToUnixSeconds();
        const std::int64_t now = Core::DateTime::UtcNow().ToUnixSeconds();
        const std::int64_t open =
            offered + static_cast<std::int64_t>(config->offerWithRewardsTimeHours) * 3600;
        // With 24 open hours and a 48 hour timeout, the offer is open until hour 24, closed until
        // hour 72, then drawn again. During the open period it still counts as closed if the
        // stored indexes no longer fit the pool.
        if (now < open) {
            return !GetRewardsForOffer().empty();
        }
        if (now < open + static_cast<std::int64_t>(config->offerWithRewardsTimeoutHours) * 3600) {
            return false;
        }
    }
    Reoffer();
    return true;
}

// Starts a round by storing the current time and two distinct pool indexes, replacing the previous
// pair.
void NoAdsWithRewardsData::Reoffer()
{
    const auto config = NoAdsOfferConfig::FromCurrentConfig();
    const int n = config ? static_cast<int>(config->rewards.size()) : 0;
    const int a = eng::Random::Range(0, n);
    const int b = eng::Random::Range(0, n - 1);
    m_timeOffered.SetValue(Core::DateTime::UtcNow());
    m_reward1Index.SetValue(a);
    // Skips over the first index so the prizes differ: with a = 2, a draw of 1 stays 1, while a
    // draw of 2 becomes 3.
    m_reward2Index.SetValue(b >= a ? b + 1 : b);
}

// Goes negative once the open period has passed, so display code has to clamp it. Without a config
// it assumes 24 hours.
std::chrono::seconds NoAdsWithRewardsData::GetOfferTimeLeft() const
{
    const auto config = NoAdsOfferConfig::FromCurrentConfig();
    const int hours = config ? config->offerWithRewardsTimeHours : 24;
    return std::chrono::seconds(m_timeOffered.GetValue().ToUnixSeconds() +
                                static_cast<std::int64_t>(hours) * 3600 -
                                Core::DateTime::UtcNow().ToUnixSeconds());
}

std::vector<Offers::RewardData> NoAdsWithRewardsData::GetRewardsForOffer() const
{
    const auto config = NoAdsOfferConfig::FromCurrentConfig();
    const int first = m_reward1Index.GetValue();
    const int second = m_reward2Index.GetValue();
    const int n = config ? static_cast<int>(config->rewards.size()) : 0;
    // The indexes outlive config changes, so a pool that shrank can leave them out of range; the
    // result is then empty rather than a partial pair. Time is not checked here.
    if (first < 0 || second < 0 || first >= n || second >= n || first == second) {
        return {};
    }
    return {config->rewards[static_cast<std::size_t>(first)],
            config->rewards[static_cast<std::size_t>(second)]};
}

}  // namespace Game::Data

namespace Game::Offers {

// Falls back to the stored flag while the record is unavailable, so ownership can be answered
// before the data module exists.
bool NoAdsOwned()
{
    const Data::NoAdsData* noAds = Data::Record();
    return noAds != nullptr ? noAds->NoAdsPurchased()
                            : eng::SettingsStore::Main().GetInt("NoAdsPurchased") > 0;
}

bool GrantNoAds()
{
    Data::NoAdsData* noAds = Data::Record();
    if (noAds == nullptr) {
        eng::LogError("economy", "No-ads cannot be granted before the data module is loaded");
        return false;
    }
    if (!noAds->NoAdsPurchased()) {
        noAds->SetNoAdsPurchased(true);
    }
    return true;
}

bool GrantNoAdsWithRewards()
{
    Data::DataModule* data = Core::Modules::DataModule();
    Data::NoAdsData* noAds = Data::Record();
    auto* offer =
        data != nullptr
            ? data->GetAs<Data::NoAdsWithRewardsData>(Data::DataModule::Record::NoAdsWithRewardsData)
            : nullptr;
    if (noAds == nullptr || offer == nullptr) {
        eng::LogError("economy", "No-ads with prizes cannot be granted before the data module is loaded");
        return false;
    }
    // An owner gets success without prizes, so a repeated grant does not pay them twice.
    if (noAds->NoAdsPurchased()) {
        return true;
    }
    const auto rewards = offer->GetRewardsForOffer();
    // An empty pair does not stop the grant: the flag is still set, and the reward call below
    // receives an empty list.
    if (rewards.empty()) {
        eng::LogError("economy",
                      "The prizes on offer no longer fit the configured pool; no-ads is granted alone");
    }
    noAds->SetNoAdsPurchased(true);
    OfferUtility::ApplyRewards(rewards, "NoAdsWithRewards", Analytics::SoftIncomeType::NO_ADS);
    return true;
}

void BindNoAdsGrants(StorePurchases& purchases)
{
    purchases.Bind("NoAds", [] { return GrantNoAds(); });
    purchases.Bind("NoAdsWithRewards", [] { return GrantNoAdsWithRewards(); });
}

}  // namespace Game::Offers
