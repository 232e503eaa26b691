// The map set-up's level objects: chest keys and the puzzle piece, the extra
// failure conditions (in code and in their authored form).
#include "game/level/LevelObjects.h"
#include "game/level/MapBuilder.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/level/PhysicsController.h"

#include "GameRegistration.h"
#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/SavedRecord.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/SharedFriction.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include "AssertionEntries.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

using Game::Data::DataModule;
using Game::Map::ChestKeyObject;
using Game::Map::LevelFailedAdditionalConditions;
using Game::Map::Builders::MapBuilder;
using Type = LevelFailedAdditionalConditions::ConditionElementType;

namespace {

// A chest-key record whose two answers are plain public fields, so a test can change them between
// two calls. LoadData does nothing, so the values come from the test alone and not from the
// settings store.
class KeysRecord : public Game::Data::SavedRecord, public Game::Data::IChestKeysRecord {
public:
    void LoadData() override {}
    int ChestKeysCount() const override { return count; }
    int LastLevelChestKey() const override { return last; }
    int count = 0;
    int last = -1;
};

// Each test gets an engine and a world of its own, but the log, the random generator, the current
// configuration and Physics2D::Main() are reached through statics and outlast it. The constructor
// and destructor therefore put those into a known state on both sides of a test.
class LevelSetupTest : public ::testing::Test {
protected:
    LevelSetupTest()
    {
        eng::Log::SetStderrEnabled(false);
        // A fixed seed makes the random choice of a key spot the same on every run.
        eng::Random::InitState(3);
        Game::Mechanisms::LayersController::InstallLayerNames(world());
    }
    ~LevelSetupTest() override
    {
        // The world is emptied first; the shared physics then takes a step of zero length with
        // this test's objects already gone, so the next test does not start among them.
        world().Clear();
        eng::Physics2D::Main().Simulate(0.0f);
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    eng::World& world() { return engine.world(); }

    // A level root with three key spots (two switched off), each with a particle child.
    eng::SceneObject& LevelWithKeys()
    {
        eng::SceneObject& root = world().CreateObject("Level");
        for (int i = 0; i < 3; ++i) {
            eng::SceneObject& spot = world().CreateObject("Key" + std::to_string(i), &root.transform());
            // The spots stand at x = 0, 1 and 2 but all at y = 2, so a test can check the height
            // of whatever replaces a key without knowing which spot was drawn.
            spot.transform().SetPosition({static_cast<float>(i), 2.0f, 0.0f});
            // The particle object hangs under the root beside its key and is tied to it only by
            // the handle. The two have active flags of their own, which ActiveKeys compares.
            eng::SceneObject& sparkle = world().CreateObject("Sparkle", &root.transform());
            spot.AddComponent<ChestKeyObject>().particles = eng::Handle<eng::SceneObject>(&sparkle);
            // Only the first spot starts switched on, so leaving one key must also work when the
            // draw falls on a spot that was off.
            spot.SetActive(i == 0);
        }
        return root;
    }
    // Counts the keys whose own active flag is set and, on the way, checks that each key's
    // particles are on or off with it. Call it after MapBuilder has handled the level, since
    // LevelWithKeys itself does not bring the two flags into line.
    static int ActiveKeys(const eng::SceneObject& root)
    {
        int n = 0;
        // The argument true makes the search include switched-off keys; without it their particles
        // would go unchecked.
        for (const ChestKeyObject* key : root.GetComponentsInChildren<ChestKeyObject>(true)) {
            n += key->gameObject().activeSelf() ? 1 : 0;
            EXPECT_EQ(key->particles->activeSelf(), key->gameObject().activeSelf());
        }
        return n;
    }

    // Owns the world behind world(). The destructor's body runs before this member is destroyed,
    // so clearing the world there is still valid.
    eng::Engine engine;
};

}  // namespace

TEST_F(LevelSetupTest, AKeyIsOfferedOnTargetLevelsWhileKeysAreOnAndFewerThanThreeAreHeld)
{
    // An in-memory store keeps the test away from any settings file on disk.
    eng::SettingsStore::Main().OpenInMemory();
    // The factory has to be in place before ModuleInit, so that the data module's chest-key slot
    // holds a KeysRecord. GetAs then returns the module's own instance, and the loop below edits
    // it in place.
    Core::Startup::GameAreas::Current().SetRecord(
        DataModule::Record::ChestKeysData, [](const DataModule&) { return std::make_unique<KeysRecord>(); });
    DataModule data;
    data.ModuleInit();
    Core::Modules::SetDataModule(&data);
    KeysRecord* keys = data.GetAs<KeysRecord>(DataModule::Record::ChestKeysData);
    ASSERT_NE(keys, nullptr);

    struct Case {
        int level;
        int held;
        int last;
        int enabled;
        bool offered;
    };
    // The default "2,3,5,7" names the levels 2, 5, 10, 17, then every 7th.
    const Case cases[] = {
        {2, 0, -1, 1, true},  {5, 2, -1, 1, true}, {24, 0, 17, 1, true}, {3, 0, -1, 1, false},
        {2, 3, -1, 1, false}, {5, 0, 5, 1, false}, {2, 0, -1, 0, false},
    };
    for (const Case& c : cases) {
        // A new configuration for each row leaves every other setting, the list of target levels
        // among them, at its default.
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        config->chestKeyEnabled = c.enabled;
        Game::Config::LumenoConfig::SetCurrent(config);
        keys->count = c.held;
        keys->last = c.last;
        EXPECT_EQ(MapBuilder::IsChestKeyOffered(c.level), c.offered)
            << "level " << c.level << " held " << c.held;
    }
    // The data module is a local, so the global pointer to it must be dropped before the function
    // ends. The remaining checks also need it gone, as they ask what holds without a module.
    Core::Modules::SetDataModule(nullptr);
    Core::Startup::GameAreas::ResetDefault();
    Game::Config::LumenoConfig::SetCurrent(nullptr);
    // Without the chest feature's record: no key held, none collected yet.
    EXPECT_TRUE(MapBuilder::IsChestKeyOffered(2));
    // The puzzle record answers without a data module too, and its answer is that no piece is due.
    EXPECT_FALSE(Game::Data::FeatureRecords::PuzzleCollectionData().ShouldGivePuzzlePieceOnLevel());
}

TEST_F(LevelSetupTest, OneKeyIsLeftWhenOfferedAndAPuzzlePieceTakesAKeysPlace)
{
    // Each call below works on a fresh level, because LeaveOneChestKey changes the active flags of
    // the spots it is given.
    eng::SceneObject& offered = LevelWithKeys();
    MapBuilder::LeaveOneChestKey(offered, true, eng::Random::Shared());
    EXPECT_EQ(ActiveKeys(offered), 1);

    eng::SceneObject& refused = LevelWithKeys();
    MapBuilder::LeaveOneChestKey(refused, false, eng::Random::Shared());
    EXPECT_EQ(ActiveKeys(refused), 0);

    eng::SceneObject& piece = world().CreateObject("PieceTemplate");
    // The template is turned by 30 degrees so that the rotation check below means something: a
    // copy that kept the template's rotation would fail it.
    piece.transform().SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 30.0f))));
    eng::SceneObject& withPiece = LevelWithKeys();
    eng::SceneObject* spawned =
        MapBuilder::SpawnPuzzlePieceInsteadOfChestKeys(withPiece, piece, eng::Random::Shared());
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(ActiveKeys(withPiece), 0);
    EXPECT_EQ(spawned->transform().parent(), &withPiece.transform());
    // Only the height is compared, since x depends on which of the three spots was drawn.
    EXPECT_EQ(spawned->transform().position().y, 2.0f);
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(spawned->transform().rotation(), glm::quat(1, 0, 0, 0));

    eng::SceneObject& keyless = world().CreateObject("Keyless");
    // A level without key spots offers no place for the piece, so the result is null and callers
    // have to allow for that.
    EXPECT_EQ(MapBuilder::SpawnPuzzlePieceInsteadOfChestKeys(keyless, piece, eng::Random::Shared()), nullptr);
}

