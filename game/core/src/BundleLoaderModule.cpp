/*
 * Creates a bundle controller, initializes it, loads the named bundle and hands ownership to the
 * caller. The controller is returned even when the load fails, so a non-null result does not prove
 * that the bundle was found.
 */
#include "game/core/BundleLoaderModule.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include <string>

namespace Core::FilesLoader {

std::unique_ptr<BundleLoaderController> BundleLoaderModule::ConstructBundleController(
    std::string_view bundleName)
{
    Logger::ChannelLogger::Log(Logger::LoggerChannels::CHANNEL_INITIALIZATION,
                               "Construct loaded for asset bundle: " + std::string(bundleName));
    auto controller = std::make_unique<BundleLoaderController>();
    controller->ControllerInit();
    controller->LoadAssetBundle(bundleName);
    return controller;
}

}  // namespace Core::FilesLoader
