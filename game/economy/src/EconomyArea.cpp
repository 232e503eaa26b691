/*
 * Plugs the economy features into the rest of the game by handing over factories and callbacks:
 * saved-data records, gameplay screens and the checks used by the level-end queue. Register
 * creates no record or screen itself, so it has to run before those are requested.
 */
#include "game/economy/EconomyArea.h"

#include "game/core/GameAreas.h"
#include "game/economy/FreeCoins.h"
#include "game/economy/HardShopData.h"
#include "game/economy/HardShopLayout.h"
#include "game/economy/LevelShopLayout.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/NoAdsWindow.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/RewardedLayoutsQueue.h"
#include "game/menus/SettingsLayout.h"

#include <memory>

namespace Game::Offers {

void EconomyArea::Register(Core::Startup::GameAreas& areas)
{
    using Record = Data::DataModule::Record;
    areas.SetRecord(Record::HardShopData,
                    [](const Data::DataModule&) { return std::make_unique<HardShopData>(); });
    // The listener is attached inside the factory, so each record made here reports its changes.
    // The bool is ignored, which means that a change to either value sends the signal.
    areas.SetRecord(Record::NoAdsData, [](const Data::DataModule&) {
        auto record = std::make_unique<Data::NoAdsData>();
        // The settings popup hides its no-ads row as soon as no-ads is bought.
        record->changed.Subscribe([](bool) { MainMenu::NoAdsState::Changed().Send(); });
        return record;
    });
    areas.SetRecord(Record::NoAdsWithRewardsData,
                    [](const Data::DataModule&) { return std::make_unique<Data::NoAdsWithRewardsData>(); });
    areas.SetRecord(Record::WhileAwayData,
                    [](const Data::DataModule&) { return std::make_unique<Data::WhileAwayData>(); });
    // The gameplay scene's shop and offer screens, and when the level-end queue shows them.
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(LevelShopLayout::kLayoutName),
        [](eng::SceneObject& container) { LevelShopLayout::Create(container); });
    // Makers are stored under the layout's own name constant, so a screen must be requested by
    // that same name to reach its Create.
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(NoAdsQuestionLayout::kLayoutName),
        [](eng::SceneObject& container) { NoAdsQuestionLayout::Create(container); });
    MainMenu::GameplayScreenMakers::Current().Set(
        std::string(NoAdsWithRewardsLayout::kLayoutName),
        [](eng::SceneObject& container) { NoAdsWithRewardsLayout::Create(container); });
    // Wrapped in a lambda so the condition is worked out whenever the queue asks, not fixed at
    // registration.
    GameProcess::RewardedLayoutsQueue::CurrentTests().needShowLevelShop = [] { return LevelShopDue(); };
    GameProcess::RewardedLayoutsQueue::CurrentTests().shouldShowNoAdsQuestion = [] {
        return ShouldShowNoAdsQuestion();
    };
    Greenhouse::Menu::RegisterShopScreens();
}

}  // namespace Game::Offers
