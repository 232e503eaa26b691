/*
 * Collects the catalogue entries that carry a bundle's label, then reads single assets from that
 * list by key. LoadAssetBundle has to come before LoadAsset, which searches only the collected
 * entries. Both assert and log to the error channel when they find nothing.
 */
#include "game/core/BundleLoaderController.h"

#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"

#include "eng/assets/AssetCatalogue.h"

#include <algorithm>

namespace Core::FilesLoader {

using Logger::ChannelLogger;
using Logger::LoggerChannels;

void BundleLoaderController::LoadAssetBundle(std::string_view bundleName)
{
    // The old list is dropped first, so a failed load leaves the controller empty and not with the
    // previous bundle.
    m_projectBundle.clear();
    m_loaded = false;
    const eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
    if (eng::AssetCatalogue::IsValidKey(bundleName)) {
        for (const eng::AssetEntry* entry : catalogue.FindByLabel(bundleName)) {
            m_projectBundle.push_back(*entry);
        }
        // A valid label that matches no entry also counts as a failed load.
        m_loaded = !m_projectBundle.empty();
    }
    ChannelLogger::Assert(m_loaded);
    if (!m_loaded) {
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR,
                           eng::AssetCatalogue::IsValidKey(bundleName)
                               ? "Asset bundle not found: " + std::string(bundleName)
                               : std::string("Refused an asset bundle name that is not a catalogue label"));
    }
}

std::optional<std::string> BundleLoaderController::LoadAsset(std::string_view assetName) const
{
    auto it = std::find_if(m_projectBundle.begin(), m_projectBundle.end(),
                           [assetName](const eng::AssetEntry& entry) { return entry.key == assetName; });
    std::optional<std::string> bytes;
    if (it != m_projectBundle.end()) {
        bytes = eng::AssetCatalogue::Main().ReadBuiltIn(it->file);
    }
    ChannelLogger::Assert(bytes.has_value());
    if (!bytes) {
        // The name is quoted in the log only if it is a valid key; otherwise the message leaves it
        // out.
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR,
                           eng::AssetCatalogue::IsValidKey(assetName)
                               ? "Asset not found in the bundle: " + std::string(assetName)
                               : std::string("Refused an asset name that is not a catalogue key"));
    }
    return bytes;
}

}  // namespace Core::FilesLoader
