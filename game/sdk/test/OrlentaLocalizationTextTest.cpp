/*
 * Checks how a localised text component changes letter case and which text on its object it fills.
 * The first test calls the static Transform on plain strings, with no scene or table. The second
 * builds three scene objects, points their components at one small table and calls Start() by
 * hand, so no engine loop is needed. Results are read back from the text components and from
 * captured log lines.
 */
#include "game/sdk/OrlentaLocalizationText.h"

#include "game/sdk/OrlentaLocalization.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextRenderer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Services::OrlentaLocalizationText;
using Services::TextTransformation;

TEST(OrlentaLocalizationTextTest, CasesLettersOfLatinGreekAndCyrillicAndLeavesTheRest)
{
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
    };
    // Letters outside ASCII take several bytes, so case has to change per character and not per
    // byte. The signs × and ÷ lie exactly 32 code points apart, as many Latin pairs do, yet must
    // stay as they are. The directions are not inverses: ς stays ς when lowered but becomes Σ when
    // raised, and ı becomes I.
    const Case cases[] = {
        {"Play Level 3!", "play level 3!", "PLAY LEVEL 3!"},
        {"Zoë Ærø × ÷", "zoë ærø × ÷", "ZOË ÆRØ × ÷"},
        {"Łódź ĞİŞ ığş", "łódź ğiş ığş", "ŁÓDŹ ĞİŞ IĞŞ"},
        {"Привет, Ёж", "привет, ёж", "ПРИВЕТ, ЁЖ"},
        {"Σοφία ς Ώρα", "σοφία ς ώρα", "ΣΟΦΊΑ Σ ΏΡΑ"},
        {"レベル 레벨 مستوى", "レベル 레벨 مستوى", "レベル 레벨 مستوى"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrlentaLocalizationText::Transform(c.text, TextTransformation::AsIs), c.text);
        EXPECT_EQ(OrlentaLocalizationText::Transform(c.text, TextTransformation::ToLower), c.lower);
        EXPECT_EQ(OrlentaLocalizationText::Transform(c.text, TextTransformation::ToUpper), c.upper);
    }
}

// The UI text when there is one, else the world text; with neither only the error.
TEST(OrlentaLocalizationTextTest, FillsTheObjectsTextWhenItStarts)
{
    // Declared before the world, so it outlives the components that hold its bare address.
    Services::OrlentaLocalization table("en");
    table.Setup(nlohmann::json::parse(R"([{"code":"play","en":"Play now"}])"));
    eng::World world;

    eng::SceneObject& uiObject = world.CreateObject("Ui");
    auto& uiText = uiObject.AddComponent<eng::Text>();
    // This object carries both kinds of text, which is what makes the precedence visible: the
    // world text must still be empty after Start().
    auto& world3d = uiObject.AddComponent<eng::TextRenderer>();
    auto& onUi = uiObject.AddComponent<OrlentaLocalizationText>();
    onUi.key = "play";
    onUi.textTransformation = TextTransformation::ToUpper;
    onUi.localization = &table;

    eng::SceneObject& worldObject = world.CreateObject("World");
    auto& worldText = worldObject.AddComponent<eng::TextRenderer>();
    auto& onWorld = worldObject.AddComponent<OrlentaLocalizationText>();
    onWorld.key = "play";
    onWorld.textTransformation = TextTransformation::ToLower;
    onWorld.localization = &table;

    eng::SceneObject& bare = world.CreateObject("Bare");
    auto& onNothing = bare.AddComponent<OrlentaLocalizationText>();
    onNothing.key = "play";
    onNothing.localization = &table;

    eng::LogCapture log;
    onUi.Start();
    onWorld.Start();
    onNothing.Start();
    EXPECT_EQ(uiText.text, "PLAY NOW");
    EXPECT_EQ(world3d.text, "");
    EXPECT_EQ(worldText.text, "play now");
    // Exactly one line across all three starts, so only the object without a text may complain.
    EXPECT_EQ(log.Count("No Text component attached!!"), 1u);
    world.Clear();
}

}  // namespace