TEST_F(LevelSetupTest, ExtraFailureConditionsAreTestedOnceASecondAndRaiseTheirEventOnce)
{
    eng::SceneObject& root = world().CreateObject("Level");
    eng::SceneObject& door = world().CreateObject("Door", &root.transform());
    eng::SceneObject& box = world().CreateObject("Box", &root.transform());
    // The box's only child is off while the box itself stays on, which separates the two
    // conditions about children from those about the target itself.
    world().CreateObject("Lid", &box.transform()).SetActive(false);
    auto& conditions = root.AddComponent<LevelFailedAdditionalConditions>();
    // Elements name their target by its index in this list: 0 is the door, 1 the box.
    conditions.Targets = {eng::Handle<eng::SceneObject>(&door), eng::Handle<eng::SceneObject>(&box)};

    struct Case {
        Type type;
        int target;
        bool holds;
    };
    // The indices -1 and 5 lie outside the two-entry list. They count as an object that is not
    // there, so ObjectDestroyed holds for one and ObjectExists fails for the other.
    const Case cases[] = {
        {Type::ObjectDisabled, 0, false},
        {Type::ObjectEnabled, 0, true},
        {Type::ObjectDestroyed, 0, false},
        {Type::ObjectExists, 0, true},
        {Type::ObjectDestroyed, -1, true},
        {Type::ObjectExists, 5, false},
        {Type::AllChildrenObjectsDisabled, 1, true},
        {Type::AtLeastOneChildrenEnabled, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conditions.ElementHolds({c.type, c.target, eng::kAllLayers}), c.holds)
            << static_cast<int>(c.type) << " on " << c.target;
    }
    // A condition holds when all its elements do; one without elements never does.
    EXPECT_FALSE(conditions.ConditionHolds({}));
    // The door is on, so the first element holds and the second cannot; one failing element is
    // enough to fail the whole condition.
    EXPECT_FALSE(conditions.ConditionHolds(
        {{{Type::ObjectEnabled, 0, eng::kAllLayers}, {Type::ObjectDisabled, 0, eng::kAllLayers}}}));

    // Holding from the start: raised once, 1 s into the level, never again.
    conditions.Conditions = {{{{Type::ObjectExists, 0, eng::kAllLayers}}}};
    int raised = 0;
    conditions.OnLevelFailed.Subscribe([&] { ++raised; });
    // 55 frames of 1/60 s make about 0.92 s, just short of the first test of the conditions. The
    // 10 frames after them bring the level to about 1.08 s, just past it.
    engine.RunFrames(55, 1.0 / 60.0);
    EXPECT_EQ(raised, 0);
    engine.RunFrames(10, 1.0 / 60.0);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(conditions.IsLevelFailed);
    // Three more seconds pass with the condition still true, enough for further tests at one a
    // second; the count must stay at 1.
    engine.RunFrames(180, 1.0 / 60.0);
    EXPECT_EQ(raised, 1);
}

