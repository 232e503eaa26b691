/*
 * Checks how the game decides whether shadows stay on. PerformanceData loads the stored switch and
 * repairs it, then the controller weighs frame rate samples and graphics memory, and its decision
 * must show up in the renderer setting, the data object and the store alike. LoadData comes before
 * CheckPerformance in each test that uses the controller. The store, the renderer setting and the
 * memory size are shared by the whole process, so the fixture resets them.
 */
#include "game/core/FPSModule.h"
#include "game/core/PerformanceController.h"
#include "game/core/PerformanceData.h"

#include "eng/core/Log.h"
#include "eng/render/RenderSettings.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <vector>

using Game::Data::PerformanceData;
using Game::GameProcess::PerformanceController;

namespace {

class PerformanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        store().OpenInMemory();
        eng::RenderSettings::shadowsEnabled = true;
        fps.ModuleInit();
    }
    // The changed settings are static and would outlive the test, so a case that left shadows off
    // or memory at 512 would steer the next one.
    void TearDown() override
    {
        eng::RenderSettings::shadowsEnabled = true;
        PerformanceController::SetGraphicsMemorySizeMB(2048);
        store().OpenInMemory();
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::Main(); }

    Core::FPS::FPSModule fps;
};

TEST_F(PerformanceTest, StoredValueIsSeededReadAndRepairedWhenBad)
{
    struct Case {
        const char* name;
        bool present;
        int stored;
        bool enabled;
        int after;
    };
    // A missing key is seeded with 1, and a stored 7, being neither 0 nor 1, reads as enabled and
    // is rewritten as 1. A valid 0 is left alone.
    for (const Case& c : {Case{"missing", false, 0, true, 1}, Case{"on", true, 1, true, 1},
                          Case{"off", true, 0, false, 0}, Case{"bad", true, 7, true, 1}}) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        if (c.present) {
            store().SetInt("ShadowsEnabled", c.stored);
        }
        PerformanceData data;
        data.LoadData();
        EXPECT_EQ(data.IsShadowsEnabled(), c.enabled);
        EXPECT_EQ(store().GetInt("ShadowsEnabled", -1), c.after);
    }
    // Text under the integer key counts as a bad value too: it reads as enabled and is replaced by
    // the integer 1.
    store().SetString("ShadowsEnabled", "yes");
    PerformanceData wrongKind;
    wrongKind.LoadData();
    EXPECT_TRUE(wrongKind.IsShadowsEnabled());
    EXPECT_EQ(store().GetInt("ShadowsEnabled", -1), 1);
}

TEST_F(PerformanceTest, SlowOrSmallDevicesLoseShadowsAndFastOnesKeepThem)
{
    struct Case {
        const char* name;
        std::vector<int> samples;
        long memoryMB;
        bool shadows;
    };
    // Either limit alone switches shadows off: 25 and 26 frames fail with plenty of memory, and
    // 512 MB fails at 45 frames. A rate of 30 with 600 MB still passes. An empty sample list means
    // no verdict, not a rate of zero.
    for (const Case& c : {Case{"fast", {60, 58}, 2048, true}, Case{"slow", {25, 26}, 2048, false},
                          Case{"small memory", {45}, 512, false}, Case{"not measured yet", {}, 2048, true},
                          Case{"just enough", {30}, 600, true}}) {
        SCOPED_TRACE(c.name);
        // The 0 stored by a slow case would be loaded by the next one and keep its shadows off.
        store().DeleteAll();
        eng::RenderSettings::shadowsEnabled = true;
        PerformanceData data;
        data.LoadData();
        fps.perSecondRate = c.samples;
        PerformanceController::SetGraphicsMemorySizeMB(c.memoryMB);
        PerformanceController controller;
        controller.fpsModule = &fps;
        controller.performanceData = &data;
        controller.CheckPerformance();
        EXPECT_EQ(eng::RenderSettings::shadowsEnabled, c.shadows);
        EXPECT_EQ(data.IsShadowsEnabled(), c.shadows);
        EXPECT_EQ(store().GetInt("ShadowsEnabled"), c.shadows ? 1 : 0);
    }
}

TEST_F(PerformanceTest, ShadowsSwitchedOffOnceStayOffOnLaterLevelsAndStarts)
{
    PerformanceData data;
    data.LoadData();
    PerformanceController controller;
    controller.fpsModule = &fps;
    controller.performanceData = &data;
    fps.perSecondRate = {20};
    controller.CheckPerformance();
    ASSERT_FALSE(eng::RenderSettings::shadowsEnabled);

    // A later start on a device that now runs fast.
    eng::RenderSettings::shadowsEnabled = true;
    fps.perSecondRate = {60};
    PerformanceData restarted;
    // The new object reads the stored 0, and the check then carries it to the renderer, although
    // the 60 frames alone would have kept shadows on.
    restarted.LoadData();
    controller.performanceData = &restarted;
    controller.CheckPerformance();
    EXPECT_FALSE(eng::RenderSettings::shadowsEnabled);
    EXPECT_EQ(store().GetInt("ShadowsEnabled"), 0);

    // The renderer's switch already off also counts as a decision.
    store().DeleteAll();
    // Loading from the wiped store seeds enabled, but the renderer is still off from the step
    // above. The check takes that over into the data, even at 60 frames.
    PerformanceData fresh;
    fresh.LoadData();
    controller.performanceData = &fresh;
    controller.CheckPerformance();
    EXPECT_FALSE(fresh.IsShadowsEnabled());
}

}  // namespace
