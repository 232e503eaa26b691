/*
 * Checks how configuration records take JSON: the defaults they start from, what the packaged file
 * changes, and how input is refused field by field or as a whole. Text enters through
 * OverlayFromConfigurationText, which needs a game_config object inside it, while Overlay takes
 * the inner object already parsed. Results are read from fields, ToJson, a LogCapture and the
 * ConfigRefusals counter. That counter and the record behind LumenoConfig::Current outlive a
 * single test, so counts are compared before and after, and an installed record is taken out
 * again. JsonNestingDepth is tested on raw text, apart from any record.
 */
#include "game/core/ConfigRefusals.h"
#include "game/core/JsonNesting.h"
#include "game/core/LumenoConfig.h"
#include "game/core/RemoteGameConfig.h"

#include "eng/app/AppPaths.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using Game::Config::ConfigRefusals;
using Game::Config::JsonNestingDepth;
using Game::Config::LumenoConfig;
using Game::Config::RemoteGameConfig;

namespace {

// Gives an empty string when the file can't be opened, because streaming an unopened file buffer
// adds no characters and throws nothing by default. The caller has to check for that before it
// parses the text.
std::string ReadPackagedConfiguration()
{
    // The same folder lookup as the running program, with the real environment and the
    // executable's own folder, so the result depends on where the test binary finds its assets.
    const auto assets =
        eng::AppPaths::ResolveAssetsFolder(eng::AppPaths::SystemEnv, eng::AppPaths::ExecutableFolder());
    std::ifstream file(assets / "config" / "game_config.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Entries of other kinds don't count. Missing and unknown keys are logged below that level, so
// tests that care about them search the log for their wording instead.
bool AnyWarningOrError(const eng::LogCapture& log)
{
    for (const auto& entry : log.Entries()) {
        if (entry.kind == eng::LogKind::Warning || entry.kind == eng::LogKind::Error) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(LumenoConfigTest, DefaultsThatOtherRulesDependOn)
{
    // A record that no JSON has touched, so these values are the ones a refused or missing key
    // falls back to in the overlay cases further down.
    const LumenoConfig config;
    EXPECT_TRUE(config.KeysEnabled());
    EXPECT_EQ(config.showNoAdsQuestionAfterLevel, -1);
    EXPECT_FLOAT_EQ(config.yGravity, -4.9f);
    EXPECT_FLOAT_EQ(config.cameraZDistance, -37.4f);
    EXPECT_DOUBLE_EQ(config.levelShopSkinSoftCost, 0.6);
    EXPECT_EQ(config.backColorFirstLevelsGallery1, "");
    EXPECT_EQ(config.schemas.size(), 4u);
    EXPECT_EQ(config.impressionEvents.size(), 20u);
    EXPECT_EQ(config.impressionEvents.back(), "ltv_total_150");
    EXPECT_EQ(config.metaMigrationConfig.softForPlantTypesCount.back(), 4900);
    EXPECT_EQ(config.metaMigrationConfig.hardForPlantMaxLevelCount.front(), 2);
    EXPECT_TRUE(config.levelCompleteFlow.newFlow);
    EXPECT_EQ(config.levelCompleteFlow.levelCompleteSoftRewardMultiplier, 3);
    EXPECT_EQ(config.ballEffectConfig.value, (nlohmann::json{{"durationMinutes", 30}}));
    // Feature sections hold raw JSON and answer HasValue(), while typed records such as
    // bonusLevels are optionals and answer has_value(). Some sections start filled, like this one,
    // and others start without a value; code that reads a section has to allow for both.
    EXPECT_TRUE(config.leaderboardConfig.HasValue());
    EXPECT_FALSE(config.bonusLevels.has_value());
    EXPECT_FALSE(config.levels.HasValue());
    EXPECT_FALSE(config.dailyBonus.HasValue());

    // The derived record adds sections of its own, with their own defaults, on top of the fields
    // it inherits.
    const RemoteGameConfig remote;
    EXPECT_EQ(remote.sessionTracking.minimalGapBetweenSessions, 120);
    EXPECT_EQ(remote.cpaEvents.value, nlohmann::json::array());
    EXPECT_TRUE(remote.adConfig.HasValue());
}

// The shipped file holds every field with a value, each with its default
// (the store and social links are ours, the in-level hints are on for
// the first three levels of each kind where the default keeps them off, and
// the greenhouse's plant kinds and bin are set),
// and reads back without a complaint.
TEST(LumenoConfigTest, PackagedConfigurationHoldsTheDefaults)
{
    // Each known difference from the defaults is first checked and then set back, so that one
    // comparison of the whole record at the end catches a difference nobody listed.
    const std::string text = ReadPackagedConfiguration();
    ASSERT_FALSE(text.empty());
    // Has to exist before the overlay runs, or the lines logged by the overlay would be missed.
    eng::LogCapture log;
    LumenoConfig packaged;
    ASSERT_TRUE(packaged.OverlayFromConfigurationText(text));
    EXPECT_FALSE(AnyWarningOrError(log));
    // Unknown keys raise no warning, so the check above would let a misspelt key in the packaged
    // file pass; this one catches it.
    EXPECT_FALSE(log.Contains("unknown"));

    // rfind with start position 0 can only match at the very beginning, so 0 means the link starts
    // with the prefix; a prefix found further on gives npos and fails.
    EXPECT_EQ(packaged.androidAppURL.rfind("https://", 0), 0u);
    EXPECT_EQ(packaged.socialInstagramFollowLink.rfind("https://", 0), 0u);
    EXPECT_EQ(packaged.socialFacebookFollowLink.rfind("https://", 0), 0u);
    packaged.androidAppURL.clear();
    packaged.socialInstagramFollowLink.clear();
    packaged.socialFacebookFollowLink.clear();
    EXPECT_EQ(packaged.maxTutorialEncounters, 3);
    EXPECT_EQ(LumenoConfig().maxTutorialEncounters, 0);
    packaged.maxTutorialEncounters = 0;
    // The sections the defaults leave empty that the packaged copy carries,
    // so that their features run offline (their records read them).
    for (auto* section :
         {&packaged.dailyBonus, &packaged.winStreak, &packaged.chestRoomRewards, &packaged.dailyChallengeData,
          &packaged.hardCurrencyShopConfig, &packaged.puzzleCollection, &packaged.roomsConfig,
          &packaged.levelShop, &packaged.noAdsOfferConfig, &packaged.temporaryOffers, &packaged.riddleConfig,
          &packaged.giftBoxConfig}) {
        // The pointers lead to the packaged record's own members, so the reset below changes the
        // record that is compared at the end.
        EXPECT_TRUE(section->HasValue());
        section->value.reset();
    }
    // The defaults carry a leaderboard section too, so there is no empty state to go back to; the
    // default section is copied in and the packaged content is left unchecked here.
    packaged.leaderboardConfig = LumenoConfig().leaderboardConfig;
    EXPECT_TRUE(packaged.dailyChallengeAutoGenerateMissingMonths);
    packaged.dailyChallengeAutoGenerateMissingMonths = false;
    // The greenhouse's plant kinds are the packaged configuration's own: 24 flowers.
    ASSERT_TRUE(packaged.plantsData.has_value());
    // The optional is dereferenced here, which is why the check before it is an ASSERT: going on
    // with an empty optional would be undefined behaviour.
    EXPECT_EQ(packaged.plantsData->plantsData.size(), 24u);
    EXPECT_FALSE(LumenoConfig().plantsData.has_value());
    packaged.plantsData.reset();
    // And so are the bin's settings.
    EXPECT_TRUE(packaged.bin.HasValue());
    EXPECT_FALSE(LumenoConfig().bin.HasValue());
    packaged.bin = {};
    // Taken from a fresh record, so a default changed in the code but not in the packaged file
    // shows up as a mismatch in the next line.
    const nlohmann::json defaults = LumenoConfig().ToJson();
    // The thirteen sections counted below are the twelve reset in the loop plus the bin. With the
    // plant list that gives 120 - 22 + 13 + 1 = 112 keys in the file.
    EXPECT_EQ(packaged.ToJson(), defaults);
    // 120 fields, of which 22 sections have no value by default; the file
    // gives thirteen of those, and the plant list.
    EXPECT_EQ(nlohmann::json::parse(text)["game_config"].size(), 112u);
}

// One row of the overlay table. The JSON is the inner object, without the game_config wrapper,
// because it goes straight to Overlay; the record is then judged by the predicate and the log by
// the two members after it.
struct OverlayCase {
    const char* name;
    const char* json;
    std::function<bool(const LumenoConfig&)> holds;
    // A log line that must appear ("" for none), and whether a warning is expected.
    const char* logged;
    // Also the expected answer for the refusal counter: a row that warns must raise the count, and
    // a row that doesn't must leave it alone.
    bool warns;
};

// Overlay returns true for every row, even where a value is refused: a bad value costs only
// itself, and the rest of the object is still applied. Only input that can't be read as a
// configuration fails as a whole, which the next test covers.
TEST(LumenoConfigTest, OverlayKeepsDefaultsFieldByField)
{
    const OverlayCase cases[] = {
        {"a value of the right type replaces the default",
         R"({"startInter": 9, "androidAppURL": "https://play.google.com/store/apps/details?id=x"})",
         [](const LumenoConfig& c) {
             // Links are matched against the site expected for that field, so this one passes with
             // its query string intact.
             return c.startInter == 9 && c.androidAppURL == "https://play.google.com/store/apps/details?id=x";
         },
         "", false},
        {"a link that is not https keeps the previous value and is named",
         R"({"socialFacebookFollowLink": "http://facebook.com/pinbloom"})",
         [](const LumenoConfig& c) { return c.socialFacebookFollowLink.empty(); },
         "game_config.socialFacebookFollowLink: not an https page of its site", true},
        {"a link to another site keeps the previous value and is named",
         R"({"socialInstagramFollowLink": "https://instagram.com.evil.example/x", "androidAppURL": "file:///etc/passwd"})",
         [](const LumenoConfig& c) { return c.socialInstagramFollowLink.empty() && c.androidAppURL.empty(); },
         "game_config.androidAppURL: not an https page of its site", true},
        {"a missing key keeps the default and is listed", R"({"startInter": 9})",
         [](const LumenoConfig& c) { return c.coinsFor3Star == 30; }, "no value for", false},
        {"a text where a number belongs keeps the default", R"({"coinsFor1Star": "12"})",
         [](const LumenoConfig& c) { return c.coinsFor1Star == 10; }, "game_config.coinsFor1Star", true},
        {"a number where a flag belongs keeps the default", R"({"ballPooling": 0})",
         [](const LumenoConfig& c) { return c.ballPooling; }, "game_config.ballPooling", true},
        {"an integer beyond 32 bits keeps the default", R"({"startInter": 3000000000})",
         [](const LumenoConfig& c) { return c.startInter == 5; }, "game_config.startInter", true},
        {"a fraction where an integer belongs keeps the default", R"({"startInter": 2.5})",
         [](const LumenoConfig& c) { return c.startInter == 5; }, "game_config.startInter", true},
        {"a whole number written as 4.0 is an integer", R"({"startInter": 4.0})",
         [](const LumenoConfig& c) { return c.startInter == 4; }, "", false},
        {"an integer is a float", R"({"yGravity": -10})",
         [](const LumenoConfig& c) { return c.yGravity == -10.0f; }, "", false},
        {"a number beyond float range keeps the default", R"({"yGravity": 1e300})",
         [](const LumenoConfig& c) { return c.yGravity == -4.9f; }, "game_config.yGravity", true},
        {"a friction of zero or more replaces the default", R"({"ballsFriction": 0.3, "waterFriction": 0})",
         [](const LumenoConfig& c) { return c.ballsFriction == 0.3f && c.waterFriction == 0.0f; }, "", false},
        {"a negative friction keeps the default and is named",
         R"({"ballsFriction": -0.5, "waterFriction": -1})",
         [](const LumenoConfig& c) { return c.ballsFriction == 0.02f && c.waterFriction == 0.0f; },
         "game_config.ballsFriction: -0.5 is below 0; the default 0.02 is kept", true},
        {"a friction that is not a number keeps the default", R"({"waterFriction": "0.1"})",
         [](const LumenoConfig& c) { return c.waterFriction == 0.0f; }, "game_config.waterFriction", true},
        {"a nested record is overlaid member by member", R"({"levelCompleteFlow": {"newFlow": false}})",
         [](const LumenoConfig& c) {
             // multiplierEnabled isn't in the JSON and stays true, which shows that the nested
             // record is not replaced by a new one with just the given members.
             return !c.levelCompleteFlow.newFlow && c.levelCompleteFlow.multiplierEnabled;
         },
         "game_config.levelCompleteFlow: no value for", false},
        {"a wrong member of a nested record keeps only that member",
         R"({"levelCompleteFlow": {"newFlow": false, "levelCompleteSoftRewardMultiplier": "x"}})",
         [](const LumenoConfig& c) {
             // The good member is applied although its neighbour is refused, and the log names the
             // refused one by its full dotted path.
             return !c.levelCompleteFlow.newFlow &&
                    c.levelCompleteFlow.levelCompleteSoftRewardMultiplier == 3;
         },
         "game_config.levelCompleteFlow.levelCompleteSoftRewardMultiplier", true},
        {"a nested record that is not an object keeps the record", R"({"levelCompleteFlow": [1]})",
         [](const LumenoConfig& c) { return c.levelCompleteFlow.newFlow; }, "game_config.levelCompleteFlow",
         true},
        {"a record without a value gets one from the configuration",
         R"({"bonusLevels": {"data": ["B1", "B2"]}})",
         [](const LumenoConfig& c) { return c.bonusLevels && c.bonusLevels->data.size() == 2; }, "", false},
        {"a list of records reads each element over a fresh one",
         R"({"plantsData": {"plantsData": [{"plantType": 4, "hardCurrencyCost": [1, 2]}, {"firstPrice": 7}]}})",
         [](const LumenoConfig& c) {
             // The second element gives no plantType and ends with 0, not the 4 of the element
             // before it, so nothing carries over from one element to the next.
             return c.plantsData && c.plantsData->plantsData.size() == 2 &&
                    c.plantsData->plantsData[0].plantType == 4 &&
                    c.plantsData->plantsData[0].hardCurrencyCost == std::vector<std::int32_t>{1, 2} &&
                    c.plantsData->plantsData[1].plantType == 0 && c.plantsData->plantsData[1].firstPrice == 7;
         },
         "", false},
        {"a text list with a number in it keeps the default", R"({"schemas": ["A", 3]})",
         [](const LumenoConfig& c) { return c.schemas.size() == 4; }, "game_config.schemas", true},
        {"an empty compensation list is taken as it is",
         R"({"metaMigrationConfig": {"softForPlantTypesCount": []}})",
         [](const LumenoConfig& c) {
             // An empty array counts as a value and replaces the default list, while the sibling
             // list that isn't mentioned keeps its seven entries. Code that reads these lists must
             // cope with an empty one.
             return c.metaMigrationConfig.softForPlantTypesCount.empty() &&
                    c.metaMigrationConfig.hardForPlantTypesCount.size() == 7;
         },
         "", false},
        {"unknown keys are ignored and listed", R"({"noSuchField": 1, "startInter": 6})",
         [](const LumenoConfig& c) { return c.startInter == 6; }, "ignored unknown keys noSuchField", false},
        {"a huge ball pool is clamped",
         R"({"ballPoolingPreInstance": 5000000, "ballPoolingMaxCapacity": 1e12})",
         [](const LumenoConfig& c) {
             // Pool sizes are pulled to the nearest limit instead of falling back to the default.
             // That holds even for 1e12, which doesn't fit in 32 bits; an ordinary integer field
             // such as startInter would keep its default there.
             return c.ballPoolingPreInstance == LumenoConfig::kMaxBallPoolSize &&
                    c.ballPoolingMaxCapacity == LumenoConfig::kMaxBallPoolSize;
         },
         "game_config.ballPoolingPreInstance: 5000000 is outside 0..1000; 1000 is used", true},
        {"a negative ball pool is clamped to 0", R"({"ballPoolingPreInstance": -3})",
         [](const LumenoConfig& c) { return c.ballPoolingPreInstance == 0; },
         "game_config.ballPoolingPreInstance", true},
        {"a feature section is merged over its fresh defaults", R"({"ballEffectConfig": {"effects": [1]}})",
         [](const LumenoConfig& c) {
             // durationMinutes comes from the defaults and effects from the JSON. The inner braces
             // around 1 build an array with one element, matching the [1] in the text.
             return c.ballEffectConfig.value == nlohmann::json({{"durationMinutes", 30}, {"effects", {1}}});
         },
         "", false},
        {"a null section keeps the defaults", R"({"ballEffectConfig": null, "bonusLevels": null})",
         [](const LumenoConfig& c) { return c.ballEffectConfig.HasValue() && !c.bonusLevels; }, "", false},
    };
    // Rows are independent: each run gets a new record and a new log capture, so a value or
    // warning from one row can't satisfy the next.
    for (const OverlayCase& testCase : cases) {
        // The game record applies answers the same way, hostile links included.
        for (const bool remote : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (remote ? " (the game's record)" : ""));
            eng::LogCapture log;
            // Held through the base type in both runs, so the derived record has to give the same
            // results when called as a LumenoConfig.
            std::unique_ptr<LumenoConfig> config =
                remote ? std::make_unique<RemoteGameConfig>() : std::make_unique<LumenoConfig>();
            // The counter keeps running across rows and tests, so only its change during this
            // overlay says anything.
            const std::size_t refusalsBefore = ConfigRefusals::Count();
            ASSERT_TRUE(config->Overlay(nlohmann::json::parse(testCase.json)));
            EXPECT_TRUE(testCase.holds(*config));
            if (testCase.logged[0] != '\0') {
                EXPECT_TRUE(log.Contains(testCase.logged));
            }
            // Compared for equality, not just checked for presence, so an unexpected warning fails
            // the row as well as a missing one.
            EXPECT_EQ(AnyWarningOrError(log), testCase.warns);
            // Only a rise is asked for, because a row may refuse more than one value: the row with
            // links to other sites refuses two.
            EXPECT_EQ(ConfigRefusals::Count() > refusalsBefore, testCase.warns) << "counted as refused";
        }
    }
    // A quiet overlay counts what it refuses and logs nothing.
    eng::LogCapture log;
    const std::size_t refusalsBefore = ConfigRefusals::Count();
    {
        // Silences the log until the end of this block, so the block sets how long refusals go
        // unreported.
        ConfigRefusals::Quiet quiet;
        RemoteGameConfig scratch;
        // The raw string needs its own delimiter j because the JSON contains a closing parenthesis
        // followed by a quote, which would end a plain raw string too early.
        scratch.Overlay(
            nlohmann::json::parse(R"j({"startInter": "x", "androidAppURL": "javascript:alert(1)"})j"));
        EXPECT_TRUE(scratch.androidAppURL.empty());
    }
    // Exactly two: the text given for the integer startInter and the link that isn't an https
    // page. Refusals must still be counted while nothing is logged.
    EXPECT_EQ(ConfigRefusals::Count() - refusalsBefore, 2u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(LumenoConfigTest, UnreadableConfigurationChangesNothing)
{
    // In order: broken JSON, an object without game_config, game_config as a list, and a list at
    // the top. The last text is well-formed but 67 levels deep, two objects around 65 arrays, and
    // is refused as a whole.
    const std::string texts[] = {
        "{not json", R"({"localization": []})", R"({"game_config": [1, 2]})", "[]",
        R"({"game_config": {"dailyBonus": )" + std::string(65, '[') + std::string(65, ']') + "}}"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        eng::LogCapture log;
        LumenoConfig config;
        EXPECT_FALSE(config.OverlayFromConfigurationText(text));
        EXPECT_TRUE(AnyWarningOrError(log));
        // Comparing the whole record shows that a refused text leaves no field half applied.
        EXPECT_EQ(config.ToJson(), LumenoConfig().ToJson());
    }
}

TEST(LumenoConfigTest, RemoteRecordReadsTheSdkSectionsFromTheSameObject)
{
    eng::LogCapture log;
    RemoteGameConfig remote;
    // The overlay is called through the base reference on purpose: a caller that only knows
    // LumenoConfig must still fill the derived record's sections.
    LumenoConfig& asGameConfig = remote;
    ASSERT_TRUE(asGameConfig.Overlay(nlohmann::json::parse(
        R"({"startInter": 2, "sessionTracking": {"minimalGapBetweenSessions": 30}, "cmp": {"enabled": true}})")));
    EXPECT_EQ(remote.startInter, 2);
    EXPECT_EQ(remote.sessionTracking.minimalGapBetweenSessions, 30);
    EXPECT_EQ(remote.cmp.value, (nlohmann::json{{"enabled", true}}));
    // The derived sections must be recognised as known keys and not listed as ignored.
    EXPECT_FALSE(log.Contains("unknown"));
    // Output goes through the base reference too, so a record saved that way keeps the derived
    // sections.
    EXPECT_EQ(asGameConfig.ToJson()["sessionTracking"]["minimalGapBetweenSessions"], 30);
}

TEST(LumenoConfigTest, CurrentIsTheInstalledRecordOrTheDefaults)
{
    // Holds only while no record is installed, so a test that installs one must remove it again
    // before it ends.
    EXPECT_EQ(LumenoConfig::Current().startInter, 5);
    auto installed = std::make_shared<RemoteGameConfig>();
    installed->startInter = 8;
    LumenoConfig::SetCurrent(installed);
    EXPECT_EQ(LumenoConfig::Current().startInter, 8);
    // Null takes the installed record out and brings the defaults back, as the next line checks,
    // which also leaves the shared state as it was found.
    LumenoConfig::SetCurrent(nullptr);
    EXPECT_EQ(LumenoConfig::Current().startInter, 5);
}

// The result is the deepest level reached, not the number of brackets, and the text need not be
// valid JSON. In the fourth case the object, its list, the inner object and the inner list make 4;
// the later empty object only reaches 2.
TEST(LumenoConfigTest, NestingDepthCountsBracketsOutsideStrings)
{
    // The string case has brackets inside quotes, an escaped quote that doesn't end its string,
    // and an escaped backslash that doesn't hide the closing quote. In the last case the surplus
    // closing brackets don't push the depth below zero, so the one opening bracket still gives 1.
    const struct {
        const char* text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"5", 0},
        {"{}", 1},
        {R"({"a": [1, {"b": []}], "c": {}})", 4},
        {R"(["[[{", "\"[[", "\\"])", 1},
        {"[[[", 3},
        {"]]][", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonNestingDepth(c.text), c.depth);
    }
    // A count that called itself once per level could run out of stack on this text; the measure
    // has to cope with such input because it is meant for text not yet parsed.
    EXPECT_EQ(JsonNestingDepth(std::string(100000, '[')), 100000u);
}
