/*
 * Loads the packaged texts asynchronously and turns them into localization records. The callback
 * gets an empty optional when either the load or the parse fails, so it can fall back in one
 * place.
 */
#include "game/core/PackagedLocalization.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Core::I18n {

void PackagedLocalization::Load(
    eng::AssetCatalogue& catalogue,
    std::function<void(std::optional<std::vector<OrlentaSpace::LocalizationData>>)> done)
{
    // The callback uses this pointer later, so the catalogue must still exist when the load
    // completes.
    eng::AssetCatalogue* source = &catalogue;
    catalogue.LoadAsync(kCatalogueKey, [source, done = std::move(done)](const eng::AssetLoadResult& result) {
        std::optional<std::vector<OrlentaSpace::LocalizationData>> records;
        if (result.Ok()) {
            records = Parse(*result.bytes);
            // Parse reads the loaded bytes in place, so the asset is released only afterwards.
            source->Release(result.key);
        }
        if (done) {
            done(std::move(records));
        }
    });
}

std::optional<std::vector<OrlentaSpace::LocalizationData>> PackagedLocalization::Parse(std::string_view text)
{
    // With exceptions turned off, malformed text comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("localization")) {
        eng::LogError("localization", "The packaged texts are not an object with a \"localization\" array");
        return std::nullopt;
    }
    auto records = OrlentaSpace::LocalizationData::FromJsonArray(doc["localization"]);
    if (!records) {
        eng::LogError("localization", "The packaged \"localization\" is not an array");
    }
    return records;
}

}  // namespace Core::I18n
