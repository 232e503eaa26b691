/*
 * Fills the gameplay and greenhouse debug panels with controls and carries out what those controls
 * do to the running game. Init records the live panel in a handle and builds its menus once; the
 * static calls that set a text line or ask whether the panel is open go through that handle. The
 * actions look up modules, records and the player profile at the moment of the press and do
 * nothing, often with a log line, when one is absent. Typed numbers pass through ParseWholeNumber
 * before they are used. Menus common to both panels are built by the shared helpers.
 */
#include "game/debug/DebugPanels.h"

#include "game/debug/DebugOverlays.h"
#include "game/debug/HandLayout.h"

#include "game/core/CoreLoopModule.h"
#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SaveModule.h"
#include "game/core/SaveStrings.h"
#include "game/core/SoftIncomeType.h"
#include "game/core/StartupHooks.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/BallsData.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/PinsData.h"
#include "game/events/LeaderboardData.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/level/BonusLevels.h"
#include "game/level/LevelTools.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallColorsController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/MapToolsBallTypes.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/SettingsLayout.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeBoard.h"
#include "game/merge/PlantTypes.h"
#include "game/merge/PlantsData.h"
#include "game/merge/PlantsFromGameplayData.h"
#include "game/rooms/PuzzleCollectionData.h"
#include "game/sdk/Lumeno.h"
#include "game/sdk/NotificationsModule.h"

#include "eng/app/AppEvents.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Game::Debug {

