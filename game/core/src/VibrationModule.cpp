/*
 * Lets a vibration request through to the haptics device only if it passes Accept, which checks
 * the saved on/off setting, a cooldown shared by all kinds and a flag per kind. A flag stays up
 * until DropAll or ResetState, so between those calls each flag allows one vibration.
 */
#include "game/core/VibrationModule.h"

#include "game/core/SaveModule.h"

#include "eng/core/Time.h"
#include "platform/haptics/DesktopHaptics.h"

namespace Core::Vibration {

namespace {

Platform::IHaptics* s_haptics = nullptr;

}  // namespace

bool VibrationModule::isStateWasCached = false;
bool VibrationModule::isOn = false;
bool VibrationModule::isVibratePop = false;
bool VibrationModule::isVibratePeek = false;
bool VibrationModule::isVibrateTime = false;
bool VibrationModule::isVibrate = false;
float VibrationModule::lastTimeVibrated = 0.0f;

bool VibrationModule::IsOn()
{
    if (!isStateWasCached) {
        // With nothing saved yet, off is written as the setting, so the read below finds a key.
        if (!Save::SaveModule::HasKey(playerPrefsKey)) {
            SetIsOn(false);
        }
        isOn = Save::SaveModule::GetInt(playerPrefsKey) != 0;
        isStateWasCached = true;
    }
    return isOn;
}

void VibrationModule::SetIsOn(bool value)
{
    isOn = value;
    isStateWasCached = true;
    Save::SaveModule::SaveInt(playerPrefsKey, value ? 1 : 0, true);
    Save::SaveModule::ForceFlushChanges();
}

bool VibrationModule::Accept(bool& flag)
{
    if (!IsOn()) {
        return false;
    }
    const float now = static_cast<float>(eng::Time::unscaledTime);
    if (now - lastTimeVibrated < VibrateCooldown) {
        return false;
    }
    // The cooldown restarts even when the flag then refuses the request, so a repeated kind also
    // holds back the others.
    lastTimeVibrated = now;
    if (flag) {
        return false;
    }
    flag = true;
    return true;
}

void VibrationModule::VibratePeek()
{
    if (Accept(isVibratePeek)) {
        Haptics().LightImpact();
    }
}

void VibrationModule::VibratePop()
{
    if (Accept(isVibratePop)) {
        Haptics().MediumImpact();
    }
}

void VibrationModule::VibrateTime(std::int32_t milliseconds)
{
    if (Accept(isVibrateTime)) {
        // Widened to 64 bits before multiplying, so large values cannot overflow. 40 becomes 30.
        Haptics().Vibrate(static_cast<std::int64_t>(milliseconds) * 75 / 100);
    }
}

void VibrationModule::Vibrate(std::int64_t milliseconds)
{
    if (Accept(isVibrate)) {
        // Dividing before multiplying avoids overflow, and the remainder is scaled separately: 250
        // gives 150 + 37 = 187.
        Haptics().Vibrate(milliseconds / 100 * 75 + milliseconds % 100 * 75 / 100);
    }
}

void VibrationModule::Vibrate()
{
    if (Accept(isVibrate)) {
        Haptics().VibrateDefault();
    }
}

void VibrationModule::DropAll()
{
    isVibratePop = false;
    isVibratePeek = false;
    isVibrateTime = false;
    isVibrate = false;
}

void VibrationModule::Cancel()
{
    Haptics().Cancel();
}

bool VibrationModule::HasVibrator()
{
    return Haptics().HasVibrator();
}

// The pointer is not owned and must outlive its use here; null brings back the desktop haptics.
void VibrationModule::SetHaptics(Platform::IHaptics* haptics)
{
    s_haptics = haptics;
}

Platform::IHaptics& VibrationModule::Haptics()
{
    return s_haptics != nullptr ? *s_haptics : Platform::DesktopHaptics::Main();
}

// The saved setting is untouched, so the next IsOn reads it again.
void VibrationModule::ResetState()
{
    isStateWasCached = false;
    isOn = false;
    DropAll();
    lastTimeVibrated = 0.0f;
}

}  // namespace Core::Vibration
