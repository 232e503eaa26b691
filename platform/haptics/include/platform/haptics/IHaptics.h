#pragma once

#include <cstdint>

namespace Platform {

// The device's haptic feedback: the haptics library's impacts and success
// pattern, and the vibrator service's timed and default vibrations. Calls
// return at once; a device without a vibrator ignores them. Main thread only.
class IHaptics {
public:
    virtual ~IHaptics() = default;

    virtual void LightImpact() = 0;
    virtual void MediumImpact() = 0;
    // The library's short "success" pattern.
    virtual void Success() = 0;
    // Vibrates for a number of milliseconds; 0 or less does nothing.
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // The platform's default vibration.
    virtual void VibrateDefault() = 0;
    // Stops a running vibration.
    virtual void Cancel() = 0;
    virtual bool HasVibrator() const = 0;
};

}  // namespace Platform
