#pragma once

#include "game/core/NonMonoController.h"

#include "eng/assets/AssetEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::FilesLoader {

// One loaded asset bundle. A bundle is a label of eng::AssetCatalogue::Main()
// (assets/catalogue.json): its assets are the entries carrying that label,
// read from the read-only assets folder. Names are only looked up in the
// catalogue, never joined into paths. A missing bundle or asset fails the
// logger's assertion and logs an error on "[Error]"; nothing is thrown.
// Main thread only.
class BundleLoaderController : public BaseControllers::NonMonoController {
public:
    BundleLoaderController() : NonMonoController("Core.FilesLoader.BundleLoaderController") {}

    // Replaces the loaded bundle; an unknown one leaves none loaded.
    void LoadAssetBundle(std::string_view bundleName);
    // The asset's bytes, or nullopt when the bundle does not hold it.
    std::optional<std::string> LoadAsset(std::string_view assetName) const;

    bool IsBundleLoaded() const { return m_loaded; }
    // The entries of the loaded bundle, in catalogue order.
    const std::vector<eng::AssetEntry>& projectBundle() const { return m_projectBundle; }

private:
    std::vector<eng::AssetEntry> m_projectBundle;
    bool m_loaded = false;
};

}  // namespace Core::FilesLoader
