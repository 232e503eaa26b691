/*
 * Checks how SDK ids are read from JSON and how the process-wide settings are loaded from the
 * asset catalogue. Parsing works field by field: a value of the wrong type is logged and left
 * empty while its neighbours are kept. The first request for the current platform's settings loads
 * the asset and holds the result, even a failed one, until SetSettings clears it.
 */
#include "game/sdk/Lumeno.h"
#include "game/sdk/LumenoSettings.h"

#include "TempDir.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using Services::LumenoSettings;

TEST(LumenoSettingsTest, ReadsIdsByFieldNameAndNeverTakesTheTokenFromTheFile)
{
    eng::LogCapture log;
    // Mixes good values with three to refuse: a token, a number where text belongs, and text where
    // a record belongs.
    const LumenoSettings settings = LumenoSettings::FromJson(nlohmann::json::parse(R"({
        "android": {
            "appMarket": 1,
            "googlePlay": {"orlentaGameId": "game-a", "adjustAppToken": "leaked",
                           "applovin": {"sdkKey": "k", "adUnitRewarded": "r"},
                           "amazon": {"bannerTablet": 7}},
            "amazonStore": "not a record"
        },
        "ios": {"orlentaGameId": "game-i"}
    })"));
    // The market is stored as a number in the file; 1 selects the Amazon store.
    EXPECT_EQ(settings.android.appMarket, Services::AndroidAppMarket::AmazonAppstore);
    EXPECT_EQ(settings.android.googlePlay.orlentaGameId, "game-a");
    EXPECT_EQ(settings.android.googlePlay.adjustAppToken, "");
    EXPECT_EQ(settings.android.googlePlay.applovin.sdkKey, "k");
    EXPECT_EQ(settings.android.googlePlay.applovin.adUnitRewarded, "r");
    EXPECT_EQ(settings.android.googlePlay.amazon.bannerTablet, "");
    EXPECT_EQ(settings.android.amazonStore.orlentaGameId, "");
    EXPECT_EQ(settings.ios.orlentaGameId, "game-i");
    EXPECT_TRUE(log.Contains("adjustAppToken is a secret"));
    // The warning names the field but must not repeat the token's value.
    EXPECT_FALSE(log.Contains("leaked"));
    EXPECT_TRUE(log.Contains("amazon.bannerTablet is not text"));
    EXPECT_TRUE(log.Contains("android.amazonStore is not an object"));
}

TEST(LumenoSettingsTest, LoadedOnceFromTheCatalogueAndBrokenAssetsGiveEmptyIds)
{
    pbtest::TempDir root;
    std::filesystem::create_directories(root / "config");
    ASSERT_TRUE(eng::WriteFileAtomically(root / "config" / "lumeno_settings.json",
                                         R"({"android": {"googlePlay": {"orlentaGameId": "from-asset"}}})"));
    ASSERT_TRUE(eng::WriteFileAtomically(root / "config" / "broken.json", "{"));
    // Points the LumenoSettings key at the given file. The catalogue has to be initialized again
    // after each call to take effect.
    const auto catalogue = [&root](const char* file) {
        return eng::WriteFileAtomically(
            root / "catalogue.json",
            eng::Str(R"({"version": 1, "assets": [{"key": "LumenoSettings", "type": "config", "file": ")",
                     file, "\"}]}"));
    };
    struct Case {
        const char* file;
        const char* gameId;
        const char* logLine;
    };
    for (const Case c : {Case{"config/lumeno_settings.json", "from-asset", ""},
                         Case{"config/broken.json", "", "not valid JSON"},
                         Case{"config/missing.json", "", "could not be read"}}) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(catalogue(c.file));
        ASSERT_TRUE(eng::AssetCatalogue::Main().Initialize(root.Path()));
        // Drops the settings held from the case before; otherwise the new catalogue would not be
        // read.
        Services::Lumeno::SetSettings(std::nullopt);
        eng::LogCapture log;
        // The asset fills just the googlePlay record, so from-asset also shows which record the
        // current platform resolves to here.
        EXPECT_EQ(Services::Lumeno::CurrentPlatformSettings().orlentaGameId, c.gameId);
        EXPECT_EQ(log.Contains(c.logLine), *c.logLine != '\0');
        // Held: a changed asset is not read again.
        ASSERT_TRUE(catalogue("config/lumeno_settings.json"));
        ASSERT_TRUE(eng::AssetCatalogue::Main().Initialize(root.Path()));
        EXPECT_EQ(Services::Lumeno::CurrentPlatformSettings().orlentaGameId, c.gameId);
    }
    // Leaves nothing held for other tests in the same process.
    Services::Lumeno::SetSettings(std::nullopt);
}

}  // namespace
