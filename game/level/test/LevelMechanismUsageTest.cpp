// Every level mechanism the game has is met by players in at least two
// levels: the built-in level list for the mechanisms of ordinary levels, the
// built-in bonus list for those of bonus levels. The shipped level files are
// read as they are (component types by name), so a level added, removed or
// re-listed is counted at once.

#include "GameRegistration.h"
#include "game/core/LumenoConfig.h"
#include "game/level/BonusLevels.h"
#include "game/level/LevelsData.h"

#include "eng/scene/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kLevelsEach = 2;

enum class Where { Listed, Bonus };

struct Mechanism {
    const char* component;  // the component that makes an object this mechanism
    Where where;
};

// One entry per mechanism, by the component that carries its behaviour;
// the parts that only come with it are in kParts.
const std::vector<Mechanism> kMechanisms = {
    // pins, the jointed arc, the slider pin
    {"PinObject", Where::Listed},
    {"JointedArc", Where::Listed},
    {"SliderObject", Where::Listed},
    // push pins and their honeycombs, retracting spikes, glass
    {"PushPinObject", Where::Listed},
    {"PushpinHoneycombs", Where::Listed},
    {"RetractingSpikes", Where::Listed},
    {"GlassBlock", Where::Listed},
    // the bonus levels' pot, spheres and one-time slopes
    {"BallsPot", Where::Bonus},
    {"BonusLevelSphere", Where::Bonus},
    {"OneTimeFakeSlopes", Where::Bonus},
    // hose; bowls
    {"HoseController", Where::Listed},
    {"BowlObject", Where::Listed},
    {"BowlRotateButtonObject", Where::Listed},
    {"BowlCounterObject", Where::Listed},
    // rotators, switchers and movers
    {"TubeRotatingObject", Where::Listed},
    {"MultipleObjectRotator", Where::Listed},
    {"Obj_Switcher", Where::Listed},
    {"Obj_Mill", Where::Listed},
    {"SideMover", Where::Listed},
    {"RigidbodyCustomMover", Where::Listed},
    {"MathObjectSideMover", Where::Listed},
    // magnet; portals, crossroads, trampolines; cannons, fans
    {"MagneticPlatformObject", Where::Listed},
    {"PortalObject", Where::Listed},
    {"CrossroadObject", Where::Listed},
    {"TramplineMapObject", Where::Listed},
    {"CannonObject", Where::Listed},
    {"AirFan", Where::Listed},
    // bulbs, mechanic buttons, time lapse
    {"LightBulb", Where::Listed},
    {"MechanicButton", Where::Listed},
    {"Mechanic_TimeLapse", Where::Listed},
    // math gates, chains, bumpers
    {"ComponentAddition", Where::Listed},
    {"ComponentMultiplier", Where::Listed},
    {"ComponentSubtraction", Where::Listed},
    {"Chain", Where::Listed},
    {"PinballBumper", Where::Listed},
    // bombs, converters, breakables
    {"Bomb", Where::Listed},
    {"BallsToBombConverter", Where::Listed},
    {"BombToBallsConverter", Where::Listed},
    {"DestructiblePlatformObject", Where::Listed},
    {"PlankDestroyer", Where::Listed},
    {"ConverterFromBalls", Where::Listed},
    {"ConverterFromLiquid", Where::Listed},
    {"BlenderFunnel", Where::Listed},
    // liquids, ice, current, ropes, roulette, big balls
    {"WaterDropObject", Where::Listed},
    {"StandpipeObject", Where::Listed},
    {"IceZone", Where::Listed},
    {"Icicle", Where::Listed},
    {"ElectricDischarger", Where::Listed},
    {"RopeController", Where::Listed},
    {"RouletteObject", Where::Listed},
    {"BigBall", Where::Listed},
};

