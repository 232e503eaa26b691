#pragma once

#include "platform/telemetry/IPerformanceTuner.h"

namespace Platform {

// The tuner on the desktop: starts with "OK" and never uploads anything.
class DesktopPerformanceTuner : public IPerformanceTuner {
public:
    std::string Start() override { return "OK"; }
    void SetUploadListener(UploadListener listener) override { m_listener = std::move(listener); }

private:
    UploadListener m_listener;
};

}  // namespace Platform
