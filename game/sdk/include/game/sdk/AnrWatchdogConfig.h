#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace Services {

// The not-responding watchdog: the configuration's "anrWatchdog" section.
struct AnrWatchdogConfig {
    bool enabled = false;
    // Handed unchanged to the watchdog plugin (milliseconds without a main-loop tick).
    std::int32_t timeout = 9999;

    // Missing keys keep their defaults; a value of the wrong type keeps it too and is logged.
    static AnrWatchdogConfig FromJson(const nlohmann::json& section);
    static AnrWatchdogConfig FromCurrentConfig();
};

}  // namespace Services