TEST_F(LevelSetupTest, ATriggerConditionSeesSolidCollidersOnItsLayersOnly)
{
    using Layers = Game::Mechanisms::LayersController;
    eng::SceneObject& root = world().CreateObject("Level");
    eng::SceneObject& zone = world().CreateObject("Zone", &root.transform());
    // The zone is a trigger itself, so it reports overlaps without pushing the ball out.
    zone.AddComponent<eng::BoxCollider2D>().SetTrigger(true);
    auto& conditions = root.AddComponent<LevelFailedAdditionalConditions>();
    conditions.Targets = {eng::Handle<eng::SceneObject>(&zone)};
    const LevelFailedAdditionalConditions::ConditionElement has{Type::TriggerHasObject, 0,
                                                                eng::LayerBit(Layers::ActiveBallLayer)};
    const LevelFailedAdditionalConditions::ConditionElement hasNot{Type::TriggerHasNoObject, 0,
                                                                   eng::LayerBit(Layers::ActiveBallLayer)};
    // Overlaps are read from the physics world, so a step is run after each change of the scene
    // and before the conditions are asked again.
    eng::Physics2D::Main().Simulate(0.02f);
    EXPECT_FALSE(conditions.ElementHolds(has));
    EXPECT_TRUE(conditions.ElementHolds(hasNot));

    eng::SceneObject& ball = world().CreateObject("Ball");
    ball.SetLayer(Layers::NonActiveBallLayer);
    // Without gravity the ball stays where it was created, inside the zone, through all the steps.
    ball.AddComponent<eng::Rigidbody2D>().SetGravityScale(0.0f);
    ball.AddComponent<eng::BoxCollider2D>();
    eng::Physics2D::Main().Simulate(0.02f);
    EXPECT_FALSE(conditions.ElementHolds(has));  // another layer
    // Nothing but the layer changes here, so the changed answer can only come from the element's
    // layer mask.
    ball.SetLayer(Layers::ActiveBallLayer);
    eng::Physics2D::Main().Simulate(0.02f);
    EXPECT_TRUE(conditions.ElementHolds(has));
    EXPECT_FALSE(conditions.ElementHolds(hasNot));
}

