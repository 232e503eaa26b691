/*
 * Tests the module registry: creating, adding, finding, updating and destroying modules through
 * GlobalManager's static functions, which work on the current registry instance. The first flag of
 * CreateModule and the second argument of AddModule choose between the updateable list and the
 * plain one; the last flag asks for ModuleInit. ModuleUpdate walks the updateable list alone,
 * while lookups and ModuleDestroy cover both. The test modules write to g_calls and the log goes
 * to a sink, so order and messages can be compared exactly.
 */
#include "game/core/BaseModule.h"
#include "game/core/BaseNonMonoModule.h"
#include "game/core/ChannelLogger.h"
#include "game/core/GlobalManager.h"
#include "game/core/LoggerChannels.h"

#include "RecordingLogger.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::GlobalManager::GlobalManager;
using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;

namespace {

std::vector<std::string> g_calls;

class AlphaModule : public BaseControllers::BaseNonMonoModule {
public:
    AlphaModule() : BaseNonMonoModule("Test.AlphaModule") {}
    void ModuleInit() override
    {
        BaseNonMonoModule::ModuleInit();
        g_calls.push_back("init Alpha");
        // The registry looks itself up from inside the module's init, which shows whether
        // registration has already happened by then.
        foundItselfAtInit = GlobalManager::GetModule<AlphaModule>() != nullptr;
    }
    void ModuleUpdate() override { g_calls.push_back("update Alpha"); }
    void ModuleDestroy() override
    {
        BaseNonMonoModule::ModuleDestroy();
        g_calls.push_back("destroy Alpha");
    }
    // Starts as true so that a false can only come from ModuleInit having run and the lookup
    // having failed.
    bool foundItselfAtInit = true;
};

// Adds nothing to its base, so that a lookup by this type can succeed only if the registry matches
// more than the exact class.
class DerivedAlphaModule : public AlphaModule {};

class BetaModule : public BaseControllers::BaseNonMonoModule {
public:
    BetaModule() : BaseNonMonoModule("Test.BetaModule") {}
    void ModuleUpdate() override
    {
        g_calls.push_back("update Beta");
        // The flag is cleared before the new module is created, so one update pass spawns one
        // module.
        if (spawnOnUpdate) {
            spawnOnUpdate = false;
            GlobalManager::CreateModule<AlphaModule>(true, false);
        }
    }
    void ModuleDestroy() override { g_calls.push_back("destroy Beta"); }
    bool spawnOnUpdate = false;
};

class SceneModule : public BaseControllers::BaseModule {
public:
    ENG_COMPONENT(SceneModule)
    SceneModule() : BaseModule("Test.SceneModule") {}
    void ModuleUpdate() override { g_calls.push_back("update Scene"); }
};

class GlobalManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        ChannelLogger::SetLogger(&sink);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_INITIALIZATION, true);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_EVENTS, true);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_ERROR, true);
        registry.ModuleInit();
        // Drops the lines logged by the registry's own init, which would otherwise come first in
        // the tests that look at the sink.
        sink.lines.clear();
    }
    // The sink is a fixture member, so the static logger has to let go of it before it is
    // destroyed.
    void TearDown() override { ChannelLogger::SetLogger(nullptr); }

    RecordingLogger sink;
    GlobalManager registry;
};

TEST(GlobalManagerNoRegistryTest, HasModuleIsFalseBeforeAnyRegistry)
{
    // Stops the test if some registry is current, because the checks below mean nothing then.
    ASSERT_EQ(GlobalManager::GetInstance(), nullptr);
    EXPECT_FALSE(GlobalManager::HasModule<AlphaModule>());
    EXPECT_EQ(GlobalManager::CreateModule<AlphaModule>(false, true), nullptr);
}

TEST_F(GlobalManagerTest, InitRunsBeforeRegistrationAndLookupIsByExactClass)
{
    AlphaModule* alpha = GlobalManager::CreateModule<AlphaModule>(false, true);
    ASSERT_NE(alpha, nullptr);
    EXPECT_FALSE(alpha->foundItselfAtInit);
    // This line comes from the lookup made inside AlphaModule's init, before the module was in a
    // list.
    EXPECT_TRUE(sink.Has("[Error]Module not found"));
    EXPECT_TRUE(sink.Has("[Initialization]Test.AlphaModule initialized"));

    EXPECT_EQ(GlobalManager::GetModule<AlphaModule>(), alpha);
    EXPECT_TRUE(GlobalManager::HasModule<AlphaModule>());
    EXPECT_FALSE(GlobalManager::HasModule<DerivedAlphaModule>());
    // A lookup by base class finds nothing either, though a module derived from it is registered.
    EXPECT_EQ(GlobalManager::GetModule<BaseControllers::BaseNonMonoModule>(), nullptr);

    BetaModule* beta = GlobalManager::CreateModule<BetaModule>(true, false);
    // One module sits in each list: beta was created with true and alpha with false. GetModule
    // still finds both, so it searches the two lists.
    EXPECT_EQ(GlobalManager::updateableModulesController()->Count(), 1u);
    EXPECT_EQ(GlobalManager::modulesController()->Count(), 1u);
    EXPECT_EQ(GlobalManager::GetModule<BetaModule>(), beta);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "init Alpha"), 1);
}

