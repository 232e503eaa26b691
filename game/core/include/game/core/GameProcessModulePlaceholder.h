#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::GameStates {

// Stands in for the gameplay scene's module (the level flow) until its feature provides it: only the
// base "[Initialization]" lines on entry and departure.
class GameProcessModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    GameProcessModulePlaceholder() : BaseNonMonoModule("Core.GameStates.GameProcessModulePlaceholder") {}
};

}  // namespace Core::GameStates
