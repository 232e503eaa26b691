/*
 * Turns the text values of offer settings into actions: it reads numbers, gives rewards, checks
 * unlock rules and picks the next offer to show. ApplyReward sends each kind of prize either to
 * the player's data or to the record that accepts it. VerifyRewards gives nothing, but replaces
 * prizes left to chance, marked by a negative id, with definite ones, so that a later ApplyReward
 * has nothing left to draw for them. GetNextAvailableOffer combines the configured offers with the
 * saved purchases and the unlock rules.
 */
#include "game/economy/OfferUtility.h"

#include "game/core/DataModule.h"
#include "game/core/InnappHistoryData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/SaveDataContainer.h"
#include "game/economy/RewardSinks.h"
#include "game/economy/TemporaryOfferSaveData.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Game::Offers {

namespace {

constexpr std::string_view kChannel = "economy";

// Returns a view into the same text without copying, so the result is valid only as long as the
// original. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string_view KindName(OfferRewardType kind)
{
    switch (kind) {
        case OfferRewardType::Coins:
            return "Coins";
        case OfferRewardType::Hard:
            return "Hard";
        case OfferRewardType::GameplayPlants:
            return "GameplayPlants";
        case OfferRewardType::Ball:
            return "Ball";
        case OfferRewardType::Pin:
            return "Pin";
        case OfferRewardType::BoosterPlants:
            return "BoosterPlants";
        case OfferRewardType::BallEffect:
            return "BallEffect";
    }
    // Reached by a number that is not one of the listed kinds; KindText then prints the number
    // itself.
    return {};
}

std::string KindText(OfferRewardType kind)
{
    const auto name = KindName(kind);
    return name.empty() ? std::to_string(static_cast<int>(kind)) : std::string(name);
}

Data::DataModule* Data()
{
    return Core::Modules::DataModule();
}

// The record's reward side, or null with an error line saying what was not given.
template <class Sink>
Sink* SinkOf(Data::DataModule::Record record, const RewardData& reward)
{
    Sink* sink = Data() != nullptr ? Data()->GetAs<Sink>(record) : nullptr;
    if (sink == nullptr) {
        eng::LogError(kChannel, "Reward " + KindText(reward.Key) + " " + reward.Value + " not given: " +
                                    std::string(Data::DataModule::RecordName(record)) + " cannot take it");
    }
    return sink;
}

// Only a whole JSON number counts. A missing section, a missing key, 30.5 or the text "30" all
// lead to the default.
int ConfiguredEffectMinutes()
{
    const auto& section = Config::LumenoConfig::Current().ballEffectConfig.value;
    if (section && section->is_object()) {
        const auto it = section->find("durationMinutes");
        if (it != section->end() && it->is_number_integer()) {
            return it->get<int>();
        }
    }
    return OfferUtility::kDefaultEffectMinutes;
}

struct EffectPrize {
    int id = 0;
    int minutes = 0;
};

// Reads "id" or "id,minutes". "3,45" is effect 3 for 45 minutes, "3" takes the configured minutes,
// "3," gives 0 minutes because the empty part reads as 0, and anything after a second comma is
// ignored.
EffectPrize ReadEffect(std::string_view value)
{
    EffectPrize prize;
    const auto comma = value.find(',');
    prize.id = OfferUtility::ParseWholeNumber(value.substr(0, comma));
    if (comma == std::string_view::npos) {
        prize.minutes = ConfiguredEffectMinutes();
    } else {
        auto rest = value.substr(comma + 1);
        prize.minutes = OfferUtility::ParseWholeNumber(rest.substr(0, rest.find(',')));
    }
    return prize;
}

bool KnownEffect(int id)
{
    return id >= 0 && id < OfferUtility::kBallEffectTypeCount;
}

// A count or amount a prize gives; a negative one is refused with an error line.
bool NotNegative(double amount, const RewardData& reward)
{
    // Zero passes, so a value that could not be read, which parses as 0, is not reported here.
    if (amount < 0.0) {
        eng::LogError(kChannel,
                      "Reward " + KindText(reward.Key) + " with a negative amount refused: " + reward.Value);
        return false;
    }
    return true;
}

const Data::InnappHistoryData& History()
{
    return Core::Save::SaveDataContainer::Instance().GetData<Data::InnappHistoryData>();
}

}  // namespace