TEST_F(LevelSetupTest, TheAuthoredFormNamesTargetsByPositionInOneReferenceList)
{
    // The registry is a local that the world is told to use. That is why the test ends by emptying
    // the world and pointing it back to the main registry.
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    world().SetComponentRegistry(registry);
    // "ref" points to the child's "id", not to its name, while "TargetObject" is an index into
    // "Targets". The door is authored inactive, so the ObjectDisabled condition already holds on
    // the fresh copy.
    const std::string file = R"({"version": 2, "root": {"name": "Level", "components": [
        {"type": "LevelFailedAdditionalConditions", "fields": {
          "Targets": [{"ref": "door"}],
          "Conditions": [{"Elements": [{"Type": "ObjectDisabled", "TargetObject": 0}]}]}}],
      "children": [{"name": "Door", "id": "door", "active": false}]}})";
    std::string error;
    std::unique_ptr<eng::Prefab> prefab = eng::Prefab::Load(file, "Level.json", world(), registry, &error);
    ASSERT_NE(prefab, nullptr) << error;
    eng::SceneObject* level = prefab->Instantiate();
    ASSERT_NE(level, nullptr);
    auto* conditions = level->GetComponent<LevelFailedAdditionalConditions>();
    ASSERT_NE(conditions, nullptr);
    ASSERT_EQ(conditions->Targets.size(), 1u);
    EXPECT_EQ(conditions->Targets[0]->transform().parent(), &level->transform());  // the copy's own door
    EXPECT_TRUE(conditions->ConditionHolds(conditions->Conditions.at(0)));

    // An unknown element type is refused with the file.
    const std::string bad = R"({"version": 2, "root": {"name": "Level", "components": [
        {"type": "LevelFailedAdditionalConditions", "fields": {
          "Conditions": [{"Elements": [{"Type": "ObjectMelted"}]}]}}]}})";
    eng::LogCapture log;
    EXPECT_EQ(eng::Prefab::Load(bad, "Bad.json", world(), registry, &error), nullptr);
    // The message gives the path to the bad value with indices counted from 0: first condition,
    // first element, its Type.
    EXPECT_NE(error.find("Conditions/0/Elements/0/Type"), std::string::npos) << error;
    world().Clear();
    world().SetComponentRegistry(eng::ComponentRegistry::Main());
}

TEST_F(LevelSetupTest, TheLevelsGravityComesFromTheConfigurationAndTheDebugPanelCanChangeAndResetIt)
{
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->yGravity = -7.0f;
    Game::Config::LumenoConfig::SetCurrent(config);
    {
        // The controller lives only in this block, so that the check after it can show that
        // Instance() no longer points to a destroyed object.
        Game::Map::PhysicsController physics;
        physics.ControllerInit(world());
        EXPECT_EQ(Game::Map::PhysicsController::Instance(), &physics);
        EXPECT_EQ(eng::Physics2D::Main().gravity(), glm::vec2(0.0f, -7.0f));
        physics.SetGravity(-1.0f);
        EXPECT_EQ(eng::Physics2D::Main().gravity(), glm::vec2(0.0f, -1.0f));
        // The reset goes back to the configured -7, not to whatever value was set before the last
        // change.
        physics.ResetGravity();
        EXPECT_EQ(eng::Physics2D::Main().gravity(), glm::vec2(0.0f, -7.0f));
    }
    EXPECT_EQ(Game::Map::PhysicsController::Instance(), nullptr);
}

