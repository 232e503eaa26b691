#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::GameStates {

// Stands in for the room scene's module until its feature provides it: only the
// base "[Initialization]" lines on entry and departure.
class RoomModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    RoomModulePlaceholder() : BaseNonMonoModule("Core.GameStates.RoomModulePlaceholder") {}
};

}  // namespace Core::GameStates