// Reads the whole text or nothing: " +12 " gives 12 and "-1" gives -1, while "12a", an empty text
// and a number too large for int give 0. Callers cannot tell such a 0 from a real one.
int OfferUtility::ParseWholeNumber(std::string_view text)
{
    text = Trim(text);
    // from_chars does not accept a leading plus, so it is removed by hand. The check after it
    // stops "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return 0;
        }
    }
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must have reached the end of the text, or digits followed by other
    // characters would count as a number.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) {
        return 0;
    }
    return value;
}

// Like ParseWholeNumber, but with fractions: "2.5" gives 2.5. The fixed format leaves out
// exponents, so "1e5" stops at the letter and gives 0.
double OfferUtility::ParseCoins(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars also reads words such as "inf" and "nan" as numbers; the isfinite test turns
    // those into 0.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

// Gives one prize at once. A refused prize changes nothing and is not reported to the caller; what
// the player can receive depends on the kind, the value and whether the matching record is there.
void OfferUtility::ApplyReward(const RewardData& reward, std::string_view source,
                               Analytics::SoftIncomeType type)
{
    using Record = Data::DataModule::Record;
    switch (reward.Key) {
        case OfferRewardType::Coins: {
            const double amount = ParseCoins(reward.Value);
            if (Data() != nullptr && NotNegative(amount, reward)) {
                Data()->PlayerData().AddSoftCurrency(amount, type);
            }
            return;
        }
        case OfferRewardType::Hard: {
            const int amount = ParseWholeNumber(reward.Value);
            if (Data() != nullptr && NotNegative(amount, reward)) {
                Data()->PlayerData().AddHardCurrency(amount, source);
            }
            return;
        }
        case OfferRewardType::GameplayPlants:
        case OfferRewardType::BoosterPlants: {
            const int count = ParseWholeNumber(reward.Value);
            // Checked before the record is looked up, so a negative count produces just the one
            // error line.
            if (!NotNegative(count, reward)) {
                return;
            }
            if (auto* plants = SinkOf<IPlantRewards>(Record::PlantsFromGameplayData, reward)) {
                if (reward.Key == OfferRewardType::GameplayPlants) {
                    plants->GiveGameplayPlants(count);
                } else {
                    plants->GiveBoosterPlants(count);
                }
            }
            return;
        }
        case OfferRewardType::Ball: {
            auto* balls = SinkOf<IBallSkinRewards>(Record::BallsData, reward);
            if (balls == nullptr) {
                return;
            }
            int id = ParseWholeNumber(reward.Value);
            // A negative id asks for a random ball that is not open yet. If the answer is negative
            // too, the prize ends here with nothing given and no error line.
            if (id < 0) {
                id = balls->RandomUnopenedBall();
                if (id < 0) {
                    return;
                }
            }
            balls->OpenBall(id);
            return;
        }
        case OfferRewardType::Pin: {
            auto* pins = SinkOf<IPinSkinRewards>(Record::PinsData, reward);
            if (pins == nullptr) {
                return;
            }
            int id = ParseWholeNumber(reward.Value);
            // The same rule as for balls: a negative id means a random pin, and a negative answer
            // means there is none to give.
            if (id < 0) {
                id = pins->RandomUnopenedPin();
                if (id < 0) {
                    return;
                }
            }
            pins->UnlockPin(id);
            return;
        }
        case OfferRewardType::BallEffect: {
            auto* effects = SinkOf<IBallEffectRewards>(Record::BallEffectsData, reward);
            if (effects == nullptr) {
                return;
            }
            EffectPrize prize = ReadEffect(reward.Value);
            if (!NotNegative(prize.minutes, reward)) {
                return;
            }
            if (prize.id < 0) {
                prize.id = effects->RandomEffect();
            }
            // Comes after the random choice, so it covers both a drawn effect and an id from the
            // settings that is too high.
            if (!KnownEffect(prize.id)) {
                eng::LogError(kChannel, "Reward BallEffect with an unknown effect refused: " + reward.Value);
                return;
            }
            effects->AddEffect(prize.id, prize.minutes);
            return;
        }
    }
    // Each case above returns, so only a key outside the known kinds gets here.
    eng::LogError(kChannel, "Not known reward key: " + KindText(reward.Key));
}

// Prizes are applied one by one in order, and a refused one does not hold up those after it.
void OfferUtility::ApplyRewards(std::span<const RewardData> rewards, std::string_view source,
                                Analytics::SoftIncomeType type)
{
    for (const RewardData& reward : rewards) {
        ApplyReward(reward, source, type);
    }
}

// Keeps the order and passes definite prizes through unchanged, but the result can be shorter than
// the input because random prizes that cannot be settled are left out. For example, Ball "-1"
// becomes Ball "7" when NextOpenByReward returns 7.
std::vector<RewardData> OfferUtility::VerifyRewards(std::span<const RewardData> rewards)
{
    using Record = Data::DataModule::Record;
    std::vector<RewardData> verified;
    verified.reserve(rewards.size());
    for (const RewardData& reward : rewards) {
        switch (reward.Key) {
            case OfferRewardType::Ball:
                if (ParseWholeNumber(reward.Value) < 0) {
                    auto* balls =
                        Data() != nullptr ? Data()->GetAs<IBallSkinRewards>(Record::BallsData) : nullptr;
                    const int next = balls != nullptr ? balls->NextOpenByReward() : 0;
                    // Ids below 1 mean no ball here, which also covers the 0 used when the record
                    // is missing. Pins differ: theirs count from 0 and -1 stands for none.
                    if (next >= 1) {
                        verified.push_back({OfferRewardType::Ball, std::to_string(next)});
                    }
                    // The prize has been dealt with, so the continue skips the push_back after the
                    // switch, which would add the unsettled one as well.
                    continue;
                }
                break;
            case OfferRewardType::Pin:
                if (ParseWholeNumber(reward.Value) < 0) {
                    auto* pins =
                        Data() != nullptr ? Data()->GetAs<IPinSkinRewards>(Record::PinsData) : nullptr;
                    const int pin = pins != nullptr ? pins->RandomUnopenedPin() : -1;
                    if (pin >= 0) {
                        verified.push_back({OfferRewardType::Pin, std::to_string(pin)});
                    }
                    continue;
                }
                break;
            case OfferRewardType::BallEffect: {
                EffectPrize prize = ReadEffect(reward.Value);
                if (prize.id < 0) {
                    auto* effects = Data() != nullptr
                                        ? Data()->GetAs<IBallEffectRewards>(Record::BallEffectsData)
                                        : nullptr;
                    prize.id = effects != nullptr ? effects->RandomEffect() : -1;
                }
                if (KnownEffect(prize.id) && prize.minutes >= 0) {
                    // Written out in full even if the minutes were left out: with 30 configured,
                    // "2" becomes "2,30", and a later change of the setting no longer affects this
                    // prize.
                    verified.push_back({OfferRewardType::BallEffect,
                                        std::to_string(prize.id) + "," + std::to_string(prize.minutes)});
                } else {
                    eng::LogError(kChannel,
                                  "Reward BallEffect " + reward.Value + " dropped: no such effect to give");
                }
                continue;
            }
            default:
                break;
        }
        verified.push_back(reward);
    }
    return verified;
}

bool OfferUtility::UnlockRuleCheck(const UnlockData& rule)
{
    return UnlockRuleCheck(rule, History());
}

bool OfferUtility::UnlockRuleCheck(const UnlockData& rule, const Data::InnappHistoryData& history)
{
    switch (rule.Key) {
        case UnlockKeyType::Level: {
            // Missing player data counts as level 0. A rule of "5" passes at level 5 and fails at
            // 4.
            const int level = Data() != nullptr ? Data()->PlayerData().UserLevel() : 0;
            return level >= ParseWholeNumber(rule.Value);
        }
        case UnlockKeyType::Payer:
            // Only the exact text "true" asks for a paying player; any other value, "false"
            // included, lets everybody pass.
            return rule.Value != "true" || history.IsPayer();
        case UnlockKeyType::InappID:
            // An empty id sets no condition; otherwise the product must appear in the purchase
            // history.
            return rule.Value.empty() || history.GetPurchaseData(rule.Value) != nullptr;
        case UnlockKeyType::MergeLevel:
            return true;
    }
    return true;
}

bool OfferUtility::UnlockOfferCheck(std::span<const UnlockData> unlockRules)
{
    return UnlockOfferCheck(unlockRules, History());
}

bool OfferUtility::UnlockOfferCheck(std::span<const UnlockData> unlockRules,
                                    const Data::InnappHistoryData& history)
{
    bool all = true;
    for (const UnlockData& rule : unlockRules) {
        // The check stands before the && so that each rule is evaluated even after one has failed.
        // An empty list passes.
        all = UnlockRuleCheck(rule, history) && all;
    }
    return all;
}

// The first entry with this product id wins. A missing config and an unknown product both give
// nullopt.
std::optional<TemporaryOfferSettings> OfferUtility::GetOfferSettings(std::string_view productId)
{
    auto config = TemporaryOfferConfig::FromCurrentConfig();
    if (!config) {
        return std::nullopt;
    }
    for (auto& offer : config->offerConfigs) {
        if (offer.ProductId == productId) {
            return std::move(offer);
        }
    }
    return std::nullopt;
}

std::optional<TemporaryOfferSettings> OfferUtility::GetNextAvailableOffer()
{
    const auto config = TemporaryOfferConfig::FromCurrentConfig();
    if (!config) {
        return std::nullopt;
    }
    return GetNextAvailableOffer(
        *config, Core::Save::SaveDataContainer::Instance().GetData<TemporaryOfferSaveData>(), History());
}

// Walks the offers from highest to lowest priority, starting behind the active one and wrapping
// round. With A, B, C in that order and B active, it tries C, then A, and returns the first that
// is not bought and whose rules pass. If neither fits, B itself is returned unless it has been
// bought.
std::optional<TemporaryOfferSettings> OfferUtility::GetNextAvailableOffer(
    const TemporaryOfferConfig& config, const TemporaryOfferSaveData& save,
    const Data::InnappHistoryData& history)
{
    if (config.offerConfigs.empty()) {
        return std::nullopt;
    }
    auto offers = config.offerConfigs;
    // Sorts a copy and leaves the config alone. The stable sort keeps offers of equal priority in
    // their configured order, so the rotation is the same at each call.
    std::stable_sort(offers.begin(), offers.end(),
                     [](const TemporaryOfferSettings& a, const TemporaryOfferSettings& b) {
                         return a.Priority > b.Priority;
                     });
    const auto current = std::find_if(offers.begin(), offers.end(), [&](const TemporaryOfferSettings& offer) {
        return offer.ProductId == save.ActiveOfferId();
    });
    const bool hasCurrent = current != offers.end();
    // If the saved id matches no offer, the walk begins at the highest priority and no offer is
    // skipped as the current one.
    const std::size_t start = hasCurrent ? static_cast<std::size_t>(current - offers.begin()) : 0;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const std::size_t index = (start + i) % offers.size();
        const auto& offer = offers[index];
        if ((hasCurrent && index == start) || save.PurchaseCheck(offer.ProductId)) {
            continue;
        }
        if (UnlockOfferCheck(offer.UnlockRules, history)) {
            return offer;
        }
    }
    // The active offer stays available on the strength of not being bought; its unlock rules are
    // not checked again.
    if (hasCurrent && !save.PurchaseCheck(current->ProductId)) {
        return *current;
    }
    return std::nullopt;
}

}  // namespace Game::Offers
