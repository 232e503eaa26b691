#pragma once

#include <string_view>

namespace Game::Debug {

// Which devices get the debug tools. The tools grant currencies, unlock
// content and clear saved data, so nothing a player can edit switches them
// on: they exist only in builds made with PINBLOOM_DEBUG_TOOLS, and there
// only on a device a local developer switch names (the command line's
// --debug-tools or the environment's PINBLOOM_DEBUG_TOOLS=1) or that the
// configuration server's answer of this run marks as a debug device (never
// the saved or packaged copy of the configuration). On every other device
// none of the tools is created.
struct DebugDevice {
    static constexpr bool kToolsBuilt = PINBLOOM_DEBUG_TOOLS != 0;
    static constexpr std::string_view kEnvironmentSwitch = "PINBLOOM_DEBUG_TOOLS";

    // The rule itself.
    static bool Decide(bool toolsBuilt, bool localSwitch, bool serverMarksDevice)
    {
        return toolsBuilt && (localSwitch || serverMarksDevice);
    }
    // The environment's switch: exactly "1".
    static bool EnvironmentSwitchOn();
};

}  // namespace Game::Debug
