#pragma once

#include <string_view>

namespace Core::Startup {
class GameAreas;
}

namespace Game::Debug {

// How the debug tools plug into the game. On a debug device (DebugDevice)
// the gameplay scene gets its debug panel (opened from the HUD's level
// label, which also fills its "Level" and "Level chunks" lines), the
// greenhouse scene its own, "AppController" the frame-time overlay
// (switched off), and the loader the error console; the engine's Dear ImGui
// windows are switched on. On any other device none of these is created.
// Registered last, so that its scene builders wrap the ones registered
// before it.
struct DebugArea {
    // The greenhouse main screen's button that opens the greenhouse panel.
    static constexpr std::string_view kGreenhouseDebugButton = "GreenhouseDebugButton";
    struct Options {
        // The developer's local switch (--debug-tools, PINBLOOM_DEBUG_TOOLS=1).
        bool localSwitch = false;
    };
    static void Register(Core::Startup::GameAreas& areas, Options options);
};

}  // namespace Game::Debug
