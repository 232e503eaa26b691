#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::GameStates {

// Stands in for the greenhouse scene's module (the merge grid) until its feature provides it: only the
// base "[Initialization]" lines on entry and departure.
class MergeModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    MergeModulePlaceholder() : BaseNonMonoModule("Core.GameStates.MergeModulePlaceholder") {}
};

}  // namespace Core::GameStates
