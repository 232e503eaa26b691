#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::GameStates {

// Stands in for the greenhouse scene's module (the merge grid) until its
// feature provides it. Every way into the greenhouse (the start-up from a high
// level, the Home buttons) would otherwise end on an empty scene that takes no
// input, so entering it sends the player straight back to the levels.
class MergeModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    MergeModulePlaceholder() : BaseNonMonoModule("Core.GameStates.MergeModulePlaceholder") {}

    void ModuleInit() override;
};

}  // namespace Core::GameStates
