/*
 * Plugs the events into the game: it installs the factories for the events' records, the makers of
 * their screens, and the questions the level-end queue asks to decide what to show next. Factories
 * that need the configuration read it when they run, not at registration, and each record gets a
 * copy of the same reward applier. The queue's questions look their record up through the data
 * module when asked, and answer as if the event were absent when the module or record is missing.
 */
#include "game/events/EventsArea.h"

#include "game/economy/OfferUtility.h"

#include "game/events/BonusChestData.h"
#include "game/events/BonusChestLayout.h"
#include "game/events/ChestKeysData.h"
#include "game/events/ChestsLayout.h"
#include "game/events/DailyBonusData.h"
#include "game/events/DailyBonusScreens.h"
#include "game/events/DailyChallengeData.h"
#include "game/events/DailyChallengeScreens.h"
#include "game/events/GiftBox.h"
#include "game/events/LeaderboardData.h"
#include "game/events/LeaderboardScreens.h"
#include "game/events/WinStreakData.h"
#include "game/events/WinStreakLayout.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/level/MapTools.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include <memory>

namespace Game::Data {

using Record = DataModule::Record;

// Forwards to OfferUtility; Register falls back to this when the caller passes an empty applier.
RewardApplier EventsArea::DefaultApplier()
{
    return [](const std::vector<Offers::RewardData>& rewards, std::string_view source,
              Analytics::SoftIncomeType incomeType) {
        Offers::OfferUtility::ApplyRewards(rewards, source, incomeType);
    };
}

void EventsArea::Register(Core::Startup::GameAreas& areas, RewardApplier applier)
{
    // The records keep the applier for as long as the areas keep their factories.
    auto pay = std::make_shared<RewardApplier>(applier ? std::move(applier) : DefaultApplier());
    // Wraps the address of the profile in a function, so a record that asks for the level gets the
    // current one, not the one at its creation. The function holds a bare pointer: the module's
    // player data must outlive each record built with it.
    const auto userLevelOf = [](const DataModule& module) {
        const Data::PlayerData* profile = &module.PlayerData();
        return [profile] { return profile->UserLevel(); };
    };
    areas.SetRecord(Record::DailyChallengeData, [userLevelOf, pay](const DataModule& module) {
        auto record = std::make_unique<DailyChallengeData>(
            DailyChallengeConfig::From(Config::LumenoConfig::Current()), userLevelOf(module));
        // Filled in after the constructor has run, so a record cannot pay anything while it is
        // being built.
        record->pay = *pay;
        return record;
    });
    areas.SetRecord(Record::DailyBonusData, [userLevelOf, pay](const DataModule& module) {
        auto record = std::make_unique<DailyBonusData>(
            DailyBonusConfig::From(Config::LumenoConfig::Current()), userLevelOf(module));
        record->pay = *pay;
        return record;
    });
    areas.SetRecord(Record::WinStreakData, [userLevelOf, pay](const DataModule& module) {
        // The last argument is a question the record can ask later, not a value fixed here. It
        // answers yes for a Normal level that was not skipped.
        auto record = std::make_unique<WinStreakData>(
            WinStreakConfig::From(Config::LumenoConfig::Current()), userLevelOf(module), [] {
                // The running level as the level flow reports it.
                return MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Normal &&
                       !Map::MapTools::Skipped;
            });
        record->pay = *pay;
        return record;
    });
    areas.SetRecord(Record::LeaderData, [pay](const DataModule&) {
        auto record =
            std::make_unique<LeaderboardData>(LeaderboardConfigData::From(Config::LumenoConfig::Current()));
        record->pay = *pay;
        return record;
    });
    // The calendar, its chest screen, the HUD's calendar button and the challenge win panel.
    RegisterDailyChallengeScreens();
    // The daily bonus screen and its button in the greenhouse.
    RegisterDailyBonusScreens();
    // The leaderboard's intro, board and results, and its HUD button.
    RegisterLeaderboardScreens();
    // The gift box on the greenhouse grid and its reward screen.
    RegisterGiftBox(*pay);
    // The screens in the gameplay scene and the level-end queue's question.
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(WinStreakLayout::kLayoutName),
        [](eng::SceneObject& container) { WinStreakLayout::Create(container); });
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(BonusChestLayout::kLayoutName),
        [](eng::SceneObject& container) { BonusChestLayout::Create(container); });
    // Level type, user level and lucky box settings are read each time the question is asked, so
    // the answer follows the level just played. Without a data module or a chest record it is no.
    GameProcess::RewardedLayoutsQueue::CurrentTests().needShowBonusChest = [] {
        const DataModule* data = Core::Modules::DataModule();
        const BonusChestData* chest =
            data != nullptr ? data->GetAs<BonusChestData>(Record::BonusChestData) : nullptr;
        return chest != nullptr &&
               chest->NeedShowBonusChest(
                   MainMenu::LevelFlow::CurrentLevelType() == MainMenu::LevelType::Normal,
                   data->PlayerData().UserLevel(), LuckyBoxConfig::From(Config::LumenoConfig::Current()));
    };
    GameProcess::RewardedLayoutsQueue::CurrentTests().shouldShowWinStreak = [] {
        const DataModule* data = Core::Modules::DataModule();
        // A missing record counts as no window to show.
        WinStreakData* streak = data != nullptr ? data->GetAs<WinStreakData>(Record::WinStreakData) : nullptr;
        return streak != nullptr && streak->ShouldShowWinStreakWindow();
    };
    areas.SetRecord(Record::ChestKeysData, [userLevelOf, pay](const DataModule& module) {
        // This record is built without arguments, so its level source is assigned like the applier
        // instead of being passed to the constructor.
        auto record = std::make_unique<ChestKeysData>();
        record->currentUserLevel = userLevelOf(module);
        record->pay = *pay;
        return record;
    });
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(ChestsLayout::kLayoutName),
        [](eng::SceneObject& container) { ChestsLayout::Create(container); });
    // The chest room follows a level that leaves three keys in hand.
    GameProcess::RewardedLayoutsQueue::CurrentTests().chestKeysCount = [] {
        const DataModule* data = Core::Modules::DataModule();
        const ChestKeysData* keys =
            data != nullptr ? data->GetAs<ChestKeysData>(Record::ChestKeysData) : nullptr;
        // A missing record reports zero keys, short of the three that lead to the chest room.
        return keys != nullptr ? keys->ChestKeysCount() : 0;
    };
    areas.SetRecord(Record::BonusChestData, [pay](const DataModule&) {
        auto record = std::make_unique<BonusChestData>();
        record->pay = *pay;
        return record;
    });
}

}  // namespace Game::Data
