/*
 * These tests drive transform tweens by hand with fixed time steps and linear easing, so the
 * expected value is simply the elapsed share of the way. They also check that a tween ends when
 * its object is destroyed.
 */
#include "eng/app/TransformTweens.h"

#include "eng/scene/World.h"
#include "eng/tween/Ease.h"

#include <gtest/gtest.h>

TEST(TransformTweensTest, MovesAndScalesAndDiesWithTheObject)
{
    eng::TweenManager tweens;
    eng::World world;
    eng::SceneObject& o = world.CreateObject("o");
    eng::DoMove(o.transform(), {10, 0, 0}, 1.0f, tweens).SetEase(eng::Ease::Linear);
    eng::DoScale(o.transform(), 3.0f, 2.0f, tweens).SetEase(eng::Ease::Linear);
    tweens.Update(eng::UpdateKind::Scaled, 0.5f);
    EXPECT_NEAR(o.transform().position().x, 5.0f, 1e-4f);
    // After 0.5 s of 2 s a quarter of the way from 1 to 3 is done: 1 + 2 * 0.25 = 1.5.
    EXPECT_NEAR(o.transform().localScale().y, 1.5f, 1e-4f);
    tweens.Update(eng::UpdateKind::Scaled, 0.5f);
    EXPECT_NEAR(o.transform().position().x, 10.0f, 1e-5f);
    // The move finished at 1 s, so the scale tween, halfway through its 2 s, is the one left when
    // the object goes.
    world.DestroyImmediate(&o);
    EXPECT_EQ(tweens.ActiveCount(), 1u);           // the scale tween is still counted until it next runs
    tweens.Update(eng::UpdateKind::Scaled, 0.5f);  // sees the dead link and never calls the setter
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    world.RunDestroy();
}

TEST(TransformTweensTest, LocalRotateTurnsAboutZ)
{
    eng::TweenManager tweens;
    eng::World world;
    eng::SceneObject& o = world.CreateObject("o");
    eng::DoLocalRotate(o.transform(), {0, 0, 90}, 1.0f, tweens).SetEase(eng::Ease::Linear);
    tweens.Update(eng::UpdateKind::Scaled, 0.5f);
    EXPECT_NEAR(o.transform().localEulerAngles().z, 45.0f, 1e-3f);
}
