#include "game/level/ColorSchemeRules.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/LevelLook.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/render/Material.h"

#include <gtest/gtest.h>

using Game::Map::ColorSchemeRules;

TEST(ColorSchemeRulesTest, SchemesAndThemesFollowTheLevelNumber)
{
    ColorSchemeRules rules;
    rules.schemeNames = {"Color Scheme 1N", "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 5N"};
    rules.textureCycle = {7, 3, 10, 6, 0, 7, 0, 10, 6, 3, 7};
    const std::vector<std::string> available = {"Color Scheme 5N", "Color Scheme 3N", "Color Scheme 2N",
                                                "Color Scheme 1N"};
    const std::vector<std::string> expected = {"Color Scheme 1N", "Color Scheme 1N", "Color Scheme 2N",
                                               "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 3N",
                                               "Color Scheme 5N", "Color Scheme 5N", "Color Scheme 1N"};
    for (int u = 0; u < static_cast<int>(expected.size()); ++u) {
        const int index = rules.ChooseScheme(rules.CalculateSchemeFromLevel(u), available);
        EXPECT_EQ(available[static_cast<std::size_t>(index)], expected[static_cast<std::size_t>(u)]) << u;
    }
    EXPECT_EQ(rules.TextureTheme(0, 12), 7);
    EXPECT_EQ(rules.TextureTheme(3, 12), 3);
    EXPECT_EQ(rules.TextureTheme(6, 12), 10);
    EXPECT_EQ(rules.TextureTheme(6, 4), 2);  // taken remainder the number of themes
}

TEST(ColorSchemeRulesTest, NoConfigurationIndexesOutsideAList)
{
    ColorSchemeRules rules;
    rules.schemeNames = {"A", "B", "C", "D", "E", "F"};  // more names than schemes, none available by name
    rules.firstLevels = {-4, 9};
    rules.colorInterval = 0;
    rules.textureInterval = 0;
    rules.textureCycle = {-3};
    rules.bonusInterval = 0;
    const std::vector<std::string> available = {"X", "Y"};
    for (int u = -2; u < 40; ++u) {
        const int index = rules.ChooseScheme(rules.CalculateSchemeFromLevel(u), available);
        EXPECT_TRUE(index == 0 || index == 1) << u;
        EXPECT_EQ(rules.TextureTheme(u, 3), 0);
        const int bonus = rules.BonusScheme(u, 2);
        EXPECT_TRUE(bonus == 0 || bonus == 1);
    }
    rules.schemeNames.clear();  // an empty "schemas"
    EXPECT_EQ(rules.ChooseScheme(rules.CalculateSchemeFromLevel(5), available), 0);
    EXPECT_EQ(rules.ChooseScheme(3, {}), -1);
    EXPECT_EQ(rules.TextureTheme(3, 0), -1);
}

TEST(ColorSchemeRulesTest, TheChosenSchemeRecoloursEveryRendererOfARoleAtOnce)
{
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    Game::Map::LevelLook::Reset();
    const auto material = Game::Map::LevelLook::MaterialFor("MATERIAL_BALL_COLOR_0", catalogue);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, Game::Map::LevelLook::MaterialFor("MATERIAL_BALL_COLOR_0", catalogue));  // one shared material

    ColorSchemeRules rules;
    rules.schemeNames = {"Color Scheme 1N", "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 5N"};
    using Game::LevelModule::Data::LevelType;
    EXPECT_EQ(Game::Map::ColorSchemeSwitcher::SetupColorScheme(LevelType::Normal, 2, rules, catalogue), "Color Scheme 2N");
    const eng::Color blue = material->color();
    EXPECT_GT(blue.b, blue.r);  // scheme 2 has blue balls
    EXPECT_EQ(Game::Map::ColorSchemeSwitcher::SetupColorScheme(LevelType::Bonus, 3, rules, catalogue), "Bonus Scheme 1");
    EXPECT_GT(material->color().r, material->color().b);
    Game::Map::LevelLook::Reset();
}
