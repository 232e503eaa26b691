/*
 * Tests how a level gets its colours: the rules turn a level number into a scheme and a background
 * theme, and the shared switcher loads the scheme and recolours the shared materials in place. The
 * first two tests check the arithmetic of the rules alone; the others run the switcher on an asset
 * catalogue and drain the main-thread queue until its callback arrives. Switcher, materials and
 * background are state of the whole process, so those tests reset them at the start or the end to
 * stay independent of each other.
 */
#include "LevelTestAssets.h"

#include "game/level/ColorSchemeRules.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/LevelBackground.h"
#include "game/level/LevelLook.h"

#include "game/core/LumenoConfig.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/render/Material.h"
#include "eng/render/Texture2D.h"

#include <gtest/gtest.h>

using Game::LevelModule::Data::LevelType;
using Game::Map::ColorSchemeRules;
using Game::Map::ColorSchemeSwitcher;

namespace {

// One set-up on the shared switcher, waited for; the scheme in force after it.
std::string Apply(LevelType type, int userLevel, const ColorSchemeRules& rules, int riddleNumber = 1)
{
    // The callback writes to this local by reference, which is why the function waits for it
    // before returning.
    bool done = false;
    ColorSchemeSwitcher::Shared().SetupColorScheme({type, userLevel, rules, riddleNumber},
                                                   [&done] { done = true; });
    EXPECT_TRUE(LevelTestAssets::DrainUntil([&done] { return done; }));
    return ColorSchemeSwitcher::Shared().CurrentScheme();
}

}  // namespace

TEST(ColorSchemeRulesTest, SchemesAndThemesFollowTheLevelNumber)
{
    ColorSchemeRules rules;
    rules.schemeNames = {"Color Scheme 1N", "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 5N"};
    rules.textureCycle = {7, 3, 10, 6, 0, 7, 0, 10, 6, 3, 7};
    // In reverse order on purpose: a scheme has to be found by its name, not by its position in
    // the rules.
    const std::vector<std::string> available = {"Color Scheme 5N", "Color Scheme 3N", "Color Scheme 2N",
                                                "Color Scheme 1N"};
    // Two levels share a scheme, and after four schemes the list starts over: levels 0 and 1 take
    // the first, 6 and 7 the last, and 8 the first again.
    const std::vector<std::string> expected = {"Color Scheme 1N", "Color Scheme 1N", "Color Scheme 2N",
                                               "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 3N",
                                               "Color Scheme 5N", "Color Scheme 5N", "Color Scheme 1N"};
    for (int u = 0; u < static_cast<int>(expected.size()); ++u) {
        const int index = rules.ChooseScheme(rules.CalculateSchemeFromLevel(u), available);
        EXPECT_EQ(available[static_cast<std::size_t>(index)], expected[static_cast<std::size_t>(u)]) << u;
    }
    // The theme moves one place along the cycle every three levels: level 3 reads entry 1, which
    // is 3, and level 6 reads entry 2, which is 10.
    EXPECT_EQ(rules.TextureTheme(0, 12), 7);
    EXPECT_EQ(rules.TextureTheme(3, 12), 3);
    EXPECT_EQ(rules.TextureTheme(6, 12), 10);
    // Entry 2 holds 10, and 10 modulo 4 is 2.
    EXPECT_EQ(rules.TextureTheme(6, 4), 2);  // taken remainder the number of themes
}

