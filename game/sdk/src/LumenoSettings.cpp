/*
 * Converts the SDK settings document into a LumenoSettings record and tolerates bad input.
 * FromJson walks the platform sections and hands each one to ReadPlatform, which fills the record
 * through Section and ReadText. A missing or null member keeps its default silently, while one of
 * the wrong type keeps it and logs a message. An attribution token in the document is not copied
 * into the result.
 */
#include "game/sdk/LumenoSettings.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Services {
namespace {

constexpr const char* kChannel = "Lumeno";

// The member of an object, or null when absent (or the value is not an object).
const nlohmann::json* Member(const nlohmann::json& object, const char* key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    // JSON null counts as absent, so "ios": null gives defaults without a warning. The result
    // points into the document and is valid only as long as that is.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Null stands for both an absent section and one of the wrong type; only the second is logged. The
// path serves the message alone.
const nlohmann::json* Section(const nlohmann::json& object, const char* key, std::string_view path)
{
    const nlohmann::json* section = Member(object, key);
    if (section != nullptr && !section->is_object()) {
        eng::LogWarning(kChannel,
                        eng::Str("SDK settings: ", path, " is not an object; its defaults are kept"));
        return nullptr;
    }
    return section;
}

// Leaves the target untouched unless the member is text. A number under "orlentaGameId" in the ios
// section is logged as "ios.orlentaGameId is not text".
void ReadText(const nlohmann::json& object, const char* key, std::string& into, std::string_view path)
{
    const nlohmann::json* value = Member(object, key);
    if (value == nullptr) {
        return;
    }
    if (!value->is_string()) {
        eng::LogWarning(kChannel, eng::Str("SDK settings: ", path, ".", key, " is not text; it stays empty"));
        return;
    }
    into = value->get<std::string>();
}

LumenoPlatformSettings ReadPlatform(const nlohmann::json* section, const std::string& path)
{
    LumenoPlatformSettings settings;
    // Accepting null lets callers pass the result of Section straight in and get a default record
    // for a missing platform.
    if (section == nullptr) {
        return settings;
    }
    ReadText(*section, "orlentaGameId", settings.orlentaGameId, path);
    // An empty string passes quietly, and anything else, even a number, is reported. The message
    // names only the path, so the token itself does not reach the log.
    if (const nlohmann::json* token = Member(*section, "adjustAppToken");
        token != nullptr && !(token->is_string() && token->get<std::string>().empty())) {
        eng::LogWarning(kChannel, eng::Str("SDK settings: ", path,
                                           ".adjustAppToken is a secret of the local settings; "
                                           "the packaged value is ignored"));
    }
    // The path grows with the nesting, as in "android.googlePlay.applovin", so a warning names the
    // exact place.
    const std::string applovinPath = path + ".applovin";
    if (const nlohmann::json* applovin = Section(*section, "applovin", applovinPath)) {
        ReadText(*applovin, "sdkKey", settings.applovin.sdkKey, applovinPath);
        ReadText(*applovin, "adUnitBanner", settings.applovin.adUnitBanner, applovinPath);
        ReadText(*applovin, "adUnitInterstitial", settings.applovin.adUnitInterstitial, applovinPath);
        ReadText(*applovin, "adUnitRewarded", settings.applovin.adUnitRewarded, applovinPath);
    }
    const std::string amazonPath = path + ".amazon";
    if (const nlohmann::json* amazon = Section(*section, "amazon", amazonPath)) {
        ReadText(*amazon, "sdkKey", settings.amazon.sdkKey, amazonPath);
        ReadText(*amazon, "bannerMobile", settings.amazon.bannerMobile, amazonPath);
        ReadText(*amazon, "bannerTablet", settings.amazon.bannerTablet, amazonPath);
        ReadText(*amazon, "interstitialStatic", settings.amazon.interstitialStatic, amazonPath);
        ReadText(*amazon, "interstitialVideo", settings.amazon.interstitialVideo, amazonPath);
        ReadText(*amazon, "rewarded", settings.amazon.rewarded, amazonPath);
    }
    return settings;
}

}  // namespace

LumenoSettings LumenoSettings::FromJson(const nlohmann::json& document)
{
    LumenoSettings settings;
    if (!document.is_object()) {
        eng::LogError(kChannel, "SDK settings: the document is not a JSON object; every id stays empty");
        return settings;
    }
    if (const nlohmann::json* android = Section(document, "android", "android")) {
        if (const nlohmann::json* market = Member(*android, "appMarket")) {
            // Tested as a 64-bit value before the cast: 4294967296 narrowed to int first would
            // typically turn into 0 and pass as a valid market. 1.0 is refused too, since it is
            // not stored as an integer.
            if (market->is_number_integer() &&
                (market->get<std::int64_t>() == 0 || market->get<std::int64_t>() == 1)) {
                settings.android.appMarket = static_cast<AndroidAppMarket>(market->get<int>());
            } else {
                eng::LogWarning(kChannel,
                                "SDK settings: android.appMarket is not 0 or 1; GooglePlay is kept");
            }
        }
        settings.android.googlePlay =
            ReadPlatform(Section(*android, "googlePlay", "android.googlePlay"), "android.googlePlay");
        settings.android.amazonStore =
            ReadPlatform(Section(*android, "amazonStore", "android.amazonStore"), "android.amazonStore");
    }
    // Read outside the android block, so a document without that section still yields its ios ids.
    settings.ios = ReadPlatform(Section(document, "ios", "ios"), "ios");
    return settings;
}

}  // namespace Services