TEST_F(GlobalManagerTest, UpdatesOnlyTheUpdateableListIncludingModulesAddedDuringThePass)
{
    GlobalManager::CreateModule<AlphaModule>(false, false);
    BetaModule* beta = GlobalManager::CreateModule<BetaModule>(true, false);
    beta->spawnOnUpdate = true;

    registry.ModuleUpdate();
    // Two AlphaModules exist by now, and only the one spawned during beta's update shows up. The
    // one made at the start is in the plain list and is not updated. Neither logs an init, as both
    // were created with false as the last flag.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update Beta", "update Alpha"}));
}

TEST_F(GlobalManagerTest, DuplicateIdIsReportedListedTwiceAndRemovedByOneDestroy)
{
    BetaModule beta;
    GlobalManager::AddModule(&beta, true, false);
    GlobalManager::AddModule(&beta, true, false);
    EXPECT_TRUE(
        sink.Has("[Events]Trying to add module that are already presented in the modules list, module id: "
                 "Test.BetaModule"));
    // The second add reports through a failed assert as well as the log line, yet it is not
    // refused, as the update below shows.
    EXPECT_EQ(sink.failedAsserts, 1);

    registry.ModuleUpdate();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update Beta", "update Beta"}));

    g_calls.clear();
    GlobalManager::DestroyModule(&beta);
    // One destroy takes out both entries but calls ModuleDestroy a single time, so the list holds
    // no second pointer to this local object.
    EXPECT_EQ(GlobalManager::updateableModulesController()->Count(), 0u);
    EXPECT_EQ(g_calls, std::vector<std::string>{"destroy Beta"});
}

TEST_F(GlobalManagerTest, DestroyOfUnregisteredOrNullModuleLogsAndStillDestroys)
{
    GlobalManager::DestroyModule(nullptr);
    EXPECT_TRUE(sink.Has("[Initialization]You are trying to destroy null module!"));

    BetaModule stray;
    GlobalManager::DestroyModule(&stray);
    EXPECT_TRUE(
        sink.Has("[Initialization]Module Test.BetaModule modules does not exist or already destroyed!"));
    EXPECT_TRUE(sink.Has("[Initialization]Destroying unregistered module: Test.BetaModule"));
    // Being unknown to the registry does not spare the module: its ModuleDestroy runs once all the
    // same. The null case above only logs.
    EXPECT_EQ(g_calls, std::vector<std::string>{"destroy Beta"});
}

TEST_F(GlobalManagerTest, RegistryDestroyGoesNonUpdateableFirstEachFromLastToFirst)
{
    BetaModule updatedFirst;
    AlphaModule updatedSecond;
    GlobalManager::AddModule(&updatedFirst, true, false);
    GlobalManager::AddModule(&updatedSecond, true, false);
    GlobalManager::CreateModule<BetaModule>(false, false);
    GlobalManager::CreateModule<AlphaModule>(false, false);
    g_calls.clear();

    registry.ModuleDestroy();
    // The plain list was filled as Beta, Alpha and goes first in reverse: Alpha, Beta. The
    // updateable list, also Beta, Alpha, follows in the same way.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"destroy Alpha", "destroy Beta", "destroy Alpha", "destroy Beta"}));
    EXPECT_EQ(GlobalManager::modulesController()->Count(), 2u) << "destroy keeps the lists";
    ASSERT_GE(sink.lines.size(), 1u);
    // The list controller's own message is the first line logged during the destroy.
    EXPECT_EQ(sink.lines.front(), "[Initialization]Core.GlobalManager.ModulesListController destroyed");
}

TEST_F(GlobalManagerTest, SceneModuleWhoseObjectDiedIsSkipped)
{
    eng::World world;
    eng::SceneObject& object = world.CreateObject("MapRoot");
    SceneModule& module = object.AddComponent<SceneModule>();
    // With the last argument true, AddModule runs the module's init too, which is where the
    // "initialized" line below comes from.
    GlobalManager::AddModule(&module, true, true);
    registry.ModuleUpdate();
    EXPECT_EQ(g_calls, std::vector<std::string>{"update Scene"});
    EXPECT_TRUE(sink.Has("[Initialization]Test.SceneModule initialized"));

    // The module is a component of this object and dies with it while the registry still lists it.
    // The update and the lookup below must therefore notice that it is gone before they call into
    // it.
    world.DestroyImmediate(&object);
    world.RunDestroy();
    g_calls.clear();
    registry.ModuleUpdate();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(GlobalManager::HasModule<SceneModule>());
}

}  // namespace