// Components that are a part, a look or a setting of a mechanism above and
// come with it; they are not counted on their own.
const std::map<std::string, std::string> kParts = {
    {"JointedArcPinObject", "JointedArc"},
    {"SliderPinObject", "SliderObject"},
    {"HoseSegment", "HoseController"},
    {"HoseHandleController", "HoseController"},
    {"MagneticPlatformButtonObject", "MagneticPlatformObject"},
    {"MagneticPlatformForceField", "MagneticPlatformObject"},
    {"MagneticPlatformMeshes", "MagneticPlatformObject"},
    {"MagneticPlatformArrows", "MagneticPlatformObject"},
    {"MagneticPlatformArrow", "MagneticPlatformObject"},
    {"MagneticPlatformParticles", "MagneticPlatformObject"},
    {"PortalInputTrigger", "PortalObject"},
    {"CrossroadEnter", "CrossroadObject"},
    {"CannonTriggerInput", "CannonObject"},
    {"LightBulbPlankGlow", "LightBulb"},
    {"CollisionDetector", "the math gates' trigger relay"},
    {"CollisionSoundPlayer", "the math gates' impact sound"},
    {"MultiplierEffectController", "the math gates' particles"},
    {"HideLabelChanger", "a math gate's hidden number"},
    {"PinballBumperView", "PinballBumper"},
    {"IceZoneEffect", "IceZone (the coat it gives a ball)"},
    {"IcicleView", "Icicle"},
    {"BowlMovingHandlesObject", "RopeController"},
    {"WaterBackgroundObject", "WaterDropObject (the liquid's surface)"},
    {"LevelWaterPot", "WaterDropObject (whether lava fails the level)"},
    {"MagnetTutorialController", "MagneticPlatformObject (its tap hint)"},
    {"GlassTutorialController", "GlassBlock (its tap hint)"},
    {"PushpinTutorialController", "PushPinObject (its tap hint)"},
    {"RetractingSpikesTutorialController", "RetractingSpikes (its tap hint)"},
};

// Components of the mechanisms that cannot be met in a level: they have no
// behaviour while the game runs.
const std::map<std::string, std::string> kNeverInPlay = {
    {"PinObjectResizer", "a marker read when levels are authored; no behaviour in play"},
    {"PlatformObjectResizer", "a marker read when levels are authored; no behaviour in play"},
    {"Bowl", "an empty marker on bowl objects that no code reads"},
    {"Switcher", "an empty marker on switcher parts that no code reads"},
    {"SwitcherPlatform", "an empty marker on switcher parts that no code reads"},
    {"SwitcherTube", "an empty marker on switcher parts that no code reads"},
    {"ElectricDischargerResizer", "holds the discharger's authored size; no behaviour in play"},
    {"BowlMovingHandleEditorSelect", "selects a rope's handles while levels are authored"},
};

// The game's other components of data files: the level flow (roots, the pot,
// the camera, the finish), the balls, their pool and their effects, level
// objects, screen notices and guides. Not mechanisms, so the two-level rule leaves them out;
// every registered game component is in exactly one of these tables.
const std::set<std::string> kLevelFlow = {
    "Level",
    "LevelBonus",
    "Chunk",
    "LevelDecor",
    "LevelCameraSettings",
    "LevelTapOnSwitcher",
    "StartPin",
    "CompleteTriggerListener",
    "CompletePointView",
    "TempFinishFlower",
    "FinishPlantHolder",
    "CatLeafIkController",
    "MovingPlatformsAnimator",
    "SunDrop",
    "FinishConfetti",
    "CameraMotionBlur",
    "CameraForWaterSetup",
    "CameraFloater",
    "CameraCounter",
    "AnimatedMaterial",
    "ShaderPropertyEditing",
    "ParticlesTrailsAnim",
    "BallObject",
    "BallEffectController",
    "BallFabricModule",
    "BallModel",
    "BallShuffler",
    "BallAmountModificator",
    "MapFrontierObject",
    "LevelBorders",
    "PictureMarker",
    "ChestKeyObject",
    "PuzzlePieceLevelObject",
    "LevelFailedAdditionalConditions",
    "NotEnoughInfoController",
    "TutorHandObject",
    "MovingFingerTutorial",
    "BallTrail",
    "BallColoredTrail",
};

