#pragma once

#include "game/core/NonMonoController.h"

#include <cstdint>

namespace Core::FPS {
class FPSModule;
}
namespace Game::Data {
class PerformanceData;
}

namespace Game::GameProcess {

// Switches real-time shadows off for good on a device that is too slow
// (average below 30 fps) or has too little graphics memory (below 600 MB).
// The switch it drives is eng::RenderSettings::shadowsEnabled, which the
// renderer reads every frame. Created by the gameplay-scene module, which
// calls CheckPerformance after each level's map has loaded. Main thread only.
class PerformanceController : public BaseControllers::NonMonoController {
public:
    static constexpr std::int32_t kMinimumAverageFps = 30;
    static constexpr std::int64_t kMinimumGraphicsMemoryMB = 600;

    PerformanceController() : NonMonoController("Game.GameProcess.PerformanceController") {}

    // Takes the frame-rate module from the registry and the shadow record
    // from the data module. Either may be missing (logged); the check then
    // does what it can without it.
    void ControllerInit() override;
    // The frame rate is judged only once the frame-rate module has a full
    // second measured: right after start its average reads 0.
    void CheckPerformance();

    // The graphics memory the check compares, in MB. The desktop build cannot
    // ask the driver, so it is a setting; the default passes the check.
    static std::int64_t GraphicsMemorySizeMB() { return s_graphicsMemorySizeMB; }
    static void SetGraphicsMemorySizeMB(std::int64_t megabytes) { s_graphicsMemorySizeMB = megabytes; }

    // Set by ControllerInit; tests may set them directly. Not owned.
    Core::FPS::FPSModule* fpsModule = nullptr;
    Data::PerformanceData* performanceData = nullptr;

private:
    void DisableShadows();

    static inline std::int64_t s_graphicsMemorySizeMB = 2048;
};

}  // namespace Game::GameProcess
