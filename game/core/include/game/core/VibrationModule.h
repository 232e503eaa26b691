#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {
class IHaptics;
}

namespace Core::Vibration {

// Short haptic feedback for game events, behind the player's vibration
// switch ("VibrationIsOn", int 1 or 0; a missing key means off and is stored
// as 0 on the first read). Every request needs the switch on, and at least
// VibrateCooldown seconds of unscaled time since the last request that got
// past the switch (a request refused by its kind's flag still moves that
// time). Each kind then vibrates at most once until DropAll, which the sound
// module calls every 0.1 s of physics time. Main thread only.
class VibrationModule {
public:
    static constexpr float VibrateCooldown = 0.25f;
    static constexpr std::string_view playerPrefsKey = "VibrationIsOn";

    // Read from the store once per process, then from the cache.
    static bool IsOn();
    // Caches the value, stores 1 or 0 and flushes the store at once.
    static void SetIsOn(bool value);

    // A light-impact haptic.
    static void VibratePeek();
    // A medium-impact haptic.
    static void VibratePop();
    // Vibrates for milliseconds * 75 / 100 ms (integer division).
    static void VibrateTime(std::int32_t milliseconds);
    static void Vibrate(std::int64_t milliseconds);
    // The platform's default vibration.
    static void Vibrate();

    // Clears the four kind flags.
    static void DropAll();
    // Not gated: stops a running vibration.
    static void Cancel();
    static bool HasVibrator();

    // The device's haptics; the desktop's (which do nothing) unless set.
    // Null restores the desktop's. The haptics must outlive their use here.
    static void SetHaptics(Platform::IHaptics* haptics);
    static Platform::IHaptics& Haptics();

    // Forgets the cached switch, the flags and the last request time, so the
    // next read goes to the store again (tests, or a store that was reopened).
    static void ResetState();

    static bool isStateWasCached;
    static bool isOn;
    static bool isVibratePop;
    static bool isVibratePeek;
    static bool isVibrateTime;
    static bool isVibrate;
    // Unscaled seconds of the last request that got past the switch.
    static float lastTimeVibrated;

private:
    // Steps 1 to 4 of every request: true when the kind may vibrate now.
    static bool Accept(bool& flag);
};

}  // namespace Core::Vibration
