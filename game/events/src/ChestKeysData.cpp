/*
 * Keeps the player's chest keys and works out what the chests of one gift room visit contain. The
 * key record clamps its counts on load and on change, and saves changes at once. A visit is a
 * separate object that lives for one showing of the room: it fixes the place of its super prize
 * when built and then hands out gifts in opening order, whichever chest is tapped. It neither
 * spends keys nor pays, so the caller must do both.
 */
#include "game/events/ChestKeysData.h"

#include "game/core/GlobalManager.h"
#include "game/core/LayoutNames.h"
#include "game/core/SaveModule.h"
#include "game/menus/GameplayScreens.h"

#include <algorithm>
#include <cmath>

namespace Game::Data {

using Core::Save::SaveModule;

namespace {
constexpr const char* kCountKey = "ChestKeysCount";
constexpr const char* kSeenKey = "ChestsSeen";
constexpr const char* kLastLevelKey = "LastLevelChestKey";
}  // namespace

void ChestKeysData::LoadData()
{
    SaveModule::SaveInt(kSeenKey, 0, false);
    SaveModule::SaveInt(kCountKey, 0, false);
    m_chestsSeen = std::max(0, SaveModule::GetInt(kSeenKey));
    m_chestKeysCount = std::clamp(SaveModule::GetInt(kCountKey), 0, kMaxKeys);
}

void ChestKeysData::SetChestKeysCount(int count)
{
    m_chestKeysCount = std::clamp(count, 0, kMaxKeys);
    SaveModule::SaveInt(kCountKey, m_chestKeysCount, true);
}

void ChestKeysData::SetChestsSeen(int count)
{
    m_chestsSeen = std::max(0, count);
    SaveModule::SaveInt(kSeenKey, m_chestsSeen, true);
}

// Gives -1 when no key has been recorded yet, which keeps that case apart from level 0.
int ChestKeysData::LastLevelChestKey() const
{
    return SaveModule::HasKey(kLastLevelKey) ? SaveModule::GetInt(kLastLevelKey) : -1;
}

// At the key limit the count stays put, but the level is still recorded.
void ChestKeysData::AddKey(int userLevel)
{
    SetChestKeysCount(m_chestKeysCount + 1);
    SaveModule::SaveInt(kLastLevelKey, userLevel, true);
    // The count and the level reach the disk together.
    SaveModule::ForceFlushChanges();
}

// The key is counted and flushed before the HUD is looked for, so an empty result means there is
// no HUD to show it on, not that the key was lost.
std::optional<glm::vec3> ChestKeysData::CollectKey()
{
    AddKey(currentUserLevel ? currentUserLevel() : 0);
    using Core::GlobalManager::GlobalManager;
    if (!GlobalManager::HasModule<MainMenu::MainMenuModule>()) {
        return std::nullopt;
    }
    auto* hud = dynamic_cast<MainMenu::MainMenuLayout*>(
        GlobalManager::GetModule<MainMenu::MainMenuModule>()->GetLayout(
            Core::Menu::LayoutNames::MAIN_MENU_LAYOUT));
    if (hud == nullptr) {
        return std::nullopt;
    }
    return hud->AddKey();
}

// The super prize phase is 2 or 3, because Range leaves out its upper end, as the list picks below
// also rely on. The first three chests opened therefore never hold it.
ChestRoomVisit::ChestRoomVisit(ChestRoomRewardsConfig config, int chestsSeen, int ballToUnlock,
                               eng::RandomGenerator& random)
    : m_config(std::move(config)),
      m_chestsSeen(chestsSeen),
      m_ballToUnlock(ballToUnlock),
      m_random(random),
      m_superPrizePhase(random.Range(2, 4))
{
}

std::optional<ChestRoomVisit::Gift> ChestRoomVisit::OpenChest()
{
    if (m_openedChests >= kChests) {
        return std::nullopt;
    }
    // Taken before the increment: counts 0 to 2 give phase 1 and 3 to 5 give phase 2. The super
    // prize thus falls on the fourth chest opened for phase 2, or the seventh for phase 3.
    const int phase = m_openedChests / 3 + 1;
    ++m_openedChests;
    Gift gift;
    if (!m_superGiftGenerated && phase == m_superPrizePhase) {
        m_superGiftGenerated = true;
        gift.superPrize = true;
        // A ball still to be unlocked takes the super prize; otherwise it is a larger-table
        // currency gift.
        if (m_ballToUnlock >= 0) {
            gift.giftType = GiftType::GIFT_BALL;
            gift.ballType = m_ballToUnlock;
            m_ballPrizeOpened = true;
            return gift;
        }
        gift.gemsAmount = GenerateGemsGift(true);
        return gift;
    }
    gift.gemsAmount = GenerateGemsGift(false);
    return gift;
}

// Super and common prizes multiply the level base by a random pick and round up: a base of 30 and
// a pick of 1.25 would give 37.5, paid as 38. Early visits use their own lists, whose values are
// final amounts and skip the base. An empty table gives 0.
double ChestRoomVisit::GenerateGemsGift(bool superPrize)
{
    // Needs a non-empty list, which each caller below checks first.
    const auto pick = [this](const auto& values) {
        return values[static_cast<std::size_t>(m_random.Range(0, static_cast<int>(values.size())))];
    };
    if (superPrize) {
        return m_config.superPrizes.empty()
                   ? 0.0
                   : std::ceil(kSoftLevelRewardBase * static_cast<double>(pick(m_config.superPrizes)));
    }
    // The visit number selects the list, so m_chestsSeen = 1 uses the second one. Past the last
    // list, or when the chosen one is empty, the common table applies.
    if (m_chestsSeen >= 0 && m_chestsSeen < static_cast<int>(m_config.softCurrencyFirstPrizes.size())) {
        const auto& values = m_config.softCurrencyFirstPrizes[static_cast<std::size_t>(m_chestsSeen)];
        if (!values.empty()) {
            return std::ceil(static_cast<double>(pick(values)));
        }
    }
    return m_config.commonPrizes.empty()
               ? 0.0
               : std::ceil(kSoftLevelRewardBase * static_cast<double>(pick(m_config.commonPrizes)));
}

}  // namespace Game::Data
