#include "game/level/LevelCamera.h"

#include <gtest/gtest.h>

using Game::Map::CameraConstantWidth;
using Game::Map::CameraPositionController;
using Game::Map::LevelCameraMath;

TEST(LevelCameraTest, FramesTheLowestGroupOfBalls)
{
    struct Case {
        std::vector<float> heights;
        std::optional<float> framed;
    };
    const std::vector<Case> cases = {
        {{20, 1, 11, 3, 10, 2}, 10.5f},  // three lowest dropped; 20 is too far above 11
        {{0, 4, 8, 12}, 10.0f},          // two dropped: at least two stay
        {{-7}, -7.0f},
        {{}, std::nullopt},
        {{0, 4, 8, 12, 16, 21}, 14.0f},  // three dropped; 21 is 5 above 16
    };
    std::vector<float> group;
    group.reserve(8);
    for (const Case& c : cases) {
        std::vector<float> heights = c.heights;
        EXPECT_EQ(LevelCameraMath::FramedHeight(heights, group), c.framed);
    }
}

TEST(LevelCameraTest, CameraStandsOnTheViewLineAndParksAboveThePot)
{
    LevelCameraMath::Framing framing;
    framing.lastPosY = 4.5f;
    const glm::vec3 position = LevelCameraMath::CameraPosition(framing);
    EXPECT_NEAR(position.z, -37.4f, 1e-3f);
    EXPECT_NEAR(position.y, 4.5f, 1e-3f);  // the same view line back to the same depth

    // A time lapse halves the distance to the look point.
    framing.distanceFactor = 0.5f;
    const glm::vec3 closer = LevelCameraMath::CameraPosition(framing);
    EXPECT_NEAR(closer.z, -18.7f, 1e-3f);

    // Below the lower limit, or once a ball is in the pot: pot + 5.5 + yOffset / 2.
    framing.distanceFactor = 1.0f;
    framing.minPositionY = -20.0f + LevelCameraMath::FinishCameraOffset;
    framing.lastPosY = -40.0f;
    bool parked = false;
    EXPECT_NEAR(LevelCameraMath::CameraPosition(framing, &parked).y, -20.0f + 7.75f, 1e-4f);
    EXPECT_TRUE(parked);
}

TEST(LevelCameraTest, LensKeepsTheWidthAndEasingFollowsTheWantedPosition)
{
    using Mode = CameraConstantWidth::WorkingMode;
    EXPECT_NEAR(CameraConstantWidth::FittedFov(40.0f, 0.5625f, Mode::KeepConstantWidth, 1.0f), 40.0f, 1e-3f);
    EXPECT_NEAR(CameraConstantWidth::FittedFov(40.0f, 0.8f, Mode::Expand, 1.0f), 40.0f, 1e-3f);
    // A narrower phone widens the vertical view so that the horizontal one stays.
    const float narrow = CameraConstantWidth::FittedFov(40.0f, 0.45f, Mode::KeepConstantWidth, 1.0f);
    EXPECT_NEAR(CameraConstantWidth::CalcVerticalFov(CameraConstantWidth::HorizontalFov(40.0f), 0.45f),
                narrow, 1e-3f);
    EXPECT_GT(narrow, 40.0f);
    // Distance 2 halves the tangent of the half-angle.
    const float halved = CameraConstantWidth::FittedFov(40.0f, 0.5625f, Mode::KeepConstantWidth, 2.0f);
    EXPECT_NEAR(std::tan(glm::radians(halved) / 2), std::tan(glm::radians(40.0f) / 2) / 2, 1e-5f);
    EXPECT_NEAR(CameraConstantWidth::FittedSize(10.0f, 0.45f, Mode::KeepConstantWidth), 12.5f, 1e-4f);

    CameraPositionController camera({glm::vec3(0, 0, -37.4f), LevelCameraMath::Rotation(), 40.0f});
    camera.SetMoveSpeed(1.5f, true);
    camera.SetPosition(glm::vec3(0, -10, -37.4f), false);
    for (int i = 0; i < 600; ++i) {
        camera.Update(1.0f / 60.0f, 1.0f);
    }
    EXPECT_NEAR(camera.pose().position.y, -10.0f, 1e-3f);
    // Shake fades: 0.5 s starts at an amplitude of 0.2.
    camera.SetShakeTime(0.5f);
    camera.Update(0.0f, 1.0f, glm::vec2(1.0f, 0.0f));
    EXPECT_NEAR(camera.pose().position.x, 0.2f, 1e-4f);
    // The close-up ignores wanted positions and lands on its aim in 0.7 s.
    camera.SetCloseUpMode({glm::vec3(0, -20, -10), LevelCameraMath::Rotation(), 30.0f});
    camera.SetPosition(glm::vec3(100, 100, 100), true);
    for (int i = 0; i < 42; ++i) {
        camera.Update(1.0f / 60.0f, 1.0f);
    }
    EXPECT_NEAR(camera.pose().position.y, -20.0f, 1e-3f);
    EXPECT_NEAR(camera.pose().fov, 30.0f, 1e-3f);
}