TEST(ColorSchemeRulesTest, NoConfigurationIndexesOutsideAList)
{
    ColorSchemeRules rules;
    rules.schemeNames = {"A", "B", "C", "D", "E", "F"};  // more names than schemes, none available by name
    // A negative and a too large index; the zero intervals below would divide by zero if used as
    // they are, and the negative cycle entry would give a negative remainder in C++.
    rules.firstLevels = {-4, 9};
    rules.colorInterval = 0;
    rules.textureInterval = 0;
    rules.textureCycle = {-3};
    rules.bonusInterval = 0;
    const std::vector<std::string> available = {"X", "Y"};
    // Begins below zero, so negative level numbers are covered too.
    for (int u = -2; u < 40; ++u) {
        const int index = rules.ChooseScheme(rules.CalculateSchemeFromLevel(u), available);
        EXPECT_TRUE(index == 0 || index == 1) << u;
        // The cycle's one entry is -3, a multiple of the three themes, so it must come out as 0.
        EXPECT_EQ(rules.TextureTheme(u, 3), 0);
        const int bonus = rules.BonusScheme(u, 2);
        EXPECT_TRUE(bonus == 0 || bonus == 1);
    }
    rules.schemeNames.clear();  // an empty "schemas"
    // Without configured names the first available scheme is used.
    EXPECT_EQ(rules.ChooseScheme(rules.CalculateSchemeFromLevel(5), available), 0);
    // When there is nothing to choose from, the result is -1 and not an index, here for schemes
    // and below for themes; callers have to check for it.
    EXPECT_EQ(rules.ChooseScheme(3, {}), -1);
    EXPECT_EQ(rules.TextureTheme(3, 0), -1);
}

TEST(ColorSchemeRulesTest, TheChosenSchemeRecoloursEveryRendererOfARoleAtOnce)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    // Clears materials left by an earlier test, so the one fetched next comes from this catalogue.
    Game::Map::LevelLook::Reset();
    const auto material = Game::Map::LevelLook::MaterialFor("MATERIAL_BALL_COLOR_0", catalogue);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material,
              Game::Map::LevelLook::MaterialFor("MATERIAL_BALL_COLOR_0", catalogue));  // one shared material

    ColorSchemeRules rules;
    rules.schemeNames = {"Color Scheme 1N", "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 5N"};
    ColorSchemeSwitcher::Shared().ModuleInit(catalogue);
    EXPECT_EQ(Apply(LevelType::Normal, 2, rules), "Color Scheme 2N");
    // The colour is read through the pointer fetched before the set-up, which shows that the
    // material is changed in place and renderers holding it need no update.
    const eng::Color blue = material->color();
    EXPECT_GT(blue.b, blue.r);  // scheme 2 has blue balls
    EXPECT_EQ(Apply(LevelType::Bonus, 3, rules), "Bonus Scheme 1");
    EXPECT_GT(material->color().r, material->color().b);
    EXPECT_EQ(catalogue.LoadedCount(), 1U);  // the replaced scheme was released
    // Riddle levels cycle through the riddle schemes by riddle number (slot + page x 9 + 1).
    const std::pair<int, const char*> riddles[] = {
        {1, "Riddle Scheme 2"}, {2, "Riddle Scheme 3"}, {3, "Riddle Scheme 1"}, {10, "Riddle Scheme 2"}};
    for (const auto& [number, scheme] : riddles) {
        EXPECT_EQ(Apply(LevelType::Riddle, 3, rules, number), scheme) << number;
    }
    // The shared switcher outlives this test but was given its local catalogue, so it is reset
    // before the catalogue goes.
    ColorSchemeSwitcher::Shared().Reset();
    Game::Map::LevelLook::Reset();
}

