/*
 * Runs the greenhouse headlessly for tests. SetUp puts an in-memory settings store, a manual clock
 * and a new config in place; Start then writes the settings, registers the fake rooms record,
 * initialises the data module, builds the scene and starts the merge module, in that order. The
 * fixture and the fake record share one RoomsState, so a test can set rooms before or after Start
 * and read back the tutorial counters. Settings that startup should see must be written before
 * Start is called.
 */
#pragma once

// The built "Gallery" scene over a real data module, headless, with rooms
// the test sets.
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeArea.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/RoomSceneTutor.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlaceholderRecord.h"

#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/input/TouchFeed.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace greenhouse_test {

using namespace Game::Merge;
using Game::Data::DataModule;

// The room scene over the greenhouse as the test sets it, and what the
// tutorial asked of it.
struct RoomSceneState {
    bool loaded = false;
    // Has no effect alone: IsRoomShown also needs loaded.
    bool shown = false;
    bool factShown = false;
    int placed = 0;
    int unplaced = 0;
    std::string lastDecor = "sofa";
    // Decor id with variant. Holding {"sofa", 1} does not make variant 2 of the sofa bought.
    std::set<std::pair<std::string, int>> bought;
    std::string loadedRoom;
    int decorTutors = 0;
    int menuFades = 0;
    int listTutorModes = 0;
};

// The rooms as the test sets them: one progress room of two spots, and a
// second room of one spot when asked.
struct RoomsState {
    // Copied out at each ProgressRooms call, so a change made after Start shows in the next call.
    std::vector<RoomPlantData> plantsInRoom;
    bool secondRoom = false;
    std::vector<RoomPlantData> secondRoomPlants;
    RoomSceneState scene;
};

// One object answers as the data record, the room list and the room scene's tutorial side, so all
// of them read the same shared state.
class FakeRoomsRecord final : public Game::Data::PlaceholderRecord,
                              public IGreenhouseRooms,
                              public IRoomSceneTutor {
public:
    explicit FakeRoomsRecord(std::shared_ptr<RoomsState> state)
        : PlaceholderRecord("RoomsData"), m_state(std::move(state))
    {
    }
    std::vector<GreenhouseRoom> ProgressRooms() const override
    {
        GreenhouseRoom room;
        room.roomId = "room1";
        RoomPlantSpotConfig first;
        first.plantType = 4;
        first.plantStage = 5;
        RoomPlantSpotConfig second;
        second.plantType = 7;
        second.plantStage = 4;
        room.spots = {first, second};
        room.plantsInRoom = m_state->plantsInRoom;
        // Without the flag, secondRoomPlants is ignored.
        if (!m_state->secondRoom) {
            return {room};
        }
        GreenhouseRoom next;
        next.roomId = "room2";
        // The second room wants the same plant as the first spot of room1, type 4 at stage 5, so
        // one kind of plant can suit both rooms.
        next.spots = {first};
        next.plantsInRoom = m_state->secondRoomPlants;
        return {room, next};
    }
    std::vector<GreenhouseRoom> ChallengeRooms() const override { return {}; }
    std::string CurrentRoomId() const override { return "room1"; }
    // Stays 0 even when the second room is added.
    int LastOpenProgressRoom() const override { return 0; }
    int LastOpenChallengeRoom() const override { return -1; }
    // Refuses each plant and leaves plantsInRoom as the test set it.
    bool AddPlantToRoom(const RoomPlantData&) override { return false; }

    bool IsRoomLoaded() const override { return m_state->scene.loaded; }
    bool IsRoomShown() const override { return m_state->scene.loaded && m_state->scene.shown; }
    bool IsPlantFactShown() const override { return m_state->scene.factShown; }
    int PlacedPlants() const override { return m_state->scene.placed; }
    int UnplacedPlants() const override { return m_state->scene.unplaced; }
    std::string StartDecorTutor() override
    {
        // Counts the request before answering, so a test can check both that the tutorial asked
        // and what it did with the decor id.
        ++m_state->scene.decorTutors;
        return m_state->scene.lastDecor;
    }
    bool IsDecorBought(const std::string& decorId, int variant) const override
    {
        return m_state->scene.bought.count({decorId, variant}) > 0;
    }
    std::string LoadedRoomId() const override { return m_state->scene.loadedRoom; }
    void ShowRoomMenuTutorFade() override { ++m_state->scene.menuFades; }
    void EnableRoomListTutorMode() override { ++m_state->scene.listTutorModes; }

private:
    std::shared_ptr<RoomsState> m_state;
};

class GreenhouseScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Clock::SetCurrent(&clock);
        config = std::make_shared<Game::Config::LumenoConfig>();
        Game::Config::LumenoConfig::SetCurrent(config);
        // Keeps the names of layouts that open, in order and with repeats; closings are dropped.
        layouts = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Connect(
            [this](std::string_view name, bool shown) {
                if (shown) {
                    opened.emplace_back(name);
                }
            });
        // Unlike the list above, this keeps both values: true for a show, false for a hide.
        roomShown =
            GreenhouseEvents::OnRoomActivate().Connect([this](bool shown) { roomViews.push_back(shown); });
    }
    // The greenhouse of a player who completed `level` levels, with the
    // saved plant list when given.
    // The tutorial is over unless `tutorStep` says otherwise.
    void Start(int level, const std::string& userPlants = {}, int tutorStep = 6)
    {
        eng::SettingsStore::Main().SetInt("UserLevel", level);
        eng::SettingsStore::Main().SetInt("FirstTutorStep", tutorStep);
        // An empty argument leaves the key alone, so a list the test stored itself survives.
        if (!userPlants.empty()) {
            eng::SettingsStore::Main().SetString("UserPlants", userPlants);
        }
        auto& areas = Core::Startup::GameAreas::Current();
        MergeArea::Register(areas);
        // The capture copies the shared pointer, so a record built here reads the same RoomsState
        // that the test holds.
        areas.SetRecord(DataModule::Record::RoomsData, [state = rooms](const DataModule&) {
            return std::make_unique<FakeRoomsRecord>(state);
        });
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        BuildGalleryScene(eng::World::Main());
        module.ModuleInit();
        // 40 frames of 1/30 s are about 1.33 s, which lets the opening delays and animations run
        // before the test looks.
        Frames(40);
        bar = module.Navigation();
        // A failed ASSERT leaves Start only, not the test that called it.
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->IsLayoutActive());
    }
    void TearDown() override
    {
        // The module goes first, while the world, the data module and the config it ran with are
        // still there.
        module.ModuleDestroy();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        GreenhousePageMakers::Current() = {};
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        // The clock is a member of the fixture, so the global pointer must be dropped before the
        // fixture dies.
        eng::Clock::SetCurrent(nullptr);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }

    // Frames of 1/30 s; the module updates each frame as the game's module loop does.
    void Frames(int count)
    {
        // Steps one frame at a time: a single RunFrames(count) would give the module one update
        // instead of one per frame.
        for (int i = 0; i < count; ++i) {
            engine.RunFrames(1, 1.0 / 30.0);
            module.ModuleUpdate();
        }
    }
    void Tap(const eng::Handle<NavigationToggleButton>& tab)
    {
        tab.Get()->button.Get()->Click();
        // About 0.67 s for the click to take effect.
        Frames(20);
    }
    bool Shown(std::string_view layout) { return module.Layouts().IsLayoutActive(layout); }
    std::string TooltipKey() const
    {
        // Gives the localisation key rather than the displayed words, and an empty string when the
        // text has no LocalizedText. Needs bar, so call it after Start.
        const auto* text = bar->lockedTooltipText.Get()->GetComponent<Core::I18n::LocalizedText>();
        return text != nullptr ? text->Key : std::string();
    }

    eng::Engine engine;
    eng::ManualClock clock;
    std::shared_ptr<Game::Config::LumenoConfig> config;
    // Made with the fixture, so rooms can be filled in before Start.
    std::shared_ptr<RoomsState> rooms = std::make_shared<RoomsState>();
    DataModule data;
    MergeModule module;
    // Not owned; null until Start has run.
    NavigationLayout* bar = nullptr;
    std::vector<std::string> opened;
    std::vector<bool> roomViews;
    // Both subscriptions are declared after the lists their callbacks write to, so they are
    // destroyed before them.
    eng::Subscription layouts;
    eng::Subscription roomShown;
};

}  // namespace greenhouse_test
