#pragma once

#include "game/sdk/OrlentaLanguages.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Services {

// The SDK's small text table, filled from the configuration's "localization"
// array (objects with "code" and one text per language code). Main thread only.
class OrlentaLocalization {
public:
    // deviceLanguageCode is the player's two-letter language code
    // (eng::AppInfo::Language() in the game).
    explicit OrlentaLocalization(std::string deviceLanguageCode);

    // Chooses the language again from the device, then stores each entry of
    // the array under its code, replacing an earlier entry of that code.
    // A null or missing array only chooses the language; entries that are not
    // objects with a text "code" are skipped.
    void Setup(const nlohmann::json& data);
    // No check against the supported languages.
    void OverrideLanguage(OrlentaLanguages language) { m_currentLanguage = language; }
    OrlentaLanguages CurrentLanguage() const { return m_currentLanguage; }

    // The text of the key in the current language, else its English text,
    // else empty; each given value replaces every "{1}" ... "{5}" of its
    // position ("{0}" is left as it is).
    std::string GetLocalizedText(std::string_view key, std::optional<std::string> val1 = {},
                                 std::optional<std::string> val2 = {}, std::optional<std::string> val3 = {},
                                 std::optional<std::string> val4 = {},
                                 std::optional<std::string> val5 = {}) const;

    // The device's language code as given to the constructor.
    const std::string& GetNativeSystemLanguage() const { return m_deviceLanguageCode; }

    // The engine's system language for a two-letter code; Unknown when the
    // list has none for it.
    static OrlentaLanguages LanguageFromCode(std::string_view code);
    static const char* LanguageName(OrlentaLanguages language);

private:
    std::string m_deviceLanguageCode;
    OrlentaLanguages m_currentLanguage = OrlentaLanguages::English;
    std::map<std::string, std::map<OrlentaLanguages, std::string>, std::less<>> m_localizationTexts;
};

}  // namespace Services
