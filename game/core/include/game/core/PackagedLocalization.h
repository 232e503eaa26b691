#pragma once

#include "game/core/LocalizationData.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {
class AssetCatalogue;
}

namespace Core::I18n {

// The texts that ship with the game (assets/config/localization.json: an
// object whose "localization" array has the records of the configuration's
// own "localization" array), so every key reads well offline. At start-up
// Localization::Setup takes these first and then, when the configuration
// carries an array, that one, whose keys win. Main thread only.
class PackagedLocalization {
public:
    static constexpr std::string_view kCatalogueKey = "LocalizationTexts";

    // done gets the records, or nullopt (logged) when the file is missing or
    // not such an object; it runs on the main thread after the load completes.
    static void Load(eng::AssetCatalogue& catalogue,
                     std::function<void(std::optional<std::vector<OrlentaSpace::LocalizationData>>)> done);
    // Reads the file's text; nullopt (logged) when it is not such an object.
    static std::optional<std::vector<OrlentaSpace::LocalizationData>> Parse(std::string_view text);
};

}  // namespace Core::I18n
