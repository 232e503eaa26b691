#pragma once

#include "platform/haptics/IHaptics.h"

namespace Platform {

// A desktop has no vibrator: every call does nothing.
class DesktopHaptics : public IHaptics {
public:
    void LightImpact() override {}
    void MediumImpact() override {}
    void Success() override {}
    void Vibrate(std::int64_t) override {}
    void VibrateDefault() override {}
    void Cancel() override {}
    bool HasVibrator() const override { return false; }

    // The process's desktop haptics; never destroyed.
    static DesktopHaptics& Main();
};

}  // namespace Platform