// Registered game components that no shipped level, chunk or decor file
// holds: the code adds them where they go.
const std::map<std::string, std::string> kAddedByCode = {
    {"CameraForWaterSetup", "the water controller puts it on the liquid camera"},
    {"CameraMotionBlur", "the map module puts it on the level camera"},
    {"LightBulbPlankGlow", "a light bulb makes one a plank"},
    {"NotEnoughInfoController", "the level screen's notice is built in code"},
    {"StartPin", "the start-pin chooser marks the level's start pin"},
};

// Registered game components no shipped file holds yet, one a line. Each
// entry fails the test as soon as a shipped file holds its component, so
// the list only shrinks.
const std::set<std::string> kInNoShippedFileYet = {
    "AnimatedMaterial",
    "BallAmountModificator",
    "BallEffectController",
    "BallShuffler",
    "CameraCounter",
    "CameraFloater",
    "CollisionSoundPlayer",
    "HideLabelChanger",
    "LevelBorders",
    "LevelCameraSettings",
    "LevelFailedAdditionalConditions",
    "LevelWaterPot",
    "MultiplierEffectController",
    "ParticlesTrailsAnim",
    "PictureMarker",
    "ShaderPropertyEditing",
    "WaterBackgroundObject",
};

// Mechanisms known to be in fewer than two levels today, one a line. Each
// entry fails the test as soon as its mechanism reaches two levels, so the
// list only shrinks; an empty list is the goal.
const std::set<std::string> kNotYetInTwoLevels = {};

void CollectTypes(const nlohmann::json& object, std::set<std::string>& types)
{
    if (const auto it = object.find("components"); it != object.end() && it->is_array()) {
        for (const auto& component : *it) {
            if (component.contains("type") && component["type"].is_string()) {
                types.insert(component["type"].get<std::string>());
            }
        }
    }
    if (const auto it = object.find("children"); it != object.end() && it->is_array()) {
        for (const auto& child : *it) {
            CollectTypes(child, types);
        }
    }
}

class LevelMechanismUsageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream in(std::string(PINBLOOM_ASSETS_DIR) + "/catalogue.json");
        const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(catalogue.is_object());
        for (const auto& entry : catalogue["assets"]) {
            files[entry.value("key", "")] = entry.value("file", "");
        }
    }

    // The component types of one level file, or nothing when it cannot be read.
    std::set<std::string> TypesOf(const std::string& level)
    {
        std::set<std::string> types;
        const auto it = files.find(level);
        if (it == files.end()) {
            ADD_FAILURE() << level << " is not in the catalogue";
            return types;
        }
        std::ifstream in(std::string(PINBLOOM_ASSETS_DIR) + "/" + it->second);
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("root")) {
            ADD_FAILURE() << it->second << " is not a level file";
            return types;
        }
        CollectTypes(doc["root"], types);
        return types;
    }

    // For each component type, the levels of the list that hold it.
    std::map<std::string, std::vector<std::string>> Usage(const std::vector<std::string>& levels)
    {
        std::map<std::string, std::vector<std::string>> usage;
        for (const std::string& level : levels) {
            for (const std::string& type : TypesOf(level)) {
                usage[type].push_back(level);
            }
        }
        return usage;
    }

    // Every component type of the shipped level, chunk and decor files.
    std::set<std::string> ShippedTypes()
    {
        std::set<std::string> types;
        for (const auto& [key, file] : files) {
            if (file.rfind("levels/", 0) != 0 && file.rfind("chunks/", 0) != 0 &&
                file.rfind("decor/", 0) != 0) {
                continue;
            }
            std::ifstream in(std::string(PINBLOOM_ASSETS_DIR) + "/" + file);
            const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            if (doc.is_object() && doc.contains("root")) {
                CollectTypes(doc["root"], types);
            }
        }
        return types;
    }

    std::map<std::string, std::string> files;
};

