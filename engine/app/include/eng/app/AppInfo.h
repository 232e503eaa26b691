#pragma once

#include "eng/app/AppPaths.h"

#include <cstdint>
#include <string>

namespace eng {

// Facts about the application and the machine it runs on, for the about
// screen, analytics and support reports. Nothing here identifies the machine
// or the player: no hardware ids, host names or user names.
class AppInfo {
public:
    // The game's version, "major.minor.patch", from the build.
    static std::string Version();
    // Always "Linux".
    static std::string PlatformName();
    // "<kernel name> <kernel release> <architecture>" from uname, e.g.
    // "Linux 6.1.0-18-amd64 x86_64"; "Linux" when uname fails.
    static std::string OperatingSystem();
    // Always "Desktop".
    static std::string DeviceModel();
    // Logical processors (at least 1).
    static int ProcessorCount();
    // Physical memory in MiB; 0 when unknown.
    static std::int64_t SystemMemoryMB();
    // The player's language as a lower-case two-letter code ("fr" from
    // "fr_FR.UTF-8"). The first value naming a two-letter language wins, in
    // gettext's order: the entries of LANGUAGE (a colon-separated list),
    // LC_ALL, LC_MESSAGES, LANG. "C", "POSIX", three-letter codes and missing
    // values are skipped; "en" when nothing matches.
    static std::string Language(const EnvReader& env = AppPaths::SystemEnv);
    // True when the engine was built without NDEBUG (Debug builds).
    static bool IsDebugBuild();
};

}  // namespace eng
