/*
 * Sends game state events to a GameStatesModule and runs engine frames so that the requested
 * scenes really load. A send leaves the old state at once, which destroys its module, then starts
 * the next scene; the new module is initialised in a later frame, when that scene is active.
 * Recording modules and an entry subscription write into one shared list, g_calls, so a test can
 * compare the exact order of destroy, entry and init. The log sink shows which events were fired,
 * even where no state reacts.
 */
#include "game/core/ChannelLogger.h"
#include "game/core/CoreModules.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameStatesModule.h"
#include "game/core/LoggerChannels.h"

#include "RecordingLogger.h"

#include "eng/app/Engine.h"
#include "eng/scene/Scene.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::CoreModules;
using Core::GameStates::GameStatesModule;
using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;
using Events::GameStateEvents::GameStateEvents;

namespace {

// Shared by the modules and the entry subscription, so that their calls fall into one order. Tests
// clear it between steps to look at one transition at a time.
std::vector<std::string> g_calls;

std::string ActiveScene()
{
    eng::Scene* scene = eng::World::Main().activeScene();
    return scene != nullptr ? scene->name() : "";
}

// Records its init and destroy with the active scene and whether the scene's
// own object exists at that moment.
class RecordingModule : public BaseControllers::BaseNonMonoModule {
public:
    explicit RecordingModule(std::string name) : BaseNonMonoModule("Test." + name), m_name(std::move(name)) {}
    void ModuleInit() override
    {
        // The scene builder creates an object named after the scene plus Root, such as
        // GameplayRoot. If it is absent, the entry gets the suffix " (not built)" and the exact
        // comparisons in the tests fail, which catches an init that comes too early.
        const bool built = eng::World::Main().Find(ActiveScene() + "Root") != nullptr;
        g_calls.push_back("init " + m_name + "@" + ActiveScene() + (built ? "" : " (not built)"));
    }
    // The scene name tells whether the old scene was still active when its module was destroyed.
    void ModuleDestroy() override { g_calls.push_back("destroy " + m_name + "@" + ActiveScene()); }

private:
    std::string m_name;
};

class GameStatesModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        ChannelLogger::SetLogger(&sink);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_EVENTS, true);
        for (const char* name : {"Loader", "Gameplay", "Gallery", "Room1"}) {
            // The name is captured by value because the builder runs later, when the scene is
            // loaded, long after this loop variable is gone.
            eng::World::Main().RegisterScene(
                name, [name](eng::World& w, eng::Scene&) { w.CreateObject(std::string(name) + "Root"); });
        }
        CoreModules::SetSplashModule(&splash);
        CoreModules::SetGameProcessModule(&gameProcess);
        CoreModules::SetGreenhouseModule(&merge);
        CoreModules::SetRoomModule(&room);
        entrySubscription =
            GameStatesModule::OnGameplayStateEntry().Subscribe([] { g_calls.push_back("entry"); });
        module.ModuleInit();
        // Drops whatever the module's own init recorded, so each test starts from an empty list.
        g_calls.clear();
    }
    void TearDown() override
    {
        module.ModuleDestroy();
        // The entry event is static and outlives the fixture, so a subscription left behind would
        // go on writing into g_calls during later tests.
        GameStatesModule::OnGameplayStateEntry().Unsubscribe(entrySubscription);
        // The recording modules are members of this fixture, so CoreModules must not keep pointers
        // to them after the test. The four setters share one signature, which lets a loop pass
        // null to each.
        for (auto* setter : {&CoreModules::SetSplashModule, &CoreModules::SetGameProcessModule,
                             &CoreModules::SetGreenhouseModule, &CoreModules::SetRoomModule}) {
            setter(nullptr);
        }
        eng::World::Main().Clear();
        ChannelLogger::SetLogger(nullptr);
    }

    RecordingLogger sink;
    RecordingModule splash{"Splash"};
    RecordingModule gameProcess{"GameProcess"};
    RecordingModule merge{"Merge"};
    RecordingModule room{"Room"};
    GameStatesModule module;
    eng::Engine engine;
    std::uint64_t entrySubscription = 0;
};

using Calls = std::vector<std::string>;

TEST_F(GameStatesModuleTest, StatesCarryTheirScenesAndIds)
{
    const Core::GameStates::GameplaySceneState* states[] = {module.splashState(), module.gameplayState(),
                                                            module.greenhouseState(), module.roomState()};
    const char* scenes[] = {"Loader", "Gameplay", "Gallery", "Room1"};
    const BaseControllers::IModule* modules[] = {&splash, &gameProcess, &merge, &room};
    // The three arrays are in state id order, so the index doubles as the expected id: 0 splash, 1
    // gameplay, 2 greenhouse, 3 room.
    for (int id = 0; id < 4; ++id) {
        ASSERT_NE(states[id], nullptr);
        EXPECT_EQ(states[id]->GetStateId(), id);
        EXPECT_EQ(states[id]->sceneName, scenes[id]);
        EXPECT_EQ(states[id]->gameModule, modules[id]);
    }
}

