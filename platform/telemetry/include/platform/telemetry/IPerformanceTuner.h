#pragma once

#include <functional>
#include <string>

namespace Platform {

// The performance-telemetry tuner as the game starts it.
class IPerformanceTuner {
public:
    // Runs on the main thread when the tuner uploads its telemetry, with the
    // name of the upload request.
    using UploadListener = std::function<void(const std::string& requestName)>;

    virtual ~IPerformanceTuner() = default;

    // Starts the tuner; answers the name of the result code ("OK" on success).
    virtual std::string Start() = 0;
    virtual void SetUploadListener(UploadListener listener) = 0;
};

}  // namespace Platform
