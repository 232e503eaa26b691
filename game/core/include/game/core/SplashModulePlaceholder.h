#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::GameStates {

// Stands in for the splash scene's module (the loader controller's start-up) until its feature provides it:
// only the base "[Initialization]" lines on entry and departure.
class SplashModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    SplashModulePlaceholder() : BaseNonMonoModule("Core.GameStates.SplashModulePlaceholder") {}
};

}  // namespace Core::GameStates