TEST(ColorSchemeRulesTest, TheBackgroundIsTheSchemesGradientWithTheLevelsThemeAndTheRailsFollowIt)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    Game::Map::LevelLook::Reset();
    using Game::Map::LevelBackground;
    const auto back = Game::Map::LevelLook::MaterialFor("MATERIAL_BACKGROUND", catalogue);
    EXPECT_EQ(back, LevelBackground::Material());  // the one gradient material
    const auto rail = Game::Map::LevelLook::MaterialFor("MATERIAL_RAILES_SLIDER_PIN", catalogue);
    ASSERT_NE(rail, nullptr);
    // The theme numbers checked below are positions in this list, so its length matters: the
    // cycle's 7 modulo 5 themes is 2.
    const std::vector<std::string> themes = LevelBackground::ThemeKeys(catalogue);
    ASSERT_EQ(themes.size(), 5u);

    ColorSchemeRules rules = ColorSchemeRules::FromConfig(Game::Config::LumenoConfig());
    ColorSchemeSwitcher::Shared().ModuleInit(catalogue);
    // Level 2: scheme 2 (peach to apricot); theme cycle entry 0 (7) of five themes: the third, patterned.
    ASSERT_EQ(Apply(LevelType::Normal, 2, rules), "Color Scheme 2N");
    const eng::Color top = back->GetColor("_MiddleColor");
    const eng::Color bottom = back->GetColor("_SideColor");
    // Compared in steps of 1/255 with a tolerance of one step, which allows for rounding of the
    // stored colour.
    EXPECT_NEAR(top.r * 255.0f, 0xFC, 1.0f);
    EXPECT_NEAR(bottom.b * 255.0f, 0x94, 1.0f);
    EXPECT_GT(top.g, bottom.g);  // lighter at the top
    // The background colour the switcher reports is the gradient's top one, not the bottom one.
    EXPECT_EQ(ColorSchemeSwitcher::BackgroundColor(), top);
    EXPECT_EQ(ColorSchemeSwitcher::CurrentTheme(), 2);
    EXPECT_EQ(back->GetTexture("_MainTex"), LevelBackground::ThemeTexture(themes[2], catalogue));
    EXPECT_FLOAT_EQ(back->GetFloat("_Brightness"), LevelBackground::kThemeBrightness);
    EXPECT_EQ(back->renderQueue(), LevelBackground::kRenderQueue);
    // The rails: the top colour's hue and saturation at 0.7 of its value.
    float h0 = 0, s0 = 0, v0 = 0, h1 = 0, s1 = 0, v1 = 0;
    top.ToHsv(h0, s0, v0);
    rail->GetColor("_LightColor").ToHsv(h1, s1, v1);
    EXPECT_NEAR(h1, h0, 1e-3f);
    EXPECT_NEAR(s1, s0, 1e-3f);
    // Hue and saturation are compared apart from the value, because scaling the value alone must
    // leave the other two as they were.
    EXPECT_NEAR(v1, v0 * 0.7f, 1e-3f);
    // Level 12: cycle entry 4 (0), the plain first theme at brightness 0.
    Apply(LevelType::Normal, 12, rules);
    EXPECT_EQ(ColorSchemeSwitcher::CurrentTheme(), 0);
    EXPECT_FLOAT_EQ(back->GetFloat("_Brightness"), 0.0f);
    EXPECT_NE(ColorSchemeSwitcher::DebugText().find("(BG:BackgroundTheme_Plain)"), std::string::npos);

    // The patterns tile: a dotted theme is white between dark-ish dots.
    const auto dots = LevelBackground::ThemeTexture("BackgroundTheme_Dots", catalogue);
    ASSERT_NE(dots, nullptr);
    // Repeat is needed for the pattern to continue past the edge of its small image.
    EXPECT_EQ(dots->wrapMode, eng::TextureWrapMode::Repeat);
    // The corner lies between the dots and stays pure white, while (8, 8) lies inside a dot.
    EXPECT_FLOAT_EQ(dots->GetPixel(0, 0).r, 1.0f);
    EXPECT_LT(dots->GetPixel(8, 8).r, 0.6f);
    // An unknown theme key is drawn plain.
    EXPECT_FLOAT_EQ(LevelBackground::ThemeTexture("NoSuchTheme", catalogue)->GetPixel(3, 3).r, 1.0f);
    ColorSchemeSwitcher::Shared().Reset();
    Game::Map::LevelLook::Reset();
}

