/*
 * Applies the fixed target frame rate as the component wakes, and does nothing when no engine is
 * current.
 */
#include "game/core/FPSController.h"

#include "eng/app/Engine.h"

namespace Core::FPS {

void FPSController::Awake()
{
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->SetTargetFrameRate(kTargetFrameRate);
    }
}

}  // namespace Core::FPS
