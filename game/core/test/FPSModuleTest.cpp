/*
 * Feeds FPSModule made-up frame times through the static engine clock and checks the samples it
 * takes once per second. ModuleUpdate reads the clock, so the frame time has to be set before each
 * call.
 */
#include "game/core/FPSModule.h"

#include "eng/core/Time.h"

#include <gtest/gtest.h>

using Core::FPS::FPSModule;

namespace {

class FPSModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Time::Reset();
        fps.ModuleInit();
    }
    void TearDown() override { eng::Time::Reset(); }
    void Run(int frames, float dt)
    {
        for (int i = 0; i < frames; ++i) {
            eng::Time::unscaledDeltaTime = dt;
            fps.ModuleUpdate();
        }
    }

    FPSModule fps;
};

TEST_F(FPSModuleTest, SamplesEachSecondAndKeepsNine)
{
    Run(40, 0.02f);  // 0.8 s
    EXPECT_EQ(fps.GetAverageFPS(), 0) << "no full second yet";
    EXPECT_FALSE(fps.HasSamples());
    Run(20, 0.02f);
    ASSERT_EQ(fps.perSecondRate.size(), 1u);
    EXPECT_NEAR(fps.GetAverageFPS(), 50, 1);

    // 720 frames of 1/30 s are 24 seconds, more than nine samples, so the earlier sample of 50 is
    // pushed out and the average settles at 30.
    Run(12 * 60, 1.0f / 30.0f);
    EXPECT_EQ(fps.perSecondRate.size(), 9u);
    EXPECT_NEAR(fps.GetAverageFPS(), 30, 1);
}

TEST_F(FPSModuleTest, ZeroFrameTimesAreSkippedAndOutliersLeftOut)
{
    // A frame time of 0 has no finite rate, so such a frame is not counted.
    Run(5, 0.0f);
    EXPECT_EQ(fps.perFrameCounter, 0);
    // The plain average is 105 / 3 = 35. Without the low 5 it is 100 / 2 = 50, and when no sample
    // remains the result is 0 rather than a division by zero.
    fps.perSecondRate = {5, 40, 60};
    EXPECT_EQ(fps.GetAverageFPS(), 35);
    EXPECT_EQ(fps.GetFpsWithoutOutliers(), 50);
    fps.perSecondRate = {3, 10};
    EXPECT_EQ(fps.GetFpsWithoutOutliers(), 0);
}

}  // namespace
