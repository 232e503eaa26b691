/*
 * Decides whether shadows stay on, from the stored choice, the average frame rate and the graphics
 * memory. ControllerInit has to run first to fetch the frame-rate module and the record. Either
 * may be null, and its part of the decision is then skipped.
 */
#include "game/core/PerformanceController.h"

#include "game/core/DataModule.h"
#include "game/core/FPSModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/Modules.h"
#include "game/core/PerformanceData.h"

#include "eng/core/Log.h"
#include "eng/render/RenderSettings.h"

namespace Game::GameProcess {

void PerformanceController::ControllerInit()
{
    NonMonoController::ControllerInit();
    fpsModule = Core::GlobalManager::GlobalManager::GetModule<Core::FPS::FPSModule>();
    if (Data::DataModule* data = Core::Modules::DataModule()) {
        performanceData = data->PerformanceData();
    }
    if (performanceData == nullptr) {
        eng::LogError("performance", "No shadow record; the shadow decision is not kept");
    }
}

void PerformanceController::CheckPerformance()
{
    // A stored refusal wins over new measurements, so shadows do not come back on a later, faster
    // run.
    if (performanceData != nullptr && !performanceData->IsShadowsEnabled()) {
        eng::RenderSettings::shadowsEnabled = false;
        return;
    }
    // Shadows that were already switched off elsewhere are recorded as disabled too.
    if (!eng::RenderSettings::shadowsEnabled) {
        DisableShadows();
        return;
    }
    if (fpsModule != nullptr && fpsModule->HasSamples() && fpsModule->GetAverageFPS() < kMinimumAverageFps) {
        DisableShadows();
    }
    // Low graphics memory disables shadows even when the frame rate is good.
    if (s_graphicsMemorySizeMB >= kMinimumGraphicsMemoryMB) {
        return;
    }
    DisableShadows();
}

void PerformanceController::DisableShadows()
{
    eng::RenderSettings::shadowsEnabled = false;
    if (performanceData != nullptr) {
        performanceData->SetShadowsEnabled(false);
    }
}

}  // namespace Game::GameProcess