TEST_F(GameStatesModuleTest, EnteringLoadsTheSceneAndInitialisesItsModuleOnlyOnceLoaded)
{
    GameStateEvents::SendEnterGameplayStateEvent();
    EXPECT_TRUE(sink.Has("[Events]Fire gameplay state event"));
    EXPECT_EQ(g_calls, Calls{"entry"});  // the entry action runs at once, the module waits for the scene
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (Calls{"entry", "init GameProcess@Gameplay"}));
    EXPECT_TRUE(module.IsGameplayState());

    // Asking for the state one is in does nothing.
    GameStateEvents::SendEnterGameplayStateEvent();
    // Several frames are run so that a wrongly started reload would have time to finish and show
    // up as a third call.
    engine.RunFrames(3);
    EXPECT_EQ(g_calls.size(), 2u);

    // Leaving destroys the old module before the next scene starts loading.
    g_calls.clear();
    GameStateEvents::SendEnterGalleryStateEvent();
    // Checked before a frame runs: the destroy belongs to the send itself and still sees Gameplay
    // as the active scene. No entry is recorded because the subscription covers the gameplay state
    // alone.
    EXPECT_EQ(g_calls, Calls{"destroy GameProcess@Gameplay"});
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (Calls{"destroy GameProcess@Gameplay", "init Merge@Gallery"}));
    EXPECT_TRUE(module.IsGreenhouseState());

    // An additive scene loaded inside a state initialises nothing.
    g_calls.clear();
    eng::World::Main().LoadScene("Room1", eng::LoadSceneMode::Additive);
    engine.RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GameStatesModuleTest, ReloadLeavesAndReentersTheCurrentState)
{
    GameStateEvents::SendReloadStateEvent();  // no current state yet
    engine.RunFrames(2);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(sink.Has("[Events]Fire reload state event"));

    GameStateEvents::SendEnterGameplayStateEvent();
    engine.RunFrame(1.0 / 60.0);
    g_calls.clear();
    GameStateEvents::SendReloadStateEvent();
    // The reload leaves and enters within the send, so the destroy comes first and the entry
    // action follows at once. The init has to wait for the frame below, as on a first entry.
    EXPECT_EQ(g_calls, (Calls{"destroy GameProcess@Gameplay", "entry"}));
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (Calls{"destroy GameProcess@Gameplay", "entry", "init GameProcess@Gameplay"}));
    // A callback left here after the reload would run again on the next transition out of this
    // state.
    EXPECT_TRUE(module.gameStatesFSM()->currentState()->transitionOutComplete.empty());
}

TEST_F(GameStatesModuleTest, RequestsDuringALoadInitialiseEachModuleOncePerCompletedEntry)
{
    // A reload asked while the gameplay scene is still loading.
    GameStateEvents::SendEnterGameplayStateEvent();
    GameStateEvents::SendReloadStateEvent();
    engine.RunFrames(3);
    // Both requests run the entry action, but only the load that completes initialises the module.
    // There is no destroy between the two entries, because the first one had not got as far as an
    // init.
    EXPECT_EQ(g_calls, (Calls{"entry", "entry", "init GameProcess@Gameplay"}));

    // Greenhouse and back before either scene has loaded: the greenhouse was
    // never entered for good, and nothing uninitialised is destroyed.
    g_calls.clear();
    GameStateEvents::SendEnterGalleryStateEvent();
    GameStateEvents::SendEnterGameplayStateEvent();
    engine.RunFrames(3);
    // The module initialised above is destroyed once, on leaving for the gallery. The Merge module
    // appears neither as init nor as destroy, since its scene was overtaken by the second request,
    // and gameplay then gets a fresh entry and init.
    EXPECT_EQ(g_calls, (Calls{"destroy GameProcess@Gameplay", "entry", "init GameProcess@Gameplay"}));
}

TEST_F(GameStatesModuleTest, RunCurrentGameStateFollowsTheActiveScene)
{
    struct Case {
        const char* scene;
        const char* expected;  // the state event's log line, or null
    };
    const Case cases[] = {{"Gallery", "[Events]Fire gallery state event"},
                          {"Gameplay", "[Events]Fire gameplay state event"},
                          {"Loader", nullptr}};
    module.ModuleDestroy();  // only the sends are looked at here, not the states they enter
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        eng::World::Main().LoadSceneNow(c.scene);
        // Loading a scene may log lines too, so the sink is emptied right before the call under
        // test; the comparison below is for the whole list.
        sink.lines.clear();
        module.RunCurrentGameState();
        if (c.expected != nullptr) {
            EXPECT_EQ(sink.lines, std::vector<std::string>{c.expected});
        } else {
            EXPECT_TRUE(sink.lines.empty());
        }
    }
    // TearDown calls ModuleDestroy, so the module is brought up again to keep init and destroy
    // paired.
    module.ModuleInit();
}

TEST_F(GameStatesModuleTest, EventsReachNothingOnceTheModuleIsDestroyed)
{
    module.ModuleDestroy();
    GameStateEvents::SendEnterGameplayStateEvent();
    GameStateEvents::SendReloadStateEvent();
    engine.RunFrames(2);
    // The entry subscription is still alive here, so an empty list also shows that the gameplay
    // state was not entered.
    EXPECT_TRUE(g_calls.empty());
    module.ModuleInit();  // the fixture destroys it again
}

}  // namespace
