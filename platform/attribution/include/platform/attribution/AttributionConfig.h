#pragma once

#include "platform/attribution/AttributionRecord.h"

#include <functional>
#include <string>

namespace Platform {

enum class AttributionEnvironment { Sandbox, Production };

// What Start needs. The app token is a secret of the build's settings: it is
// never logged or written to a local log.
struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    // Runs on the SDK's own callback thread whenever the attribution changes;
    // may be empty.
    std::function<void(const AttributionRecord&)> onAttributionChanged;
};

}  // namespace Platform
