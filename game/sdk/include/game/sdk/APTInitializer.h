#pragma once

#include "eng/scene/Component.h"

#include <memory>

namespace Platform {
class IPerformanceTuner;
}

namespace Services {

// Starts the performance tuner when the component starts and logs its
// telemetry uploads.
class APTInitializer : public eng::Component {
public:
    ENG_COMPONENT(APTInitializer)
    explicit APTInitializer(std::shared_ptr<Platform::IPerformanceTuner> performanceTuner = nullptr)
        : tuner(std::move(performanceTuner))
    {
    }

    void Start() override;

    std::shared_ptr<Platform::IPerformanceTuner> tuner;
};

}  // namespace Services
