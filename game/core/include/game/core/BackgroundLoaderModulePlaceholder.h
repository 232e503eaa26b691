#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::CoreMain {

// Stands in for the background level loader until its feature provides it:
// only the base "[Initialization]" lines; it preloads nothing.
class BackgroundLoaderModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    BackgroundLoaderModulePlaceholder() : BaseNonMonoModule("Core.CoreMain.BackgroundLoaderModulePlaceholder")
    {
    }
};

}  // namespace Core::CoreMain
