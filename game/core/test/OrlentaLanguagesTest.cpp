/*
 * Checks the lookup from a two-letter device language code to the game's language value. One table
 * runs through both the free function and the one on Localization, so the two must stay in step,
 * and a second list holds texts that must give Unknown.
 */
#include "game/core/OrlentaLanguages.h"

#include "game/core/Localization.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

using Core::I18n::OrlentaLanguages;

TEST(OrlentaLanguagesTest, EveryDeviceCodeNamesItsLanguage)
{
    using L = OrlentaLanguages;
    // Several codes may share a language: he and iw, id and in, the three Norwegian codes, and sh,
    // sr, hr and bs. The 47 codes therefore name 40 languages.
    const std::pair<std::string_view, L> codes[] = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},
        {"be", L::Belarusian},    {"bg", L::Bulgarian},     {"ca", L::Catalan},
        {"zh", L::Chinese},       {"cs", L::Czech},         {"da", L::Danish},
        {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},
        {"fo", L::Faroese},       {"fi", L::Finnish},       {"fr", L::French},
        {"de", L::German},        {"el", L::Greek},         {"he", L::Hebrew},
        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
        {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},
        {"ja", L::Japanese},      {"ko", L::Korean},        {"lv", L::Latvian},
        {"lt", L::Lithuanian},    {"no", L::Norwegian},     {"nb", L::Norwegian},
        {"nn", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},
        {"ro", L::Romanian},      {"ru", L::Russian},       {"sh", L::SerboCroatian},
        {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian},
        {"sk", L::Slovak},        {"sl", L::Slovenian},     {"es", L::Spanish},
        {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},
        {"uk", L::Ukrainian},     {"vi", L::Vietnamese},
    };
    // Guards the table itself, so a row dropped by accident fails here.
    EXPECT_EQ(std::size(codes), 47u);
    for (const auto& [code, language] : codes) {
        EXPECT_EQ(Core::I18n::LanguageFromCode(code), language) << code;
        EXPECT_EQ(Core::I18n::Localization::LanguageFromCode(code), language) << code;
    }
    // Matching is exact and case sensitive. "EN" and "en-US" are both unknown although "en" is
    // English, so a region suffix must be cut off before the lookup.
    for (const std::string_view other : {"", "hi", "EN", "en-US", "xx", "sp", "jp"}) {
        EXPECT_EQ(Core::I18n::LanguageFromCode(other), L::Unknown) << other;
    }
}

}  // namespace