TEST_F(LevelSetupTest, TheMapSetUpGivesEveryBallAndDropTheConfiguredFrictionAndABadValueTheDefault)
{
    // A ball body with an authored bounce: only the friction is shared.
    auto body = [this](const char* name, bool drop) -> eng::SceneObject& {
        eng::SceneObject& object = world().CreateObject(name);
        object.AddComponent<eng::Rigidbody2D>();
        // The material is friction first, then bounciness. Both differ from the shared values
        // expected below, so an overwritten bounce or an untouched friction would show.
        object.AddComponent<eng::CircleCollider2D>().SetMaterial({0.4f, 0.5f});
        if (drop) {
            object.AddComponent<Game::Mechanisms::WaterDropObject>();
        } else {
            object.AddComponent<Game::Mechanisms::BallObject>();
        }
        return object;
    };
    auto material = [](const eng::SceneObject& object) {
        return object.GetComponent<eng::Collider2D>()->material();
    };
    struct Case {
        const char* name;
        const char* configuration;
        float balls;
        float water;
    };
    // The defaults are 0.02 for balls and 0 for water. A zero friction is thus a legal value, and
    // only negative numbers or values that are not numbers fall back.
    const Case cases[] = {
        {"configured", R"({"ballsFriction": 0.3, "waterFriction": 0.1})", 0.3f, 0.1f},
        {"negative values keep the defaults", R"({"ballsFriction": -1, "waterFriction": -0.5})", 0.02f, 0.0f},
        {"values of the wrong type keep the defaults", R"({"ballsFriction": "high", "waterFriction": null})",
         0.02f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        eng::LogCapture log;
        // Overlay still reports success when single values are unusable; it leaves those at their
        // defaults and does not refuse the whole object.
        ASSERT_TRUE(config->Overlay(nlohmann::json::parse(c.configuration)));
        Game::Config::LumenoConfig::SetCurrent(config);
        // A pooled ball and a drop, switched off, made before the level.
        eng::SceneObject& pooled = body("Pooled", false);
        // Switched-off objects must get the friction as well, because a pooled ball is only
        // switched on later, after the set-up has run.
        pooled.SetActive(false);
        eng::SceneObject& drop = body("Drop", true);
        drop.SetActive(false);

        eng::SceneObject& holder = world().CreateObject("Map");
        auto& map = holder.AddComponent<Game::Map::MapModule>();
        {
            // No module registry here: the map's lookup of the camera module asserts.
            pbtest::ExpectAssertions missingModule;
            map.ModuleInit();
            EXPECT_EQ(missingModule.Count(), 1u);
        }
        // The level's own ball, built after the set-up, and a copy made in play.
        eng::SceneObject& ball = body("Ball", false);
        // The copy is made from a ball that already exists, the other way besides building one by
        // which balls appear during play.
        eng::SceneObject& copy = world().Instantiate(ball);
        eng::SceneObject& madeDrop = world().Instantiate(drop, &holder.transform());
        // A copy takes over the inactive state of its source, so the drop has to be switched on by
        // hand.
        madeDrop.SetActive(true);
        for (const eng::SceneObject* object : {&pooled, &ball, &copy}) {
            EXPECT_FLOAT_EQ(material(*object).friction, c.balls) << object->name();
            EXPECT_FLOAT_EQ(material(*object).bounciness, 0.5f) << object->name();
        }
        EXPECT_FLOAT_EQ(material(drop).friction, c.water);
        EXPECT_FLOAT_EQ(material(madeDrop).friction, c.water);
        EXPECT_FLOAT_EQ(material(madeDrop).bounciness, 0.5f);
        // A ball made once the level is gone keeps its own friction.
        map.ModuleDestroy();
        EXPECT_FLOAT_EQ(material(body("After", false)).friction, 0.4f);
        // The next row starts with an empty world, and the layer names are installed again as in
        // the constructor.
        world().Clear();
        Game::Mechanisms::LayersController::InstallLayerNames(world());
    }
}

// The running level's values live in the map module's own state while it
// lives; the static face reads and writes that state, and when the module
// ends (set down, or dying with its world) the last values stay readable.
TEST_F(LevelSetupTest, TheMapModulesLevelStateIsCurrentWhileItLivesAndKeepsItsValuesReadableAfter)
{
    using Game::Map::LevelState;
    using Game::Map::MapTools;
    // The module can end in two ways, by an explicit ModuleDestroy or just by being destroyed with
    // its object; both must leave the same values behind.
    for (const bool setDown : {true, false}) {
        SCOPED_TRACE(setDown ? "ModuleDestroy" : "destroyed with its world");
        MapTools::ResetAll();
        // Written while no module exists, so the value goes to the detached state, from which
        // ModuleInit must take it over.
        MapTools::StarsAmount = 1;
        eng::SceneObject& holder = world().CreateObject("Map");
        auto& map = holder.AddComponent<Game::Map::MapModule>();
        {
            pbtest::ExpectAssertions missingModule;
            map.ModuleInit();
        }
        // Kept only to compare addresses. Once the world is cleared the pointer dangles and must
        // not be dereferenced.
        const LevelState* owned = &map.RunningLevel();
        EXPECT_EQ(&LevelState::Current(), owned);
        // The values before the module are taken over.
        EXPECT_EQ(map.RunningLevel().starsAmount, 1);
        MapTools::StarsAmount = 3;
        MapTools::Skipped = true;
        EXPECT_EQ(map.RunningLevel().starsAmount, 3);
        EXPECT_TRUE(map.RunningLevel().skipped);
        if (setDown) {
            map.ModuleDestroy();
            EXPECT_EQ(map.RunningLevel().starsAmount, 0) << "the set-down module still holds values";
        }
        // In the second round this is what ends the module; in the first it only removes one that
        // has already handed its values back.
        world().Clear();
        EXPECT_EQ(Game::Map::MapModule::Instance(), nullptr);
        EXPECT_FALSE(Game::Mechanisms::SharedFriction<Game::Mechanisms::BallObject>::Get().has_value())
            << "the ended level's ball friction reaches the balls made after it";
        // This is an ASSERT because the reads after it would touch freed memory if the destroyed
        // module's state were still the current one.
        ASSERT_NE(&LevelState::Current(), owned) << "the ended module's state is still current";
        EXPECT_EQ(MapTools::StarsAmount, 3);
        EXPECT_TRUE(MapTools::Skipped);
        // The detached state takes writes again.
        MapTools::Completed = true;
        EXPECT_TRUE(LevelState::Current().completed);
        Game::Mechanisms::LayersController::InstallLayerNames(world());
    }
    // The detached state is static, so the values written here would otherwise reach later tests.
    MapTools::ResetAll();
}

namespace {

// Counts the calls and returns no position. The key must still finish its flight and hide without
// one.
struct CountingCollector : Game::Map::IChestKeyCollector {
    std::optional<glm::vec3> CollectKey() override
    {
        ++collected;
        return std::nullopt;
    }
    int collected = 0;
};

}  // namespace

// Balls fall through a key's trigger: only an active ball collects it, once;
// the key then flies off and hides, whatever touches it afterwards.
TEST_F(LevelSetupTest, TheFirstActiveBallThatTouchesAKeyCollectsItOnce)
{
    using Layers = Game::Mechanisms::LayersController;
    // The shared physics keeps its gravity beyond this test, so the old value is saved here and
    // put back at the end.
    const glm::vec2 gravity = eng::Physics2D::Main().gravity();
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    eng::SceneObject& key = world().CreateObject("Key");
    key.AddComponent<eng::BoxCollider2D>().SetTrigger(true);
    auto& chestKey = key.AddComponent<ChestKeyObject>();
    CountingCollector collector;
    chestKey.collector = &collector;
    // Balls start at x = 0, straight above the key, and fall through it; the height decides when
    // they arrive.
    const auto dropBall = [this](const char* name, int layer, float height) {
        eng::SceneObject& ball = world().CreateObject(name);
        ball.SetLayer(layer);
        ball.transform().SetPosition({0.0f, height, 0.0f});
        ball.AddComponent<eng::Rigidbody2D>();
        ball.AddComponent<eng::CircleCollider2D>().SetRadius(0.3f);
    };
    // Frames of the level with its physics stepped as the physics controller does.
    const auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            // Physics and the engine's frame advance by the same 1/60 s, physics first, so a
            // contact from this step is known before the frame's updates run.
            eng::Physics2D::Main().Simulate(1.0f / 60.0f);
            engine.RunFrames(1, 1.0 / 60.0);
        }
    };
    dropBall("Inactive", Layers::NonActiveBallLayer, 2.0f);
    // From a height of 2 the ball reaches the key's centre after about 0.64 s, and one second
    // takes it some 4.9 down, well past the key.
    frames(60);
    EXPECT_EQ(collector.collected, 0) << "a ball not in play passes through";
    EXPECT_TRUE(key.activeSelf());
    dropBall("First", Layers::ActiveBallLayer, 2.0f);
    // Starting 1 higher, the second ball arrives at about 0.78 s, after the first but within the
    // same 60 frames. It meets a key that has been collected and is still switched on.
    dropBall("Second", Layers::ActiveBallLayer, 3.0f);
    frames(60);
    EXPECT_EQ(collector.collected, 1);
    EXPECT_TRUE(key.activeSelf()) << "still flying to the HUD";
    frames(120);
    EXPECT_FALSE(key.activeSelf());
    EXPECT_EQ(collector.collected, 1);
    eng::Physics2D::Main().SetGravity(gravity);
}