TEST(ColorSchemeRulesTest, RequestsWhileTheSwitcherIsBusyWaitAndOnlyTheLastWaitingOneIsAnswered)
{
    // A small asset set made for this test. The schemes are pure red and pure green, so the
    // background colour tells at once which one is in force.
    LevelTestAssets assets;
    assets.AddAsset("MATERIAL_RAILES_SLIDER_PIN", "material", R"({"shader": "Lit", "color": [1, 1, 1, 1]})");
    assets.AddAsset("Color Scheme 1N", "scheme", R"({"materials": {"MATERIAL_BACKGROUND": [1, 0, 0, 1]}})");
    assets.AddAsset("Color Scheme 2N", "scheme", R"({"materials": {"MATERIAL_BACKGROUND": [0, 1, 0, 1]}})");
    // This text cannot be parsed as a scheme, and it is the one bonus scheme here, so a bonus
    // level is certain to hit it.
    assets.AddAsset("Bonus Broken", "scheme", "not a scheme");
    // The single background theme; no challenge background is supplied, which the last part of the
    // test relies on.
    assets.AddAsset("Theme_Dots", "texture", R"({"pattern": "dots"})", {"backgroundTheme"});
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(assets.Open(catalogue));
    Game::Map::LevelLook::Reset();
    Game::Map::LevelBackground::Reset();
    ColorSchemeRules rules;
    rules.schemeNames = {"Color Scheme 1N", "Color Scheme 2N"};
    ColorSchemeSwitcher& switcher = ColorSchemeSwitcher::Shared();
    int loaded = 0;
    switcher.ModuleInit(catalogue);
    // Counts completed set-ups for the switcher as a whole, next to the callbacks of the single
    // requests.
    switcher.onLoaded = [&loaded] { ++loaded; };
    const auto back = Game::Map::LevelBackground::Material();

    // The core materials are in at once; the first scheme loads, its callback comes once.
    EXPECT_FALSE(switcher.isBusy());
    ASSERT_NE(switcher.RailMaterial(), nullptr);
    int first = 0;
    switcher.SetupColorScheme({LevelType::Normal, 0, rules}, [&first] { ++first; });
    EXPECT_TRUE(switcher.isBusy());
    // The request just starts the load; its callback has to wait for the queue to be drained.
    EXPECT_EQ(first, 0);
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return first > 0 && !switcher.isBusy(); }));
    // Some extra drains, so that a second callback arriving late would be noticed.
    for (int i = 0; i < 5; ++i) {
        eng::MainThreadQueue::Main().Drain();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(switcher.CurrentScheme(), "Color Scheme 1N");
    EXPECT_EQ(back->GetColor("_MiddleColor"), eng::Color(1, 0, 0, 1));

    // A switch is loading; two more requests arrive: the later one replaces
    // the earlier, and the running one's callback is dropped for it.
    int running = 0;
    int replaced = 0;
    int last = 0;
    // Level 2 asks for the green scheme, the replaced request for level 0 for the red one, and
    // level 3 for green again. Ending on green therefore shows that the replaced request was never
    // the final one applied.
    switcher.SetupColorScheme({LevelType::Normal, 2, rules}, [&running] { ++running; });
    EXPECT_TRUE(switcher.isBusy());
    switcher.SetupColorScheme({LevelType::Normal, 0, rules}, [&replaced] { ++replaced; });
    switcher.SetupColorScheme({LevelType::Normal, 3, rules}, [&last] { ++last; });
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return last > 0; }));
    // A caller cannot count on its callback: a later request silences both the one that is loading
    // and the one that is waiting.
    EXPECT_EQ(running, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(last, 1);
    // Three requests add just one to the count of completed set-ups.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(switcher.CurrentScheme(), "Color Scheme 2N");
    EXPECT_EQ(back->GetColor("_MiddleColor"), eng::Color(0, 1, 0, 1));
    EXPECT_EQ(catalogue.LoadedCount(), 1U);  // scheme 1 was released, scheme 2 is held once

    // The scheme in force again: nothing is loaded and the callback comes at once.
    int same = 0;
    switcher.SetupColorScheme({LevelType::Normal, 2, rules}, [&same] { ++same; });
    // Checked without draining the queue: the callback must have run inside the call itself.
    EXPECT_EQ(same, 1);
    EXPECT_FALSE(switcher.isBusy());
    EXPECT_EQ(catalogue.LoadedCount(), 1U);

    // A scheme that does not read still ends the set-up; the colours stay.
    int broken = 0;
    // The callback comes even though the scheme fails, so a caller waiting to open the level is
    // not left hanging.
    switcher.SetupColorScheme({LevelType::Bonus, 2, rules}, [&broken] { ++broken; });
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return broken > 0; }));
    EXPECT_FALSE(switcher.isBusy());
    EXPECT_EQ(switcher.CurrentScheme(), "Color Scheme 2N");
    EXPECT_EQ(back->GetColor("_MiddleColor"), eng::Color(0, 1, 0, 1));

    // Without a challenge background a daily challenge shows the level's theme.
    int challenge = 0;
    switcher.SetupColorScheme({LevelType::DailyChallenge, 2, rules}, [&challenge] { ++challenge; });
    ASSERT_TRUE(LevelTestAssets::DrainUntil([&] { return challenge > 0; }));
    // With a single theme the index can only be 0, so the debug text is checked as well to see
    // that the theme itself was used.
    EXPECT_EQ(ColorSchemeSwitcher::CurrentTheme(), 0);
    EXPECT_NE(ColorSchemeSwitcher::DebugText().find("(BG:Theme_Dots)"), std::string::npos);
    switcher.Reset();
    Game::Map::LevelLook::Reset();
    Game::Map::LevelBackground::Reset();
}

