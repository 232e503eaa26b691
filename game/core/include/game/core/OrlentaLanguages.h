#pragma once

#include <string_view>

namespace Core::I18n {

// The game's language numbering: the device's system-language report, with
// Hindi added (the device never reports it; the language pick chooses it).
// Hugarian is the historical spelling; Hungarian names the same value.
enum class OrlentaLanguages {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hugarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hungarian = 18,
    Hindi = 43,
};

// The language of the device's two-letter code (the one table of codes, read
// by the game's localization and the SDK's); Unknown for any other code.
// Hindi has no code here: the language pick chooses it.
OrlentaLanguages LanguageFromCode(std::string_view code);

}  // namespace Core::I18n
