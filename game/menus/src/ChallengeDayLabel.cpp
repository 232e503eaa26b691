/*
 * Builds the upper-case date text for a daily challenge level in the player's current culture. The
 * exact culture string picks one of the month tables and a pattern: day then month, day with a
 * full stop, day and month joined by DE, or month first. An unlisted culture takes the English
 * month-first form. Month and day are clamped first, so out-of-range input still gives a label.
 */
#include "game/menus/LevelFailedLayout.h"

#include "game/core/Localization.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace Game::MainMenu {

namespace {

using Months = std::array<std::string_view, 12>;

// Month names as the month-day form of each culture writes them, already
// in upper case (Russian in the genitive, as after a day number).
constexpr Months kInvariant = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr Months kFrench = {"JANVIER", "FÉVRIER", "MARS",      "AVRIL",   "MAI",      "JUIN",
                            "JUILLET", "AOÛT",    "SEPTEMBRE", "OCTOBRE", "NOVEMBRE", "DÉCEMBRE"};
constexpr Months kGerman = {"JANUAR", "FEBRUAR", "MÄRZ",      "APRIL",   "MAI",      "JUNI",
                            "JULI",   "AUGUST",  "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};
constexpr Months kItalian = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                             "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
constexpr Months kSpanish = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                             "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
constexpr Months kPortuguese = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
constexpr Months kRussian = {"ЯНВАРЯ", "ФЕВРАЛЯ", "МАРТА",    "АПРЕЛЯ",  "МАЯ",    "ИЮНЯ",
                             "ИЮЛЯ",   "АВГУСТА", "СЕНТЯБРЯ", "ОКТЯБРЯ", "НОЯБРЯ", "ДЕКАБРЯ"};
constexpr Months kHindi = {"जनवरी", "फ़रवरी", "मार्च",  "अप्रैल",  "मई",   "जून",
                           "जुलाई",  "अगस्त",  "सितंबर", "अक्तूबर", "नवंबर", "दिसंबर"};

// Pads to two digits: 7 gives "07" and 12 gives "12". The month-first fallback uses it; the listed
// cultures write the day unpadded.
std::string TwoDigits(int day)
{
    return (day < 10 ? "0" : "") + std::to_string(day);
}

}  // namespace

std::string ChallengeDayLabel(int month, int day)
{
    // The clamp must come before the subtraction and the cast: month 0 becomes index 0 and month
    // 13 becomes index 11. Unclamped, month 0 would wrap to a huge index.
    const std::size_t m = static_cast<std::size_t>(std::clamp(month, 1, 12) - 1);
    day = std::clamp(day, 1, 31);
    const std::string d = std::to_string(day);
    // The comparisons below match the whole string, so "fr-CA" misses "fr-FR" and falls through to
    // English.
    const std::string_view culture = Core::I18n::Localization::CurrentLanguageCulture();
    if (culture == "fr-FR") {
        return d + " " + std::string(kFrench[m]);
    }
    if (culture == "it-IT") {
        return d + " " + std::string(kItalian[m]);
    }
    if (culture == "hi-IN") {
        return d + " " + std::string(kHindi[m]);
    }
    if (culture == "ru-RU") {
        return d + " " + std::string(kRussian[m]);
    }
    if (culture == "de-DE") {
        return d + ". " + std::string(kGerman[m]);
    }
    if (culture == "es-ES") {
        return d + " DE " + std::string(kSpanish[m]);
    }
    if (culture == "pt-PT") {
        return d + " DE " + std::string(kPortuguese[m]);
    }
    // Month 3, day 7 gives "MARCH 07" here, but "7 MARS" in French.
    return std::string(kInvariant[m]) + " " + TwoDigits(day);
}

}  // namespace Game::MainMenu
