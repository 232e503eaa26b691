#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Services {

// One support-desk event waiting for the main thread: its name and its data
// object (null when the SDK sent none).
struct HelpshiftEventData {
    std::string Name;
    nlohmann::json Data;
};

}  // namespace Services
