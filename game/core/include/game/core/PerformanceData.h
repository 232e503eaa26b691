#pragma once

#include "game/core/SavedRecord.h"

#include <cstdint>
#include <string_view>

namespace Game::Data {

// Whether real-time shadows are still allowed on this device, stored under
// "ShadowsEnabled": 1 allowed (the default), 0 switched off for good. A
// stored value that is neither is logged and reset to 1. Every change is
// flushed. Owned by the data module. Main thread only.
class PerformanceData : public SavedRecord {
public:
    static constexpr std::string_view kShadowsEnabledKey = "ShadowsEnabled";

    // Seeds the default when absent, then reads the stored value.
    void LoadData() override;

    std::int32_t ShadowsEnabled() const { return m_shadowsEnabled; }
    void SetShadowsEnabledValue(std::int32_t value);
    bool IsShadowsEnabled() const { return m_shadowsEnabled == 1; }
    void SetShadowsEnabled(bool enabled) { SetShadowsEnabledValue(enabled ? 1 : 0); }

private:
    std::int32_t m_shadowsEnabled = 1;
};

}  // namespace Game::Data
