#pragma once

#include "platform/telemetry/IPerformanceTuner.h"

namespace Platform {

// The tuner for tests: answers the scripted result code and uploads when told.
class FakePerformanceTuner : public IPerformanceTuner {
public:
    std::string Start() override
    {
        ++starts;
        return resultCode;
    }
    void SetUploadListener(UploadListener listener) override { m_listener = std::move(listener); }
    void Upload(const std::string& requestName) const
    {
        if (m_listener) {
            m_listener(requestName);
        }
    }

    std::string resultCode = "OK";
    int starts = 0;

private:
    UploadListener m_listener;
};

}  // namespace Platform
