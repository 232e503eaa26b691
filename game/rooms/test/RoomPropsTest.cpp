/*
 * Checks the moving parts of a room: props that swing or spin without end, and props that appear
 * once a decor variant is bought. Movers are stepped through engine frames and judged by their
 * rotation. Reveals start from a variant's unlock signal or from a flag in the settings store, and
 * are judged by the view's active state and scale. Time passes only through the frames a test
 * runs, so the durations decide which phase is seen.
 */
#include "game/rooms/RoomDecor.h"
#include "game/rooms/RoomProps.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using Game::Rooms::RoomAnimatedProp;
using Game::Rooms::RoomDecorVariant;
using Game::Rooms::RoomPropMover;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class RoomPropsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    // Rounds to whole frames, so 0.25 s is 15 frames; plain truncation could lose one to
    // floating-point error.
    void Run(double seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
    // The angle about the object's local x axis, -180 .. 180 degrees.
    static float Pitch(const eng::SceneObject& object)
    {
        // A turn by angle a about x carries the up vector to (0, cos a, sin a), so atan2 of z and
        // y gives a back. This holds only for rotation about x alone.
        const glm::vec3 up = object.transform().localRotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        return glm::degrees(std::atan2(up.z, up.y));
    }
    // A prop whose view (hidden, as a scene leaves it) a variant's purchase reveals.
    RoomAnimatedProp& Prop(bool partOfDecor, bool withEffect)
    {
        eng::World& world = eng::World::Main();
        variant = &world.CreateObject("Variant").AddComponent<RoomDecorVariant>();
        eng::SceneObject& root = world.CreateObject("Prop");
        view = &world.CreateObject("View", &root.transform());
        view->SetActive(false);
        auto& prop = root.AddComponent<RoomAnimatedProp>();
        // The id becomes part of the settings key, "Prop_picture", that the tests read and write.
        prop.prop_id = "picture";
        prop.partOfDecor = partOfDecor;
        prop.view = view;
        prop.decors = {variant};
        if (withEffect) {
            effect = &world.CreateObject("Sparks", &root.transform());
            effect->SetActive(false);
            prop.effect = effect;
        }
        return prop;
    }
    float ViewScale() const { return view->transform().localScale().x; }

    eng::Engine engine;
    RoomDecorVariant* variant = nullptr;
    eng::SceneObject* view = nullptr;
    eng::SceneObject* effect = nullptr;
};

}  // namespace

TEST_F(RoomPropsTest, ASwingingPropGoesToTheNegativeSideFirstThenSwingsBackAcross)
{
    eng::SceneObject& object = eng::World::Main().CreateObject("Pendulum");
    auto& mover = object.AddComponent<RoomPropMover>();
    mover.isSwinging = true;
    mover.swingAngle = 10.0f;
    mover.swingTime = 2.0f;
    // The lowest and highest angles over the seconds to come.
    const auto extremes = [&](double seconds) {
        float lowest = Pitch(object);
        float highest = lowest;
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kFrame)); ++frame) {
            engine.RunFrames(1, kFrame);
            lowest = std::min(lowest, Pitch(object));
            highest = std::max(highest, Pitch(object));
        }
        return std::pair{lowest, highest};
    };
    // From rest a swing covers at most half the range: at most half of swingTime.
    const auto [lowest, highestFirst] = extremes(1.05);
    EXPECT_LE(lowest, -8.0f + 0.05f);
    EXPECT_GE(lowest, -10.0f - 0.05f);
    EXPECT_LT(highestFirst, 0.05f) << "the first swing went to the positive side";
    // The next swing crosses the whole range, in at most swingTime.
    const auto [lowestNext, highest] = extremes(2.05);
    EXPECT_GE(highest, 8.0f - 0.05f);
    EXPECT_LE(highest, 10.0f + 0.05f);
    EXPECT_GE(lowestNext, -10.0f - 0.05f);
}

TEST_F(RoomPropsTest, ASpinningPropTurnsOnceEverySwingTimeAboutItsAxis)
{
    eng::SceneObject& object = eng::World::Main().CreateObject("Globe");
    auto& mover = object.AddComponent<RoomPropMover>();
    mover.isRotating = true;
    mover.swingTime = 4.0f;
    mover.axis = {0.0f, 1.0f, 0.0f};
    // One second of four is 90 degrees.
    Run(1.0);
    // A quarter turn: the forward axis now points along x.
    const glm::vec3 forward = object.transform().localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
    // Three more seconds complete the 360 degrees and bring the forward axis back to z.
    Run(3.0);
    const glm::vec3 around = object.transform().localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(around.z, 1.0f, 1e-3f) << "not one full turn in swingTime";
}

TEST_F(RoomPropsTest, APurchasedLookRevealsItsPropForGoodAfterItsSparks)
{
    RoomAnimatedProp& prop = Prop(false, true);
    Run(0.1);
    // Nothing is stored yet, so the prop stays hidden until the unlock signal.
    EXPECT_FALSE(view->activeSelf());
    variant->OnUnlock().Send();
    // The reveal is stored as soon as the signal is sent, before any frame, so it does not depend
    // on the animation finishing.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("Prop_picture", 0), 1);
    EXPECT_TRUE(prop.IsUnlocked());
    EXPECT_TRUE(effect->activeSelf()) << "no sparks for a purchase made in front of the player";
    ASSERT_TRUE(view->activeSelf());
    // The sparks first: the view waits 0.3 s at no size, then grows in 0.4 s.
    Run(0.25);
    EXPECT_FLOAT_EQ(ViewScale(), 0.0f);
    // That makes 0.75 s in all, past the 0.3 + 0.4 s the reveal takes.
    Run(0.5);
    EXPECT_FLOAT_EQ(ViewScale(), 1.0f);
}

TEST_F(RoomPropsTest, APropRevealedBeforeGrowsInAtOnceWithoutSparksAndAPartOfTheDecorJustShows)
{
    eng::SettingsStore::Main().SetInt("Prop_picture", 1);
    Prop(false, true);
    Run(kFrame);
    ASSERT_TRUE(view->activeSelf()) << "a stored reveal is lost";
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_LT(ViewScale(), 1.0f);
    // Enough for the 0.4 s growth but not for a 0.3 s wait before it, so full size here proves the
    // wait was skipped.
    Run(0.45);
    EXPECT_FLOAT_EQ(ViewScale(), 1.0f);

    // The flag stored above would reveal the next prop without a purchase, so both the world and
    // the store start afresh.
    eng::World::Main().Clear();
    eng::SettingsStore::Main().OpenInMemory();
    Prop(true, false);
    Run(0.1);
    variant->OnUnlock().Send();
    ASSERT_TRUE(view->activeSelf());
    // No frame has run since the signal, so the full size is immediate.
    EXPECT_FLOAT_EQ(ViewScale(), 1.0f) << "a part of the decor does not grow";
}
