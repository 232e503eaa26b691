/*
 * Checks how a device code becomes a language and how texts are looked up in it. A localization is
 * built from a code, Setup feeds it an array of entries, and GetLocalizedText then picks the text
 * in the current language, falls back to English and fills the placeholders. Repeated Setup calls
 * add to the same table.
 */
#include "game/sdk/OrlentaLocalization.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Services::OrlentaLanguages;
using Services::OrlentaLocalization;

TEST(OrlentaLocalizationTest, ChoosesTheLanguageFromTheDevice)
{
    eng::Log::SetStderrEnabled(false);
    struct Case {
        const char* code;
        OrlentaLanguages expected;
        // Swedish is a known language without support, so it falls back to English with a warning.
        // The unknown code xx gives English silently.
        bool warns;
    };
    const Case cases[] = {
        {"de", OrlentaLanguages::German, false},  {"hi", OrlentaLanguages::Hindi, false},
        {"xx", OrlentaLanguages::English, false}, {"sv", OrlentaLanguages::English, true},
        {"zh", OrlentaLanguages::Chinese, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Capturing starts before the constructor, so a warning is caught whether construction or
        // Setup writes it.
        eng::LogCapture log;
        OrlentaLocalization localization(c.code);
        localization.Setup(nlohmann::json());
        EXPECT_EQ(localization.CurrentLanguage(), c.expected);
        EXPECT_EQ(log.Contains("Lanugage: Swedish is not supported! Changing to English!"), c.warns);
    }
}

// The SDK reads the game's one table of device codes.
TEST(OrlentaLocalizationTest, ReadsTheGamesTableOfDeviceCodes)
{
    for (const char* code : {"bs", "in", "iw", "nb", "de", "xx"}) {
        EXPECT_EQ(OrlentaLocalization::LanguageFromCode(code), Core::I18n::LanguageFromCode(code)) << code;
    }
    // Comparing the two functions cannot show that a shared answer is right, so two codes are also
    // checked against fixed languages.
    EXPECT_EQ(OrlentaLocalization::LanguageFromCode("bs"), OrlentaLanguages::SerboCroatian);
    EXPECT_EQ(OrlentaLocalization::LanguageFromCode("in"), OrlentaLanguages::Indonesian);
}

TEST(OrlentaLocalizationTest, LooksTextsUpWithEnglishFallbackAndFillsPlaceholders)
{
    OrlentaLocalization localization("de");
    // The German text repeats {1} and has a {0}, to test both cases. The last two entries, a
    // numeric code and a bare string, must be skipped without harming the rest.
    localization.Setup(nlohmann::json::parse(R"([
        {"code":"only_en","en":"English only"},
        {"code":"both","en":"{1} of {2}","de":"{1} von {2}, {1}! {0}"},
        {"code":"empty_de","en":"fallback","de":""},
        {"code":5}, "junk"
    ])"));
    EXPECT_EQ(localization.GetLocalizedText("only_en"), "English only");
    // Numbering starts at 1 and each occurrence is filled, while {0} matches no argument and stays
    // as written.
    EXPECT_EQ(localization.GetLocalizedText("both", "3", "5"), "3 von 5, 3! {0}");
    // An empty German text counts as missing, so English is used.
    EXPECT_EQ(localization.GetLocalizedText("empty_de"), "fallback");
    EXPECT_EQ(localization.GetLocalizedText("missing"), "");

    // A later array replaces entries key by key and keeps the others; no array keeps them all.
    localization.Setup(nlohmann::json::parse(R"([{"code":"only_en","en":"Replaced"}])"));
    localization.Setup(nlohmann::json());
    EXPECT_EQ(localization.GetLocalizedText("only_en"), "Replaced");
    EXPECT_EQ(localization.GetLocalizedText("both", "1", "2"), "1 von 2, 1! {0}");
    // The override applies to the next lookup without another Setup, as the table still holds the
    // other languages.
    localization.OverrideLanguage(OrlentaLanguages::English);
    EXPECT_EQ(localization.GetLocalizedText("both", "1", "2"), "1 of 2");
}

}  // namespace