TEST_F(LevelMechanismUsageTest, EveryMechanismIsInAtLeastTwoLevels)
{
    const auto listed = Usage(Game::Data::LevelsDataBuilder::BuiltIn().levels);
    const Game::Config::LumenoConfig config;
    const auto bonus = Usage(Game::Data::BonusLevelsDataBuilder::BuildBonusLevelsData(config));
    for (const Mechanism& m : kMechanisms) {
        const auto& usage = m.where == Where::Bonus ? bonus : listed;
        const auto it = usage.find(m.component);
        const std::vector<std::string> levels = it == usage.end() ? std::vector<std::string>{} : it->second;
        const bool enough = static_cast<int>(levels.size()) >= kLevelsEach;
        if (kNotYetInTwoLevels.count(m.component) != 0) {
            EXPECT_FALSE(enough) << m.component << " is now in " << ::testing::PrintToString(levels)
                                 << ": take it off the not-yet list";
            continue;
        }
        EXPECT_TRUE(enough) << m.component << " is in " << levels.size() << " "
                            << (m.where == Where::Bonus ? "bonus " : "listed ") << "level(s) "
                            << ::testing::PrintToString(levels) << ", fewer than " << kLevelsEach;
    }
}

TEST_F(LevelMechanismUsageTest, TheTablesNameRegisteredComponentsOnce)
{
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    std::set<std::string> seen;
    auto known = [&](const std::string& name) {
        EXPECT_NE(registry.Find(name), nullptr) << name << " is not a registered component";
        EXPECT_TRUE(seen.insert(name).second) << name << " is named twice";
    };
    std::set<std::string> mechanisms;
    for (const Mechanism& m : kMechanisms) {
        known(m.component);
        mechanisms.insert(m.component);
    }
    for (const auto& [part, owner] : kParts) {
        known(part);
    }
    for (const auto& [name, reason] : kNeverInPlay) {
        known(name);
        EXPECT_FALSE(reason.empty());
    }
    for (const std::string& name : kLevelFlow) {
        known(name);
    }
    for (const std::string& name : kInNoShippedFileYet) {
        EXPECT_NE(registry.Find(name), nullptr) << name << " is not a registered component";
    }
    for (const std::string& name : kNotYetInTwoLevels) {
        EXPECT_EQ(mechanisms.count(name), 1U) << name << " is not a mechanism of the table";
    }
}

// The other way round: every registered game component (the engine's own
// left aside) sits in one table, so a new mechanism cannot escape the
// two-level rule by being left out of it, and is held by a shipped file
// unless it is a marker, the code adds it, or it waits on the shrinking list.
TEST_F(LevelMechanismUsageTest, EveryRegisteredGameComponentIsInATableAndInAShippedFile)
{
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    eng::ComponentRegistry engine;
    RegisterEngineComponentTypes(engine);
    std::set<std::string> tabled(kLevelFlow.begin(), kLevelFlow.end());
    for (const Mechanism& m : kMechanisms) {
        tabled.insert(m.component);
    }
    for (const auto& [name, owner] : kParts) {
        tabled.insert(name);
    }
    for (const auto& [name, reason] : kNeverInPlay) {
        tabled.insert(name);
    }
    const std::set<std::string> shipped = ShippedTypes();
    ASSERT_FALSE(shipped.empty());
    for (const eng::ComponentTypeInfo* type : registry.Types()) {
        const std::string& name = type->name;
        if (engine.Find(name) != nullptr) {
            continue;
        }
        EXPECT_EQ(tabled.count(name), 1U)
            << name << " is a registered game component in no table: a mechanism goes"
            << " into kMechanisms (or kParts), anything else into kLevelFlow";
        const bool inFile = shipped.count(name) != 0;
        if (kInNoShippedFileYet.count(name) != 0) {
            EXPECT_FALSE(inFile) << name << " is in a shipped file now: take it off the list";
            continue;
        }
        if (kNeverInPlay.count(name) != 0 || kAddedByCode.count(name) != 0) {
            continue;
        }
        EXPECT_TRUE(inFile) << name << " is registered but no shipped level, chunk or decor file holds it";
    }
    for (const auto& [name, reason] : kAddedByCode) {
        EXPECT_NE(registry.Find(name), nullptr) << name << " is not a registered component";
    }
}

}  // namespace
