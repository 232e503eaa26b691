/*
 * Maps a device's language code to the enumeration by a linear search through a constant table.
 * Several codes may lead to one language, so the mapping cannot be turned round to give a single
 * code for each language. The table's size is written out: a new pair needs a higher count, since
 * too many initializers do not compile. A count that is too high would leave entries with an empty
 * name at the end, and an empty code would then match one of them.
 */
#include "game/core/OrlentaLanguages.h"

#include <array>
#include <utility>

namespace Core::I18n {

namespace {

// The device's two-letter codes, with the older Java forms ("iw", "in") and
// the codes of one language group ("sh", "sr", "hr", "bs"; "no", "nb", "nn").
constexpr std::array<std::pair<std::string_view, OrlentaLanguages>, 47> kCodes{{
    {"af", OrlentaLanguages::Afrikaans},     {"ar", OrlentaLanguages::Arabic},
    {"eu", OrlentaLanguages::Basque},        {"be", OrlentaLanguages::Belarusian},
    {"bg", OrlentaLanguages::Bulgarian},     {"ca", OrlentaLanguages::Catalan},
    {"zh", OrlentaLanguages::Chinese},       {"cs", OrlentaLanguages::Czech},
    {"da", OrlentaLanguages::Danish},        {"nl", OrlentaLanguages::Dutch},
    {"en", OrlentaLanguages::English},       {"et", OrlentaLanguages::Estonian},
    {"fo", OrlentaLanguages::Faroese},       {"fi", OrlentaLanguages::Finnish},
    {"fr", OrlentaLanguages::French},        {"de", OrlentaLanguages::German},
    {"el", OrlentaLanguages::Greek},         {"he", OrlentaLanguages::Hebrew},
    {"iw", OrlentaLanguages::Hebrew},        {"hu", OrlentaLanguages::Hungarian},
    {"is", OrlentaLanguages::Icelandic},     {"id", OrlentaLanguages::Indonesian},
    {"in", OrlentaLanguages::Indonesian},    {"it", OrlentaLanguages::Italian},
    {"ja", OrlentaLanguages::Japanese},      {"ko", OrlentaLanguages::Korean},
    {"lv", OrlentaLanguages::Latvian},       {"lt", OrlentaLanguages::Lithuanian},
    {"no", OrlentaLanguages::Norwegian},     {"nb", OrlentaLanguages::Norwegian},
    {"nn", OrlentaLanguages::Norwegian},     {"pl", OrlentaLanguages::Polish},
    {"pt", OrlentaLanguages::Portuguese},    {"ro", OrlentaLanguages::Romanian},
    {"ru", OrlentaLanguages::Russian},       {"sh", OrlentaLanguages::SerboCroatian},
    {"sr", OrlentaLanguages::SerboCroatian}, {"hr", OrlentaLanguages::SerboCroatian},
    {"bs", OrlentaLanguages::SerboCroatian}, {"sk", OrlentaLanguages::Slovak},
    {"sl", OrlentaLanguages::Slovenian},     {"es", OrlentaLanguages::Spanish},
    {"sv", OrlentaLanguages::Swedish},       {"th", OrlentaLanguages::Thai},
    {"tr", OrlentaLanguages::Turkish},       {"uk", OrlentaLanguages::Ukrainian},
    {"vi", OrlentaLanguages::Vietnamese},
}};

}  // namespace

OrlentaLanguages LanguageFromCode(std::string_view code)
{
    // The comparison is exact and case-sensitive, so callers have to pass the bare lower-case
    // code: "pt" is found, but "PT" and "pt-BR" are not.
    for (const auto& [name, language] : kCodes) {
        if (name == code) {
            return language;
        }
    }
    // An empty code ends here as well, because each of the 47 entries has a name.
    return OrlentaLanguages::Unknown;
}

}  // namespace Core::I18n
