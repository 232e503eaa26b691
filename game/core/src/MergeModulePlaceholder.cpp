#include "game/core/MergeModulePlaceholder.h"

#include "game/core/GameStateEvents.h"
#include "game/core/WaiterModule.h"

#include "eng/core/Log.h"

namespace Core::GameStates {

namespace {
// A short wait so the state machine has finished entering the greenhouse
// before it leaves it again, seconds.
constexpr float kBackToLevelsDelay = 0.05f;
}  // namespace

void MergeModulePlaceholder::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    eng::LogInfo("game", "The greenhouse is not part of this build: back to the levels");
    Core::Waiter::WaiterModule::WaitSeconds(
        [] { Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent(); }, kBackToLevelsDelay);
}

}  // namespace Core::GameStates
