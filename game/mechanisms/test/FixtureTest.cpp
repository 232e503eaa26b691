/*
 * Loads a level of balls and a pin from JSON and checks that the file's values reach the component
 * fields, and that a value of the wrong type makes the load fail. The registry tells both the
 * parser and the copying step which fields a component has, so it is filled before either is used.
 * Some checks depend on start-up code having run, which is why one frame is stepped between
 * instantiating and reading.
 */
#include "MechanismTestRig.h"

#include "GameRegistration.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LevelBorders.h"
#include "game/mechanisms/MapFrontierObject.h"
#include "game/mechanisms/MapToolsBallTypes.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"

#include <fstream>
#include <sstream>

namespace {

// Returns the whole text. A file that cannot be opened gives an empty string rather than an error
// here.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(PINBLOOM_FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FixtureTest : public pbtest::MechanismTestRig {
protected:
    FixtureTest()
    {
        RegisterGameComponentTypes(registry);
        world().SetComponentRegistry(registry);  // copies remap the declared references
    }
    // The world must let go of the registry before this class's members are destroyed.
    ~FixtureTest() override { world().SetComponentRegistry(eng::ComponentRegistry::Main()); }
    eng::ComponentRegistry registry;
};

TEST_F(FixtureTest, TheBallAndPinFieldsReadFromALevelFile)
{
    std::string error;
    auto prefab = eng::Prefab::Load(ReadFixture("balls_and_pins.json"), "balls_and_pins.json", world(),
                                    registry, &error);
    ASSERT_NE(prefab, nullptr) << error;
    eng::SceneObject* level = prefab->Instantiate();
    ASSERT_NE(level, nullptr);
    Frames(1);

    auto* grey = level->transform().Find("Grey")->gameObject().GetComponent<BallObject>();
    EXPECT_EQ(grey->ballType, BallObject::BallState::NON_ACTIVE);
    EXPECT_EQ(grey->gameObject().layer(), Layers::NonActiveBallLayer);
    EXPECT_FLOAT_EQ(grey->transform().localScale().x, 0.45f);  // the override, before the first frame
    // Half the ball's scale plus a fixed 0.25, towards negative z: -(0.225 + 0.25) = -0.475.
    EXPECT_FLOAT_EQ(grey->transform().position().z, -(0.45f * 0.5f + 0.25f));
    EXPECT_EQ(grey->EffectController(),
              grey->gameObject().GetComponent<Game::Mechanisms::BallEffectController>());

    auto& big = level->transform().Find("Big")->gameObject();
    EXPECT_EQ(big.GetComponent<BallObject>()->ballKind, BallObject::BallKind::BigBall);
    EXPECT_FLOAT_EQ(big.GetComponent<Game::Mechanisms::BigBall>()->BreakForce, 6.5f);
    // The reference must lead to the cutter in this instantiated copy, found here by its path
    // under the level.
    EXPECT_EQ(big.GetComponent<Game::Mechanisms::BigBall>()->TargetCutter.Get(),
              &level->transform().Find("Cutter")->gameObject());
    EXPECT_EQ(level->transform().Find("Cutter")->gameObject().layer(), Layers::BigBallCutterLayer);
    EXPECT_FALSE(Game::Mechanisms::LevelBorders::IsOn());

    auto* pin = level->transform().Find("Pin")->gameObject().GetComponent<Game::Mechanisms::PinObject>();
    EXPECT_TRUE(pin->IsStartPin());
    EXPECT_TRUE(pin->latchesIsRemovable);
    EXPECT_EQ(pin->StageIdForAnalytics, 2);
    // Before its first frame the pin left its latches to its parent.
    EXPECT_EQ(pin->latchesHolder->transform().parent(), &level->transform());

    // Gathers this level's balls, which the amount below is worked out from.
    Game::Map::MapTools::FindBalls(level->transform());
    EXPECT_EQ(Game::Map::MapTools::GetBallsAmount(),
              1 + 1 - 1);  // the grey ball, the big ball, a marker of -1
}

TEST_F(FixtureTest, AFieldOfTheWrongKindRefusesTheFile)
{
    std::string text = ReadFixture("balls_and_pins.json");
    // The 18 characters replaced are exactly the key, colon and value, so the text stays valid
    // JSON. The refusal therefore comes from the field's type check and not from the parser.
    text.replace(text.find("\"isStartPin\": true"), 18, "\"isStartPin\": 3");
    std::string error;
    EXPECT_EQ(eng::Prefab::Load(text, "bad.json", world(), registry, &error), nullptr);
    // The message has to name the field, so that whoever edits the level can find the bad value.
    EXPECT_NE(error.find("isStartPin"), std::string::npos) << error;
}

}  // namespace
