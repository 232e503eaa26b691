/*
 * Decides when the lucky box is offered, draws its gift and turns that gift into a payment. The
 * data record keeps two saved numbers: the position in the fixed opening gifts and the level at
 * which the box last showed. The generator reads and advances the first, then moves on to a
 * weighted draw, and swaps a skin it cannot supply for coins. Drawing and paying are separate
 * steps, so the caller must hand the drawn gift to Grant.
 */
#include "game/events/BonusChestData.h"

#include "game/core/ConfigUtils.h"
#include "game/core/SaveModule.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Game::Data {

using Core::Save::SaveModule;

void BonusChestData::LoadData()
{
    SaveModule::SaveInt("BonusChestGiftIndex", 0, false);
    SaveModule::SaveInt("BonusChestLastSeen", 0, false);
    // A negative saved index would pass the size check in GenerateGift and then be used as a list
    // position, so it is raised to 0.
    m_giftIndex = std::max(0, SaveModule::GetInt("BonusChestGiftIndex"));
    m_lastSeen = SaveModule::GetInt("BonusChestLastSeen");
}

void BonusChestData::SetGiftIndex(int index)
{
    m_giftIndex = index;
    SaveModule::SaveInt("BonusChestGiftIndex", index, true);
}

void BonusChestData::SetLastSeen(int level)
{
    m_lastSeen = level;
    SaveModule::SaveInt("BonusChestLastSeen", level, true);
}

// The level equal to the last one seen is refused, so a box just shown does not come back on the
// same level. Otherwise the interval config decides from both levels.
bool BonusChestData::NeedShowBonusChest(bool normalLevel, int userLevel, const LuckyBoxConfig& config) const
{
    if (!normalLevel || userLevel == m_lastSeen) {
        return false;
    }
    return Config::ConfigUtils::IsTargetLevelIndexReachedOrExceededForIntervalConfig(config.firstLevels,
                                                                                     userLevel, m_lastSeen);
}

ChestGiftGenerator::ChestGiftGenerator(const LuckyBoxConfig& config, ChestGiftSources sources)
    : m_config(config), m_sources(std::move(sources))
{
}

// Walks the running sum of the weights until it reaches r. Weights 10, 30 and 60 with r = 35 give
// sums 10 and 40, so index 1 wins. An r above the whole sum gives 0, and so does an empty list,
// which the caller must rule out before indexing.
std::size_t ChestGiftGenerator::PickWeighted(const std::vector<ChestGift>& gifts, float r)
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < gifts.size(); ++i) {
        sum += gifts[i].gainPercent;
        if (r <= sum) {
            return i;
        }
    }
    return 0;
}

ChestGiftData ChestGiftGenerator::GenerateGift(BonusChestData& data, eng::RandomGenerator& random) const
{
    // Opening gifts go out in list order. With three of them and a saved index of 2, the third is
    // given and 3 is saved; the next call reaches the weighted draw.
    if (data.GiftIndex() < static_cast<int>(m_config.firstGifts.size())) {
        const ChestGift& gift = m_config.firstGifts[static_cast<std::size_t>(data.GiftIndex())];
        data.SetGiftIndex(data.GiftIndex() + 1);
        return FormGiftData(gift, random);
    }
    if (m_config.gifts.empty()) {
        return ReplacementGift();
    }
    // The draw spans the actual sum of the weights, so they need not add up to 100.
    float total = 0.0f;
    for (const ChestGift& gift : m_config.gifts) {
        total += gift.gainPercent;
    }
    return FormGiftData(m_config.gifts[PickWeighted(m_config.gifts, random.Range(0.0f, total))], random);
}

ChestGiftData ChestGiftGenerator::ReplacementGift() const
{
    return {ChestGiftType::GIFT_INCOME, 30.0 * static_cast<double>(m_config.coinsLevelRewardMultiplier), -1};
}

ChestGiftData ChestGiftGenerator::FormGiftData(const ChestGift& gift, eng::RandomGenerator& random) const
{
    switch (gift.giftType) {
        case ChestGiftType::GIFT_INCOME:
            return {ChestGiftType::GIFT_INCOME, gift.incomeAmount, -1};
        case ChestGiftType::GIFT_PLANT:
            return {ChestGiftType::GIFT_PLANT, -1.0, -1};
        case ChestGiftType::GIFT_PIN:
        case ChestGiftType::GIFT_BALL: {
            const auto& source =
                gift.giftType == ChestGiftType::GIFT_PIN ? m_sources.lockedPin : m_sources.lockedBall;
            // A missing source and a source with nothing left to unlock both end as a negative id,
            // which becomes the coin replacement.
            const int id = source ? source(gift.id) : -1;
            if (id < 0) {
                return ReplacementGift();
            }
            return {gift.giftType, -1.0, id};
        }
        case ChestGiftType::GIFT_HARD:
            return {ChestGiftType::GIFT_HARD, std::trunc(gift.incomeAmount), -1};
        case ChestGiftType::GIFT_BALLEFFECT: {
            // A negative configured id asks for a random effect; the floor of 1 keeps the range
            // from being empty when no effects are counted.
            const int id = gift.id >= 0 ? gift.id : random.Range(0, std::max(1, m_sources.ballEffectCount));
            return {ChestGiftType::GIFT_BALLEFFECT, std::trunc(gift.incomeAmount), id};
        }
    }
    eng::LogError("events", "Unknown gift type: " + std::to_string(static_cast<int>(gift.giftType)));
    return ReplacementGift();
}

void ChestGiftGenerator::Grant(const ChestGiftData& gift, const RewardApplier& apply)
{
    if (!apply) {
        return;
    }
    // Rewards carry whole numbers as text: 45.7 becomes "45", and a negative amount becomes "0".
    const auto amount = [](double value) {
        return std::to_string(static_cast<long long>(std::max(0.0, value)));
    };
    switch (gift.giftType) {
        case ChestGiftType::GIFT_INCOME:
            apply({{Offers::OfferRewardType::Coins, amount(gift.incomeAmount)}}, "LUCKY_BOX",
                  Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
            break;
        case ChestGiftType::GIFT_HARD:
            apply({{Offers::OfferRewardType::Hard, amount(gift.incomeAmount)}}, "LUCKY_BOX",
                  Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
            break;
        case ChestGiftType::GIFT_PLANT:
            apply({{Offers::OfferRewardType::GameplayPlants, "1"}}, "LUCKY_BOX",
                  Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
            break;
        case ChestGiftType::GIFT_PIN:
            apply({{Offers::OfferRewardType::Pin, std::to_string(gift.id)}}, "LUCKY_BOX",
                  Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
            break;
        case ChestGiftType::GIFT_BALL:
            apply({{Offers::OfferRewardType::Ball, std::to_string(gift.id)}}, "LUCKY_BOX",
                  Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
            break;
        case ChestGiftType::GIFT_BALLEFFECT:
            apply({{Offers::OfferRewardType::BallEffect,
                    std::to_string(gift.id) + "," + amount(gift.incomeAmount)}},
                  "LUCKY_BOX", Analytics::SoftIncomeType::INCOME_LUCKY_BOX);
            break;
    }
}

}  // namespace Game::Data
