/*
 * Checks the slide, scale and alpha animations by stepping the engine in frames of 0.01 seconds
 * and reading the panel, scale and colour values along the way. Both the state right after the
 * call and the state after the end are tested, as is the death of the tweens with their object.
 */
#include "game/core/AnimationBuilder.h"

#include "eng/app/Engine.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"

#include <gtest/gtest.h>

using Game::MainMenu::AnimationBuilder;

namespace {

class AnimationBuilderTest : public ::testing::Test {
protected:
    // The world and the tween manager are reached through Main() and outlive a test, so leftovers
    // would leak into the next one.
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
    }

    eng::Engine engine;
};

TEST_F(AnimationBuilderTest, TopAnimationSlidesInFromAndOutToTheMirroredSide)
{
    eng::RectTransform& panel = eng::RectTransform::Ensure(eng::CreateUiObject(eng::World::Main(), "Panel"));
    panel.anchoredPosition = {30.0f, 200.0f};
    AnimationBuilder::CreateTopAnimation(panel, true);
    // No frame has run yet: the call itself moves the panel to the mirrored height, so it never
    // shows at its resting place first.
    EXPECT_EQ(panel.anchoredPosition.y, -200.0f);
    engine.RunFrames(20, 0.01);
    EXPECT_GT(panel.anchoredPosition.y, -200.0f);
    EXPECT_LT(panel.anchoredPosition.y, 200.0f);
    // Together with the 20 frames before, this makes 0.41 seconds, just past the end of the slide.
    engine.RunFrames(21, 0.01);
    EXPECT_EQ(panel.anchoredPosition, glm::vec2(30.0f, 200.0f));

    AnimationBuilder::CreateTopAnimation(panel, false);
    EXPECT_EQ(panel.anchoredPosition.y, 200.0f);
    engine.RunFrames(41, 0.01);
    EXPECT_EQ(panel.anchoredPosition.y, -200.0f);
}

TEST_F(AnimationBuilderTest, ScaleAndAlphaAnimationsEndWhereTheyShouldAndDieWithTheirObject)
{
    eng::SceneObject& object = eng::CreateUiObject(eng::World::Main(), "Badge");
    eng::Image& image = object.AddComponent<eng::Image>();
    image.color = eng::Color(0.2f, 0.4f, 0.6f, 1.0f);
    eng::RectTransform& rect = eng::RectTransform::Ensure(object);

    AnimationBuilder::CreateScaleAnimation(rect, true);
    int done = 0;
    AnimationBuilder::CreateAlphaAnimation(object, true, [&] { ++done; });
    EXPECT_EQ(object.transform().localScale(), glm::vec3(0.0f));
    // Only alpha is set to zero at the start; the colour channels keep their values until frames
    // run.
    EXPECT_EQ(image.color, eng::Color(0.2f, 0.4f, 0.6f, 0.0f));
    engine.RunFrames(41, 0.01);
    EXPECT_EQ(object.transform().localScale(), glm::vec3(1.0f));
    // The image ends fully white, so the animation replaces the 0.2, 0.4, 0.6 tint as well as the
    // alpha.
    EXPECT_EQ(image.color, eng::Color::White());
    EXPECT_EQ(done, 1);

    AnimationBuilder::CreateScaleAnimation(rect, false);
    AnimationBuilder::CreateAlphaAnimation(object, false);
    // Stops 0.05 seconds in, so both tweens are still running when the object is destroyed.
    engine.RunFrames(5, 0.01);
    eng::World::Main().DestroyImmediate(&object);
    engine.RunFrames(50, 0.01);  // the tweens stop with the object; nothing touches it
    EXPECT_EQ(eng::TweenManager::Main().ActiveCount(), 0u);
}

}  // namespace
