/*
 * Drives the static vibration module against a recording haptics device and compares the calls
 * that reach it, as name and argument pairs in order. Each test starts from an in-memory settings
 * store, reset module state and a clock set by hand, so the cooldown is exercised without real
 * waiting. The on/off switch is checked through the save module's key as well as through the
 * module itself.
 */
#include "game/core/SaveModule.h"
#include "game/core/VibrationModule.h"

#include "eng/core/Time.h"
#include "eng/store/SettingsStore.h"
#include "platform/haptics/RecordingHaptics.h"

#include <gtest/gtest.h>

using Core::Vibration::VibrationModule;
using Call = Platform::RecordingHaptics::Call;

namespace {

class VibrationModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Time::Reset();
        eng::Time::unscaledTime = 10.0;
        VibrationModule::ResetState();
        VibrationModule::SetHaptics(&haptics);
    }
    void TearDown() override
    {
        // The module goes on using the pointer it was given, so it is detached before the
        // recorder, a member of this fixture, is destroyed.
        VibrationModule::SetHaptics(nullptr);
        VibrationModule::ResetState();
        eng::Time::Reset();
    }
    void At(double seconds) { eng::Time::unscaledTime = seconds; }

    Platform::RecordingHaptics haptics;
};

TEST_F(VibrationModuleTest, FirstReadStoresOffAndTheSwitchPersists)
{
    EXPECT_FALSE(VibrationModule::IsOn());
    EXPECT_TRUE(Core::Save::SaveModule::HasKey("VibrationIsOn"));
    EXPECT_EQ(Core::Save::SaveModule::GetInt("VibrationIsOn"), 0);

    VibrationModule::VibratePeek();
    EXPECT_TRUE(haptics.Calls().empty()) << "off: nothing, and no flag taken";
    EXPECT_FALSE(VibrationModule::isVibratePeek);

    VibrationModule::SetIsOn(true);
    VibrationModule::ResetState();
    EXPECT_TRUE(VibrationModule::IsOn()) << "read back from the store";
}

TEST_F(VibrationModuleTest, CooldownAndPerKindFlagGateEveryRequest)
{
    VibrationModule::SetIsOn(true);
    VibrationModule::VibrateTime(9);
    At(10.3);
    VibrationModule::VibrateTime(9);  // blocked by its flag, but moves the last time
    At(10.4);
    // The cooldown refuses this one without taking its flag, which is why the same call at 10.7
    // gets through.
    VibrationModule::VibratePeek();  // 0.1 s after the blocked request
    At(10.7);
    VibrationModule::VibratePeek();
    At(10.8);
    VibrationModule::VibratePop();  // within the cooldown
    // Clears the per-kind flags: the timed request at 11.0 is played although its kind was already
    // used at 10.0.
    VibrationModule::DropAll();
    At(11.0);
    VibrationModule::VibrateTime(5);
    At(11.3);
    VibrationModule::Vibrate();
    At(11.6);
    VibrationModule::Vibrate(std::int64_t{200});  // shares the flag of Vibrate()

    const std::vector<Call> expected{
        {"Vibrate", 6}, {"LightImpact", 0}, {"Vibrate", 3}, {"VibrateDefault", 0}};
    EXPECT_EQ(haptics.Calls(), expected);
}

TEST_F(VibrationModuleTest, CancelAndHasVibratorAreNotGated)
{
    haptics.SetHasVibrator(false);
    EXPECT_FALSE(VibrationModule::HasVibrator());
    VibrationModule::Cancel();
    const std::vector<Call> expected{{"HasVibrator", 0}, {"Cancel", 0}};
    EXPECT_EQ(haptics.Calls(), expected);
}

}  // namespace
