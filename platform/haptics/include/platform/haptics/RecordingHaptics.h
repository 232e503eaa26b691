#pragma once

#include "platform/haptics/IHaptics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Haptics for tests: records every call in order. HasVibrator answers what
// the test set (true by default).
class RecordingHaptics : public IHaptics {
public:
    struct Call {
        // "LightImpact", "MediumImpact", "Success", "Vibrate",
        // "VibrateDefault", "Cancel" or "HasVibrator".
        std::string name;
        // The duration of "Vibrate"; 0 for the others.
        std::int64_t milliseconds = 0;

        friend bool operator==(const Call&, const Call&) = default;
    };

    void LightImpact() override;
    void MediumImpact() override;
    void Success() override;
    void Vibrate(std::int64_t milliseconds) override;
    void VibrateDefault() override;
    void Cancel() override;
    bool HasVibrator() const override;

    void SetHasVibrator(bool hasVibrator) { m_hasVibrator = hasVibrator; }
    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    bool m_hasVibrator = true;
    // HasVibrator is a query, yet the test wants to see that it was asked.
    mutable std::vector<Call> m_calls;
};

}  // namespace Platform
