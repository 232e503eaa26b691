#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::CoreMain {

// Stands in for the settings module until its feature provides it: only the
// base "[Initialization]" lines.
class SettingsModulePlaceholder : public BaseControllers::BaseNonMonoModule {
public:
    SettingsModulePlaceholder() : BaseNonMonoModule("Core.CoreMain.SettingsModulePlaceholder") {}
};

}  // namespace Core::CoreMain
