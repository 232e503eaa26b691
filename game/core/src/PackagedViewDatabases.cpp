/*
 * Loads the packaged view data asynchronously and builds the databases for plants, balls, pins,
 * ball effects, rewards and rooms from one JSON document. Only a failed load or a document that is
 * not an object gives the callback an empty result. A missing section or reward icon is logged and
 * replaced by an empty value, so the rest still loads.
 */
#include "game/core/PackagedViewDatabases.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Game::Views {

namespace {

constexpr std::string_view kChannel = "views";

const nlohmann::json& Member(const nlohmann::json& doc, const char* name)
{
    // Static because the function returns a reference, which has to stay valid after the call. The
    // empty array gives the database readers a value to work on when a section is absent.
    static const nlohmann::json kMissing = nlohmann::json::array();
    if (!doc.contains(name)) {
        eng::LogWarning(kChannel, eng::Str("The view databases have no \"", name, "\""));
        return kMissing;
    }
    return doc[name];
}

std::string Icon(const nlohmann::json& icons, const char* name)
{
    // The checks come before the access because indexing a const JSON object with an absent key is
    // undefined, and get would throw on a value that is not a string.
    if (icons.is_object() && icons.contains(name) && icons[name].is_string()) {
        return icons[name].get<std::string>();
    }
    eng::LogWarning(kChannel, eng::Str("The reward icon \"", name, "\" is missing"));
    return {};
}

}  // namespace

std::optional<PackagedViewDatabases::Contents> PackagedViewDatabases::Parse(std::string_view text)
{
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        eng::LogError(kChannel, "The view databases are not a JSON object");
        return std::nullopt;
    }
    auto views = std::make_shared<AllViewDatabase>();
    views->plants = std::make_shared<PlantViewDatabase>(PlantViewDatabase::FromJson(Member(doc, "plants")));
    views->balls = std::make_shared<BallViewDatabase>(BallViewDatabase::FromJson(Member(doc, "balls")));
    views->pins = std::make_shared<PinViewDatabase>(PinViewDatabase::FromJson(Member(doc, "pins")));
    views->ballEffects =
        std::make_shared<BallEffectDatabase>(BallEffectDatabase::FromJson(Member(doc, "ballEffects")));

    auto rewards = std::make_shared<RewardViewDatabase>();
    // The reward database shares ownership of the views, and it is through this pointer that they
    // reach the caller.
    rewards->views = views;
    // Without the section, Icon gets an empty object and warns about each icon by name.
    const nlohmann::json icons = doc.value("rewardIcons", nlohmann::json::object());
    rewards->softIcon = Icon(icons, "softIcon");
    rewards->hardIcon = Icon(icons, "hardIcon");
    rewards->boosterPlantIcon = Icon(icons, "boosterPlantIcon");
    rewards->newSoftIcon = Icon(icons, "newSoftIcon");
    rewards->newHardIcon = Icon(icons, "newHardIcon");

    Contents contents;
    contents.rewards = std::move(rewards);
    contents.rooms = std::make_shared<RoomViewDatabase>(RoomViewDatabase::FromJson(Member(doc, "rooms")));
    return contents;
}

void PackagedViewDatabases::Load(eng::AssetCatalogue& catalogue,
                                 std::function<void(std::optional<Contents>)> done)
{
    eng::AssetCatalogue* source = &catalogue;
    catalogue.LoadAsync(kCatalogueKey, [source, done = std::move(done)](const eng::AssetLoadResult& result) {
        std::optional<Contents> contents;
        if (result.Ok()) {
            contents = Parse(*result.bytes);
            // The bytes are needed until Parse returns, so the release must not move above it.
            source->Release(result.key);
        }
        if (done) {
            done(std::move(contents));
        }
    });
}

}  // namespace Game::Views
