#pragma once

#include "game/core/BaseNonMonoModule.h"
#include "game/core/BundleLoaderController.h"

#include <memory>
#include <string_view>

namespace Core::FilesLoader {

// Makes loaded asset bundles (see BundleLoaderController). Created with the
// core modules; nothing in the game asks it for a bundle yet. Main thread only.
class BundleLoaderModule : public BaseControllers::BaseNonMonoModule {
public:
    BundleLoaderModule() : BaseNonMonoModule("Core.FilesLoader.BundleLoaderModule") {}

    // Logs "Construct loaded for asset bundle: <name>" on "[Initialization]",
    // then returns an initialised controller with the bundle loaded (or, for
    // a missing bundle, with none, after the failed assertion).
    std::unique_ptr<BundleLoaderController> ConstructBundleController(std::string_view bundleName);
};

}  // namespace Core::FilesLoader
