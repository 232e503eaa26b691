#pragma once

#include "game/core/LocalizationData.h"
#include "game/core/OrlentaLanguages.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::I18n {

// The texts of the game in the player's language: a key-to-text table for
// one language, filled by Setup at start-up. Main thread only.
class Localization {
public:
    using Value = std::optional<std::string_view>;

    // English (10) once chosen; Afrikaans (0) until Setup runs.
    static OrlentaLanguages CurrentLanguage() { return s_currentLanguage; }
    static void SetCurrentLanguage(OrlentaLanguages language) { s_currentLanguage = language; }

    // Chooses the language from the player's system language
    // (eng::AppInfo::Language()) and fills the table for it.
    static void Setup(const std::vector<OrlentaSpace::LocalizationData>* localizationDatas);
    // The same with the system language given as a two-letter code. A code
    // outside the device list (Unknown) picks Hindi when nativeLanguageCode
    // is "hi", else English. With null records the error "No
    // localizationDatas loaded!" is logged and the table stays as it was.
    // Otherwise each record replaces its key: the current language's text,
    // else the English one, else empty. Markup in the texts is removed: they
    // come from outside the game and are shown as plain text. Calling Setup
    // again with a second array (the remote texts after the packaged ones)
    // replaces the keys it carries and keeps the others.
    static void Setup(const std::vector<OrlentaSpace::LocalizationData>* localizationDatas,
                      std::string_view systemLanguageCode, std::string_view nativeLanguageCode);

    // The key's text with each given value in place of every "{1}" .. "{5}"
    // of its position, in one pass over the translation: inserted values are
    // never searched for placeholders. A placeholder whose value is not given
    // stays as it is. Empty for an unknown key.
    static std::string GetLocalizedText(std::string_view key, Value val1 = {}, Value val2 = {},
                                        Value val3 = {}, Value val4 = {}, Value val5 = {});
    static bool HasKey(std::string_view key);

    // The culture of dates in the current language: "fr-FR", "de-DE",
    // "it-IT", "pt-PT", "ru-RU", "es-ES", "hi-IN"; empty for the invariant
    // culture of every other language.
    static std::string_view CurrentLanguageCulture();

    // The device list's language for a two-letter code; Unknown when none.
    static OrlentaLanguages LanguageFromCode(std::string_view code);
    // The font library's code of the language's own font ("zh" for all three
    // Chinese values); empty for the languages that use the default font.
    static std::string_view FontLanguageCode(OrlentaLanguages language);

    // Removes every markup tag except the size tags the game's own number
    // formatting emits ("<size=N>", "</size>"), for texts from outside the
    // game (player names, server texts) shown in a text with markup.
    static std::string KeepGameMarkup(std::string_view text);

    // Empties the table and sets the language back to 0 (tests).
    static void Reset();

private:
    static std::string_view ColumnFor(const OrlentaSpace::LocalizationData& data, OrlentaLanguages language);

    static inline OrlentaLanguages s_currentLanguage = OrlentaLanguages::Afrikaans;
    static inline std::map<std::string, std::string, std::less<>> s_translations;
};

}  // namespace Core::I18n