TEST(ColorSchemeRulesTest, ADailyChallengeKeepsTheChallengeBackground)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    Game::Map::LevelLook::Reset();
    // The background keeps state of its own, so it is reset separately from the other materials.
    Game::Map::LevelBackground::Reset();
    using Game::Map::LevelBackground;
    const auto back = LevelBackground::Material();
    const ColorSchemeRules rules = ColorSchemeRules::FromConfig(Game::Config::LumenoConfig());
    ColorSchemeSwitcher::Shared().ModuleInit(catalogue);
    const std::string key = ColorSchemeSwitcher::ChallengeTextureKey(catalogue);
    // An assertion and not an expectation, since the texture checks below have no meaning under a
    // different key.
    ASSERT_EQ(key, "ChallengeBackground");

    Apply(LevelType::DailyChallenge, 12, rules);
    EXPECT_EQ(back->GetTexture("_MainTex"), LevelBackground::ThemeTexture(key, catalogue));
    EXPECT_FLOAT_EQ(back->GetFloat("_Brightness"), LevelBackground::kThemeBrightness);
    EXPECT_EQ(back->renderQueue(), LevelBackground::kRenderQueue);
    // -1 means that the picture shown is not one of the numbered level themes.
    EXPECT_EQ(ColorSchemeSwitcher::CurrentTheme(), -1);
    EXPECT_NE(ColorSchemeSwitcher::DebugText().find("(BG:ChallengeBackground)"), std::string::npos);
    // Its sparkles are a pattern of their own, not a plain sheet.
    const auto stars = LevelBackground::ThemeTexture(key, catalogue);
    EXPECT_LT(stars->GetPixel(16, 16).r, 0.6f);  // a sparkle's centre
    // Twelve pixels from that centre the sheet is white again, so the dark pixel belongs to a
    // pattern and not to a uniformly dark image.
    EXPECT_FLOAT_EQ(stars->GetPixel(16, 4).r, 1.0f);

    // The next normal level (the same scheme) takes its theme again: level 12, the plain first one.
    Apply(LevelType::Normal, 12, rules);
    // The scheme does not change between the two set-ups, so this guards the shortcut for a scheme
    // already in force: it may skip the loading but must still bring back the level's theme.
    EXPECT_EQ(ColorSchemeSwitcher::CurrentTheme(), 0);
    EXPECT_FLOAT_EQ(back->GetFloat("_Brightness"), 0.0f);
    ColorSchemeSwitcher::Shared().Reset();
    Game::Map::LevelLook::Reset();
    LevelBackground::Reset();
}