namespace {

constexpr const char* kChannel = "debug";
// The stored switch of the riddle pages' free restart (1 on, 0 off).
constexpr std::string_view kRiddleFreeRestartKey = "RiddleFreeRestart";

using Events::GameplayEvents::GameplayEvents;
using Mechanisms::BallObject;

eng::Handle<GameDebugPanelInitializer>& LiveGamePanel()
{
    // Set by Init and cleared by OnDestroy. Being a handle, it gives null when there is no live
    // panel, and callers must test for that.
    static eng::Handle<GameDebugPanelInitializer> panel;
    return panel;
}

eng::Handle<GalleryDebugPanelInitializer>& LiveGalleryPanel()
{
    static eng::Handle<GalleryDebugPanelInitializer> panel;
    return panel;
}

Data::PlayerData* Profile()
{
    // Null while there is no data module. Callers ask again at each press instead of keeping the
    // pointer.
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

void StartInput()
{
    if (Core::VirtualInput::InputModule* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// The level's balls that still exist.
std::vector<BallObject*> LevelBalls()
{
    std::vector<BallObject*> balls;
    // Entries whose ball is gone give null and are left out. The raw pointers returned are meant
    // for immediate use; code that destroys or splits balls should hold handles or ask again.
    for (const eng::Handle<BallObject>& handle : Map::MapTools::GetBalls()) {
        if (BallObject* ball = handle.Get()) {
            balls.push_back(ball);
        }
    }
    return balls;
}

// Sets the player's level and builds the preload queue again from it.
void JumpToLevel(int userLevel)
{
    Data::PlayerData* profile = Profile();
    if (profile == nullptr) {
        eng::LogWarning(kChannel, "no player profile: the level stays as it is");
        return;
    }
    // The order matters: the level is set first because the preload queue is built from it, and
    // the reload event goes last, once both are in place. The value is the stored level, which is
    // one less than the number typed in "Go to level".
    profile->SetUserLevel(userLevel);
    if (BackgroundLoader::BackgroundLoaderModule* loader = Core::Modules::BackgroundLoaderModule()) {
        loader->ForceReloadLevelsDebug();
    }
    Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
}

// The data module's record of that kind as its feature's class, or null
// (with a log line naming the action) while the feature is not installed.
template <class T>
T* RecordFor(Data::DataModule::Record record, std::string_view action)
{
    Data::DataModule* data = Core::Modules::DataModule();
    T* found = data != nullptr ? data->GetAs<T>(record) : nullptr;
    if (found == nullptr) {
        eng::LogWarning(kChannel, eng::Str(action, ": its record is not there; nothing changes"));
    }
    return found;
}

MainMenu::MainMenuModule* MenuModule()
{
    using Core::GlobalManager::GlobalManager;
    // The module is fetched only after HasModule confirms it, so callers get null while no menu
    // module is registered.
    return GlobalManager::HasModule<MainMenu::MainMenuModule>()
               ? GlobalManager::GetModule<MainMenu::MainMenuModule>()
               : nullptr;
}

}  // namespace

// Accepts a whole number only when the entire text is one. "+5" gives 5 and "-3" gives -3, while
// "12a", " 7", an empty text and a lone "+" give nothing. A number too large for int is refused
// too, not cut down.
std::optional<int> ParseWholeNumber(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::string_view digits = text;
    // from_chars accepts a leading minus but no plus, so the plus is taken off here.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value);
    // Stopping short of the end means trailing characters, as in "12a", where parsing halts at the
    // "a".
    if (error != std::errc() || at != end || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

// --- shared menus -------------------------------------------------------------

void CommonDebugMenus::AddStatusTexts(DebugPanelView& panel)
{
    // Both lines are filled in once, when the panel is built. The version comes from a hook that
    // may be unset; the line is then left blank after its key.
    const auto& version = Core::Startup::StartupHooks::Current().configVersion;
    panel.SetDebugText("Config version", version ? version() : std::string());
    panel.SetDebugText("No ads status", MainMenu::NoAdsState::Purchased() ? "True" : "False");
}

// Adds the "Game data" submenu that both panels share. Its actions capture nothing, so they do not
// depend on which panel they were pressed in or on whether that panel still exists.
void CommonDebugMenus::CreateGameDataMenu(DebugPanelView& panel)
{
    DebugPanelView& menu = panel.AddSubMenu("Game data");
    menu.AddButton("+10k coins", [] {
        if (Data::PlayerData* profile = Profile()) {
            profile->AddSoftCurrency(kSoftGrant, Analytics::SoftIncomeType::INCOME_DEBUG);
        }
    });
    menu.AddButton("+100 gems", [] {
        if (Data::PlayerData* profile = Profile()) {
            profile->AddHardCurrency(kHardGrant, {});
        }
    });
    menu.AddInput(
        "Set coins amount",
        [](const std::string& text) {
            const std::optional<int> amount = ParseWholeNumber(text);
            Data::PlayerData* profile = Profile();
            if (!amount || profile == nullptr) {
                return;
            }
            // The record is changed by a difference, not set: with 1200 coins held, typing 500
            // adds -700. The subtraction is done in double, so a large balance cannot overflow an
            // int.
            profile->AddSoftCurrency(static_cast<double>(*amount) - profile->SoftCurrency(),
                                     Analytics::SoftIncomeType::INCOME_DEBUG);
        },
        "Coins amount", InputContentType::IntegerNumber);
    menu.AddButton("Unlock all balls", [] { UnlockAllBalls(); });
    menu.AddButton("Unlock all pins", [] { UnlockAllPins(); });
    menu.AddButton("Add Puzzle Piece", [] { AddPuzzlePiece(); });
    menu.AddButton("Add 50 stars leaderboard", [] { AddLeaderboardStars(kLeaderboardStars); });
    menu.AddButton("Notification in 1 minute", [] {
        using Core::GlobalManager::GlobalManager;
        if (GlobalManager::HasModule<Services::NotificationsModule>()) {
            // The delay of 1/60 is the label's one minute expressed in hours.
            GlobalManager::GetModule<Services::NotificationsModule>()->ScheduleNotification(
                "TEST", "Test notification", 1.0f / 60.0f, "", 0);
        }
    });
    menu.AddButton("Clear all data", [] {
        // Every stored setting goes; the game then closes (its records still
        // hold the old values in memory, so it must start afresh).
        eng::SettingsStore& store = eng::SettingsStore::Main();
        store.DeleteAll();
        // Flushed before the quit is announced, so that the deletion is written out without
        // relying on the shutdown.
        store.Flush();
        eng::LogWarning(kChannel,
                        "Clear all data: every stored setting is deleted (the other files of the data "
                        "folder stay); the game closes, start it again");
        eng::AppEvents::NotifyQuit();
    });
    menu.AddButton(std::string(kMediationDebuggerLabel), [] { Services::Lumeno::ShowMediationDebugger(); });
    menu.AddButton("Toggle NoAds", [] {
        // Through the no-ads record, so that the ads and the screens hear of it.
        Data::DataModule* data = Core::Modules::DataModule();
        auto* noAds =
            data != nullptr ? data->GetAs<Data::NoAdsData>(Data::DataModule::Record::NoAdsData) : nullptr;
        if (noAds == nullptr) {
            eng::LogWarning(kChannel, "Toggle NoAds: no no-ads record yet");
            return;
        }
        noAds->SetNoAdsPurchased(!noAds->NoAdsPurchased());
        // Written out at once, so the switch does not wait for a later save.
        Core::Save::SaveModule::ForceFlushChanges();
    });
}

void CommonDebugMenus::UnlockAllBalls()
{
    auto* balls = RecordFor<Skins::BallsData>(Data::DataModule::Record::BallsData, "Unlock all balls");
    if (balls == nullptr) {
        return;
    }
    // The full list of balls comes from the builder and the player's record only tells which are
    // open. Balls already open are skipped, so pressing twice opens nothing a second time.
    for (const Skins::BallData& ball : Skins::BallsDataBuilder::BuildData()) {
        if (!balls->IsBallOpened(ball.ballType)) {
            balls->OpenBall(ball.ballType);
        }
    }
}

void CommonDebugMenus::UnlockAllPins()
{
    auto* pins = RecordFor<Skins::PinsData>(Data::DataModule::Record::PinsData, "Unlock all pins");
    if (pins == nullptr) {
        return;
    }
    // Same scheme as for the balls, except that the check takes the pin's type while the unlock
    // takes its whole description.
    for (const Skins::PinData& pin : Skins::PinsDataBuilder::BuildPinsData()) {
        if (!pins->IsPinOpened(pin.pinType)) {
            pins->UnlockPin(pin);
        }
    }
}

void CommonDebugMenus::AddPuzzlePiece()
{
    auto* puzzles = RecordFor<Data::PuzzleCollectionData>(Data::DataModule::Record::PuzzleCollectionData,
                                                          "Add Puzzle Piece");
    if (puzzles == nullptr) {
        return;
    }
    // -1 (every picture finished) queues no puzzle screen.
    puzzles->puzzlePictureIdReceived = puzzles->GiveNewPuzzlePiece();
}

void CommonDebugMenus::AddLeaderboardStars(int stars)
{
    auto* board =
        RecordFor<Data::LeaderboardData>(Data::DataModule::Record::LeaderData, "Add 50 stars leaderboard");
    if (board == nullptr) {
        return;
    }
    const int score = board->UserScore();
    // The sum stops at the largest int instead of wrapping. With 50 stars, a score above max - 50
    // becomes max. Comparing before adding keeps the test itself from overflowing, which holds as
    // long as stars is not negative.
    board->SetUserScore(score > std::numeric_limits<int>::max() - stars ? std::numeric_limits<int>::max()
                                                                        : score + stars);
}

bool CommonDebugMenus::FrameRatePanelOn()
{
    // The frame rate panel is found through an object of this name in the main world. If the
    // object or its component is missing, the state reads as off and SetFrameRatePanelOn changes
    // nothing.
    const eng::SceneObject* app = eng::World::Main().Find("AppController");
    const FPSPanel* fps = app != nullptr ? app->GetComponent<FPSPanel>() : nullptr;
    return fps != nullptr && fps->enabled();
}

void CommonDebugMenus::SetFrameRatePanelOn(bool on)
{
    eng::SceneObject* app = eng::World::Main().Find("AppController");
    if (FPSPanel* fps = app != nullptr ? app->GetComponent<FPSPanel>() : nullptr) {
        fps->SetEnabled(on);
    }
}

void CommonDebugMenus::AddUiToggles(DebugPanelView& menu)
{
    // A toggle's starting state is a snapshot taken while the menu is built. It does not follow a
    // value that other code changes afterwards.
    menu.AddToggle("Helper Hand", CoreLoop::CoreLoopModule::UseHelperHand,
                   [](bool on) { GameDebugPanelInitializer::SetHelperHand(on); });
    menu.AddToggle("Show fps", FrameRatePanelOn(), [](bool on) { SetFrameRatePanelOn(on); });
}

void CommonDebugMenus::AddAdsAndOffersToggles(DebugPanelView& menu)
{
    using Core::Debug::DebugVariables;
    // These switches write plain variables directly; nothing in the toggles themselves saves them.
    menu.AddToggle("Disable ads", DebugVariables::IsDisableAds,
                   [](bool on) { DebugVariables::IsDisableAds = on; });
    menu.AddToggle("Disable offers", DebugVariables::IsDisableOffers,
                   [](bool on) { DebugVariables::IsDisableOffers = on; });
}

// --- the gameplay panel -------------------------------------------------------

GameDebugPanelInitializer* GameDebugPanelInitializer::Instance()
{
    // Null before the first Init and again after the registered panel is destroyed.
    return LiveGamePanel().Get();
}

// Open means that the panel exists, its object is active in the scene, and its view is active. The
// view stays active until its fade-out ends, so a panel being hidden still counts as open for that
// short time.
bool GameDebugPanelInitializer::IsDebugPanelOpen()
{
    const GameDebugPanelInitializer* panel = Instance();
    return panel != nullptr && panel->gameObject().activeInHierarchy() && panel->panel().active();
}

void GameDebugPanelInitializer::SetDebugText(std::string_view key, std::string_view value)
{
    // Without a live panel the text is dropped, so game code may report values at any time without
    // checking first.
    if (GameDebugPanelInitializer* live = Instance()) {
        live->panel().SetDebugText(std::string(key), std::string(value));
    }
}

void GameDebugPanelInitializer::Init()
{
    LiveGamePanel() = eng::Handle<GameDebugPanelInitializer>(this);
    // Init may run again for the same object: the handle is renewed each time, but the menus are
    // built only once, since a second Build would append every control again.
    if (!m_built) {
        m_built = true;
        Build();
    }
}

void GameDebugPanelInitializer::Show()
{
    // No hide action is needed for a root panel, as there is no parent to fade back in. The title
    // starts the trail shown by submenus, as in "Game->Visuals".
    panel().Show("Game");
}

void GameDebugPanelInitializer::OnDestroy()
{
    // Clears the handle only if it still names this panel. When a newer panel has already
    // registered itself, the late destruction of the old one must not wipe it out.
    if (LiveGamePanel().Get() == this) {
        LiveGamePanel() = {};
    }
    DebugPanelHost::OnDestroy();
}

// Creates the whole menu tree of the gameplay panel. Labels double as path segments for Press,
// Toggle and Enter, so renaming one, even to correct its spelling, changes the path that reaches
// it. The order of the calls sets the control indices.
void GameDebugPanelInitializer::Build()
{
    using Core::Debug::DebugVariables;
    DebugPanelView& root = panel();
    CommonDebugMenus::AddStatusTexts(root);

    DebugPanelView& level = root.AddSubMenu("Level");
    level.AddButton("Win", [] { WinLevel(); });
    level.AddButton("Lose", [] { LoseLevel(); });
    level.AddButton("Not enough balls", [] { NotEnoughBalls(); });
    level.AddButton("Next", [] { SkipLevel(); });
    level.AddButton("Win & get plant", [] { WinAndGetPlant(); });
    // Five buttons precede this input, so AddInput puts a spacer at index 5, the field at 6 and
    // its button at 7.
    level.AddInput(
        "Go to level", [](const std::string& text) { GoToLevel(text); }, "Level num",
        InputContentType::IntegerNumber);
    level.AddButton("Skip to bonus", [] { SkipToBonus(); });

    DebugPanelView& ui = root.AddSubMenu("UI");
    CommonDebugMenus::AddUiToggles(ui);
    ui.AddButton("Hide hud", [] { HideHud(); });

    DebugPanelView& visuals = root.AddSubMenu("Visuals");
    visuals.AddToggle("Alt camera angel", DebugVariables::IsAltCameraAngle,
                      [](bool on) { DebugVariables::IsAltCameraAngle = on; });
    // Actions that need this object capture a handle instead of the raw pointer and do nothing if
    // the panel is gone when they run.
    eng::Handle<GameDebugPanelInitializer> self(this);
    visuals.AddToggle("Ball trails", false, [self](bool on) {
        if (GameDebugPanelInitializer* live = self.Get()) {
            live->SetBallTrails(on);
        }
    });
    visuals.AddToggle("White balls", Mechanisms::BallColorsController::UseWhiteBalls,
                      [](bool on) { SetWhiteBalls(on); });
    // Three toggles come first, so the spacer takes index 3, the field 4 and the button 5. The
    // empty space added afterwards takes 6.
    visuals.AddInput(
        "Set Effect ID", [](const std::string& text) { SetEffectId(text); }, "Effect Number",
        InputContentType::IntegerNumber);
    visuals.AddEmptySpace();

    CommonDebugMenus::CreateGameDataMenu(root);

    DebugPanelView& other = root.AddSubMenu("Other");
    CommonDebugMenus::AddAdsAndOffersToggles(other);
    // Unlike the plain variables beside it, this switch lives in the settings store. A missing key
    // reads as 0, which is off.
    other.AddToggle(
        "Free Riddle Restart", eng::SettingsStore::Main().GetInt(kRiddleFreeRestartKey, 0) > 0,
        [](bool on) { Core::Save::SaveModule::SaveInt(kRiddleFreeRestartKey, on ? 1 : 0, true); });
    other.AddToggle("All daily challenge days", DebugVariables::IsAllDailyChallengeDaysOpen,
                    [](bool on) { DebugVariables::IsAllDailyChallengeDaysOpen = on; });
    // Four toggles stand before this input, an even count, so no spacer is inserted: the field
    // gets index 4 and the button 5.
    other.AddInput(
        "Add balls",
        [self](const std::string& text) {
            if (GameDebugPanelInitializer* live = self.Get()) {
                live->UpdateAddedBalls(text);
            }
        },
        "Balls count", InputContentType::IntegerNumber);
}

void GameDebugPanelInitializer::WinLevel()
{
    // Input is started and reported first, as if the player had begun to play. This happens even
    // if the level then turns out to have no trigger.
    StartInput();
    GameplayEvents::SendOnPlayerInput();
    const eng::Transform* trigger = Map::MapTools::GetCompleteTrigger();
    if (trigger == nullptr) {
        eng::LogWarning(kChannel, "the level has no completion trigger: nothing to win");
        return;
    }
    // The win is not declared here: the balls are put on the completion trigger, and finishing the
    // level is left to it.
    const glm::vec3 target = trigger->position();
    std::vector<Mechanisms::BigBall*> bigBalls;
    for (BallObject* ball : LevelBalls()) {
        if (ball->ballKind == BallObject::BallKind::BigBall) {
            if (auto* big = ball->gameObject().GetComponent<Mechanisms::BigBall>()) {
                bigBalls.push_back(big);
            }
        }
    }
    // Big balls are gathered from two places, the level's ball list and the level's object tree,
    // because either may hold some the other lacks. The search before adding keeps a ball found in
    // both from being split twice.
    if (const Map::MapModule* map = Map::MapModule::Instance();
        map != nullptr && map->LevelRoot() != nullptr) {
        std::vector<Mechanisms::BigBall*> found;
        map->LevelRoot()->GetComponentsInChildren(found);
        for (Mechanisms::BigBall* big : found) {
            if (std::find(bigBalls.begin(), bigBalls.end(), big) == bigBalls.end()) {
                bigBalls.push_back(big);
            }
        }
    }
    // Handles replace the raw pointers before the first split, so a big ball that is gone by its
    // turn is skipped instead of being used.
    std::vector<eng::Handle<Mechanisms::BigBall>> toSplit(bigBalls.begin(), bigBalls.end());
    for (const auto& handle : toSplit) {
        if (Mechanisms::BigBall* big = handle.Get()) {
            big->Split();
        }
    }
    // The list is fetched again because the splits may have changed which balls exist. Balls on
    // the non-active layer are activated before they are moved.
    for (BallObject* ball : LevelBalls()) {
        if (ball->gameObject().layer() == Mechanisms::LayersController::NonActiveBallLayer) {
            ball->Activate(true, true);
        }
        ball->transform().SetPosition(target);
    }
}

void GameDebugPanelInitializer::WinAndGetPlant()
{
    if (auto* plants = RecordFor<Merge::PlantsFromGameplayData>(
            Data::DataModule::Record::PlantsFromGameplayData, "Win & get plant")) {
        // Each step counts one level; the count a plant takes is at most a
        // few hundred, so the bound only guards a record that never gets there.
        for (int step = 0; step < kPlantSearchLimit && !plants->IsUnlockingPlantAfterThisLevel(); ++step) {
            plants->LevelCompleted();
        }
    }
    // Runs even when the plant record is missing or the search hit its limit; the level is then
    // won without a plant being assured.
    WinLevel();
}

void GameDebugPanelInitializer::LoseLevel()
{
    // As in WinLevel, play is started first so that the failure does not arrive in a level nobody
    // has begun. No ball is moved; only events are sent.
    StartInput();
    GameplayEvents::SendOnPlayerInput();
    GameplayEvents::SendLevelFailedEvent();
}

void GameDebugPanelInitializer::NotEnoughBalls()
{
    StartInput();
    GameplayEvents::SendOnPlayerInput();
    // The first collected ball is reported before the shortage, so listeners see collecting begin
    // before they hear that there are too few balls.
    GameplayEvents::SendFirstBallCollectedEvent();
    GameplayEvents::SendNotEnoughBallsEvent();
}

void GameDebugPanelInitializer::SkipLevel()
{
    Map::MapModule* map = Map::MapModule::Instance();
    if (map == nullptr) {
        eng::LogWarning(kChannel, "no level is running: nothing to skip");
        return;
    }
    // The steps must keep this order: the running level is forced to its end, the level numbers go
    // up, and only then is the next level requested, so the request goes out with the new numbers
    // in place.
    map->LevelCompleteController().ForceLevelCompleted();
    Levels::LevelTools::IncrementCurrentAndUserLevel(true);
    GameplayEvents::SendPlayNextLevelEvent();
}

void GameDebugPanelInitializer::GoToLevel(const std::string& text)
{
    const std::optional<int> number = ParseWholeNumber(text);
    // Text that is not a number is ignored silently, while a number outside the range is logged.
    if (!number) {
        return;
    }
    if (*number < 1 || *number > kMaxGoToLevel) {
        eng::LogWarning(kChannel,
                        eng::Str("Go to level: ", *number, " is not a level from 1 to ", kMaxGoToLevel));
        return;
    }
    // Typed levels count from 1 and the stored level from 0, so typing 5 stores 4.
    JumpToLevel(*number - 1);
}

void GameDebugPanelInitializer::SkipToBonus()
{
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    // Only the value 1 turns bonus levels on; with anything else the button does nothing.
    if (config.bonusLevelsEnabled != 1) {
        return;
    }
    const Data::PlayerData* profile = Profile();
    if (profile == nullptr) {
        return;
    }
    const Data::BonusLevelRules rules = Data::BonusLevelRules::FromConfig(config);
    const int from = profile->UserLevel();
    // The search starts one past the current stored level, so a bonus level the player already
    // stands on is not chosen again. From stored level 7 the first candidate is 8, and the value
    // that passes is stored as it is, without the shift used in GoToLevel.
    for (int step = 1; step <= kBonusSearchLimit; ++step) {
        // Tests the sum before making it, so a stored level near the largest int ends the search
        // instead of overflowing.
        if (from > std::numeric_limits<int>::max() - step) {
            break;
        }
        if (rules.NeedLoadBonusLevel(from + step)) {
            JumpToLevel(from + step);
            return;
        }
    }
    eng::LogWarning(kChannel, eng::Str("Skip to bonus: no bonus level within ", kBonusSearchLimit,
                                       " levels; the level stays as it is"));
}

void GameDebugPanelInitializer::HideHud()
{
    MainMenu::MainMenuModule* menus = MenuModule();
    if (menus == nullptr) {
        return;
    }
    // The cast gives null both for a missing layout and for one of another class. The active hud
    // below is handled separately, so either can be hidden without the other.
    if (auto* hud = dynamic_cast<MainMenu::MainMenuLayout*>(
            menus->GetLayout(Core::Menu::LayoutNames::MAIN_MENU_LAYOUT))) {
        hud->HideHud();
    }
    if (MainMenu::GameActiveHudLayout* active = menus->GetActiveHudLayout()) {
        active->HideDebug();
    }
}

void GameDebugPanelInitializer::SetWhiteBalls(bool on)
{
    // The flag is set before the recolouring, so the balls already in the level are coloured under
    // the new setting. With no level running only the flag changes.
    Mechanisms::BallColorsController::UseWhiteBalls = on;
    if (Map::MapModule* map = Map::MapModule::Instance();
        map != nullptr && map->BallsController() != nullptr) {
        map->BallsController()->ballColorsController().ColorizeAllBalls();
    }
}

void GameDebugPanelInitializer::SetHelperHand(bool on)
{
    // The flag is kept for later use, and the hand layout that exists now, if there is one, is
    // updated at once.
    CoreLoop::CoreLoopModule::UseHelperHand = on;
    if (HandLayout* hand = HandLayout::Current()) {
        hand->UpdateActiveState(on);
    }
}

void GameDebugPanelInitializer::SetEffectId(const std::string& text)
{
    const std::optional<int> id = ParseWholeNumber(text);
    if (!id) {
        return;
    }
    auto* effects =
        RecordFor<Skins::BallEffectsData>(Data::DataModule::Record::BallEffectsData, "Set Effect ID");
    if (effects == nullptr) {
        return;
    }
    // A valid index adds one of that effect. Any other whole number, such as -1, is the way to
    // remove all effects; text that is not a number has already left the method above.
    if (*id >= 0 && *id < static_cast<int>(effects->Effects().size())) {
        effects->AddEffect(*id, 1);
    } else {
        effects->RemoveAllEffect();
    }
}

void GameDebugPanelInitializer::SetBallTrails(bool on)
{
    Map::MapModule* map = Map::MapModule::Instance();
    eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
    if (root == nullptr) {
        return;
    }
    // Old trails go first in both directions, so switching on again never stacks a second trail on
    // a ball. They are collected before any is destroyed, so that the child lists are not changed
    // while being walked.
    std::vector<eng::Handle<eng::SceneObject>> trails;
    for (BallObject* ball : LevelBalls()) {
        for (eng::Transform* child : ball->transform().children()) {
            if (child->gameObject().name() == kBallTrailName) {
                trails.emplace_back(&child->gameObject());
            }
        }
    }
    for (const auto& trail : trails) {
        if (eng::SceneObject* object = trail.Get()) {
            object->world().Destroy(object);
        }
    }
    if (!on) {
        return;
    }
    // The map cannot be null here, since a level root was found through it.
    const eng::SceneObject* model = map->ModelTemplate(ballTrailTemplate);
    if (model == nullptr) {
        return;
    }
    for (BallObject* ball : LevelBalls()) {
        eng::SceneObject& copy = ball->gameObject().world().Instantiate(*model, &ball->transform());
        // The name is what the removal pass above looks for; without it a trail could not be
        // switched off again.
        copy.SetName(std::string(kBallTrailName));
        copy.SetActive(true);
    }
}

void GameDebugPanelInitializer::UpdateAddedBalls(const std::string& text)
{
    const std::optional<int> parsed = ParseWholeNumber(text);
    if (!parsed) {
        return;
    }
    // The number is the wanted total of added balls, not an increment: after 10, typing 4 removes
    // six. Negative input becomes 0 and removes them all, and large input stops at kMaxAddedBalls.
    const auto target = static_cast<std::size_t>(std::clamp(*parsed, 0, kMaxAddedBalls));
    const auto dropMissing = [this] {
        std::erase_if(addedBalls, [](const eng::Handle<BallObject>& b) { return b.Get() == nullptr; });
    };
    // Balls lost during play are dropped first, so the comparison with the target counts only
    // those still alive.
    dropMissing();
    while (addedBalls.size() > target) {
        // The newest balls go first. Each is taken off the level's ball list before its object is
        // destroyed, so the list does not keep an entry for it.
        BallObject* ball = addedBalls.back().Get();
        addedBalls.pop_back();
        if (ball != nullptr) {
            Map::MapTools::RemoveBallEntry(eng::Handle<BallObject>(ball));
            ball->gameObject().world().Destroy(&ball->gameObject());
        }
    }
    if (addedBalls.size() < target) {
        // The source: the highest ball this tool did not add (the last listed among equals).
        BallObject* source = nullptr;
        for (BallObject* ball : LevelBalls()) {
            const bool added =
                std::any_of(addedBalls.begin(), addedBalls.end(),
                            [ball](const eng::Handle<BallObject>& b) { return b.Get() == ball; });
            if (!added &&
                (source == nullptr || ball->transform().position().y >= source->transform().position().y)) {
                source = ball;
            }
        }
        if (source != nullptr) {
            Map::MapModule* map = Map::MapModule::Instance();
            Mechanisms::BallColorsController* colors = map != nullptr && map->BallsController() != nullptr
                                                           ? &map->BallsController()->ballColorsController()
                                                           : nullptr;
            // Position and handle are taken once: the grid stays fixed even if the source moves,
            // and each pass checks that the source still exists.
            const glm::vec3 from = source->transform().position();
            const eng::Handle<BallObject> sourceHandle(source);
            for (std::size_t j = addedBalls.size(); j < target; ++j) {
                BallObject* original = sourceHandle.Get();
                if (original == nullptr) {
                    break;
                }
                // Lays the copies out in rows of ten, 0.5 apart, starting one unit above the
                // source. Ball 0 is at x -2.4; ball 12 is in column 2 of row 1, at x -1.4 and 1.5
                // above. Counting from the present number of added balls, going from 5 to 8 uses
                // places 5, 6 and 7.
                const glm::vec3 at(-2.4f + 0.5f * static_cast<float>(j % 10),
                                   from.y + 1.0f + 0.5f * static_cast<float>(j / 10), from.z);
                eng::SceneObject& copy = original->gameObject().world().Instantiate(
                    original->gameObject(), at, transform().rotation(), original->transform().parent());
                auto* ball = copy.GetComponent<BallObject>();
                if (ball == nullptr) {
                    break;
                }
                if (colors != nullptr) {
                    colors->ColorizeBall(*ball);
                }
                // Recorded twice on purpose: this list lets the tool remove its own balls later,
                // and the map's list makes them count as balls of the level, for instance in
                // WinLevel.
                addedBalls.emplace_back(ball);
                Map::MapTools::AddBall(eng::Handle<BallObject>(ball));
            }
        }
    }
    // The line shows what really exists, which can be less than the number typed, for example when
    // the level has no ball to copy.
    dropMissing();
    panel().SetDebugText("Count added Balls", std::to_string(addedBalls.size()));
}

// --- the greenhouse panel -----------------------------------------------------

GalleryDebugPanelInitializer* GalleryDebugPanelInitializer::Instance()
{
    return LiveGalleryPanel().Get();
}

bool GalleryDebugPanelInitializer::IsDebugPanelOpen()
{
    const GalleryDebugPanelInitializer* panel = Instance();
    return panel != nullptr && panel->gameObject().activeInHierarchy() && panel->panel().active();
}

void GalleryDebugPanelInitializer::SetDebugText(std::string_view key, std::string_view value)
{
    if (GalleryDebugPanelInitializer* live = Instance()) {
        live->panel().SetDebugText(std::string(key), std::string(value));
    }
}

void GalleryDebugPanelInitializer::Init()
{
    // The handle and the placement are renewed on every Init, and only the menus below are built
    // once.
    LiveGalleryPanel() = eng::Handle<GalleryDebugPanelInitializer>(this);
    // Over the play button and the tab bar: the counters and the board stay in sight.
    SetPlacement(BottomOfColumnPlacement);
    if (m_built) {
        return;
    }
    m_built = true;
    DebugPanelView& root = panel();
    CommonDebugMenus::AddStatusTexts(root);
    CommonDebugMenus::AddUiToggles(root.AddSubMenu("UI"));
    DebugPanelView& plants = root.AddSubMenu("Plants");
    // The plant actions return how many plants they gave. The buttons ignore that number; it
    // serves callers that invoke the methods directly.
    plants.AddButton("Fill entire grid", [] { FillEntireGrid(); });
    plants.AddButton("Get new plant", [] { GetNewPlant(); });
    plants.AddButton("Get same plant", [] { GetSamePlant(); });
    plants.AddButton("Get booster plant", [] { GetBoosterPlant(); });
    plants.AddButton("Get bubble plant", [] { GetBubblePlant(); });
    plants.AddButton("Get plant for room", [] { GetPlantForRoom(); });
    CommonDebugMenus::CreateGameDataMenu(root);
    CommonDebugMenus::AddAdsAndOffersToggles(root.AddSubMenu("Other"));
}

namespace {

Merge::PlantsData* PlantRecord()
{
    return RecordFor<Merge::PlantsData>(Data::DataModule::Record::PlantsData, "Plants");
}

// The open greenhouse places the plants just given.
int Placed(int given)
{
    // Called after the plants are in the record, and only signals when there is something to
    // place. The count is passed through unchanged, even if the record that carries the signal is
    // missing.
    if (given > 0) {
        if (auto* fromLevels = RecordFor<Merge::PlantsFromGameplayData>(
                Data::DataModule::Record::PlantsFromGameplayData, "Plants")) {
            fromLevels->OnPlantsGiven().Send();
        }
    }
    return given;
}

// Gives the lowest missing stage of the sunflower, then of the pansy; false
// when the player owns every stage of both.
bool GiveLowestMissingStage(Merge::PlantsData& plants)
{
    for (const int kind : {static_cast<int>(Merge::PlantTypes::PLANT_SUNFLOWER),
                           static_cast<int>(Merge::PlantTypes::PLANT_PANSY)}) {
        const std::optional<Config::PlantData> data = plants.GetPlantDataOfType(kind);
        // A kind without data counts as having no stages and is skipped.
        const int stages = data ? data->stagesCount : 0;
        for (int stage = 1; stage <= stages; ++stage) {
            const auto& owned = plants.GetUserPlantsData();
            // A stage is owned if one plant of that kind stands at it. With sunflowers at stages
            // 1, 2 and 4, the next one given is stage 3; pansies have their turn once every
            // sunflower stage is present.
            const bool has = std::any_of(owned.begin(), owned.end(), [&](const Merge::UserPlantData& plant) {
                return plant.plantType == kind && plant.currentStage == stage;
            });
            if (!has) {
                plants.CreateAndGivePlant(kind, stage, 0, "debug");
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Gives a single plant and returns 1, or returns 0 when the record is missing or no stage is left
// to give.
int GalleryDebugPanelInitializer::GetNewPlant()
{
    Merge::PlantsData* plants = PlantRecord();
    return plants != nullptr ? Placed(GiveLowestMissingStage(*plants) ? 1 : 0) : 0;
}

int GalleryDebugPanelInitializer::FillEntireGrid()
{
    Merge::PlantsData* plants = PlantRecord();
    Merge::MergeModule* module = Merge::MergeModule::Instance();
    Merge::MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    if (plants == nullptr || board == nullptr) {
        return 0;
    }
    // The plants fly in one after another, so the cells free at the press
    // bound the passes.
    int given = 0;
    // The condition itself gives the plant, so the count must be tested first or one plant too
    // many would be given. With 5 free cells and 3 missing stages it stops at 3, leaving 2 cells
    // empty. One signal afterwards covers the whole batch.
    for (int free = board->GetNumberOfFreeCells(); given < free && GiveLowestMissingStage(*plants);) {
        ++given;
    }
    return Placed(given);
}

int GalleryDebugPanelInitializer::GetSamePlant()
{
    Merge::PlantsData* plants = PlantRecord();
    if (plants == nullptr || plants->GetUserPlantsData().empty()) {
        return 0;
    }
    const auto& owned = plants->GetUserPlantsData();
    // Picks the lowest stage, and among equals the lower type number: of type 2 stage 1, type 1
    // stage 3 and type 1 stage 1, the last is chosen.
    const auto lowest = std::min_element(owned.begin(), owned.end(), [](const auto& a, const auto& b) {
        return a.currentStage != b.currentStage ? a.currentStage < b.currentStage : a.plantType < b.plantType;
    });
    // Copied by value, because giving a plant changes the very list the iterator points into.
    const Merge::UserPlantData copy = *lowest;
    plants->CreateAndGivePlant(copy.plantType, copy.currentStage, copy.addedUiStage, "debug");
    return Placed(1);
}

int GalleryDebugPanelInitializer::GetBoosterPlant()
{
    Merge::PlantsData* plants = PlantRecord();
    if (plants == nullptr) {
        return 0;
    }
    // No free cell is checked here; placing the plant is left to the greenhouse after the signal.
    plants->CreateAndGiveBoosterPlant("");
    return Placed(1);
}

int GalleryDebugPanelInitializer::GetBubblePlant()
{
    Merge::MergeModule* module = Merge::MergeModule::Instance();
    Merge::MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    // A negative index means that the board has no free cell. The module needs no test of its own
    // below, as a board can only have come from it.
    if (board == nullptr || board->GetFirstFreeCell() < 0) {
        return 0;
    }
    // The bubble goes straight onto the board, so no signal through Placed is needed.
    return module->SpawnBubble(board->GetFirstFreeCell()) ? 1 : 0;
}

int GalleryDebugPanelInitializer::GetPlantForRoom()
{
    auto* fromLevels = RecordFor<Merge::PlantsFromGameplayData>(
        Data::DataModule::Record::PlantsFromGameplayData, "Get plant for room");
    // The record decides whether the next room spot gets a plant; if it gives none, the result is
    // 0 and nothing is signalled.
    if (fromLevels == nullptr || !fromLevels->InstantlyGivePlantForNextRoomSpot()) {
        return 0;
    }
    return Placed(1);
}

void GalleryDebugPanelInitializer::Show()
{
    panel().Show("Gallery");
}

void GalleryDebugPanelInitializer::OnDestroy()
{
    // As with the gameplay panel, a newer registered panel is left alone.
    if (LiveGalleryPanel().Get() == this) {
        LiveGalleryPanel() = {};
    }
    DebugPanelHost::OnDestroy();
}

}  // namespace Game::Debug
