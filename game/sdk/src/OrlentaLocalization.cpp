/*
 * Turns the JSON list of texts into a table of key, then language, then text, and answers lookups
 * from it. Setup first settles the current language from the device's code, then fills the table;
 * GetLocalizedText reads both, so a lookup before the first Setup finds no text and returns an
 * empty string. Setup may run again with a newer document, and the table then grows or is updated
 * entry by entry.
 */
#include "game/sdk/OrlentaLocalization.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace Services {
namespace {

constexpr const char* kChannel = "orlenta";

// Setup switches to English for a language not listed here. The list names the same languages as
// kColumns; one added here alone would be accepted but find no column, and so show English texts.
constexpr std::array kSupportedLanguages = {
    OrlentaLanguages::Arabic,
    OrlentaLanguages::German,
    OrlentaLanguages::English,
    OrlentaLanguages::French,
    OrlentaLanguages::Italian,
    OrlentaLanguages::Japanese,
    OrlentaLanguages::Korean,
    OrlentaLanguages::Portuguese,
    OrlentaLanguages::Russian,
    OrlentaLanguages::Spanish,
    OrlentaLanguages::Turkish,
    OrlentaLanguages::Chinese,
    OrlentaLanguages::ChineseTraditional,
    OrlentaLanguages::ChineseSimplified,
    OrlentaLanguages::Hindi,
};

// Which text of a configuration entry each language reads.
constexpr std::array<std::pair<OrlentaLanguages, const char*>, 15> kColumns = {{
    {OrlentaLanguages::Arabic, "ar"},
    {OrlentaLanguages::German, "de"},
    {OrlentaLanguages::English, "en"},
    {OrlentaLanguages::French, "fr"},
    {OrlentaLanguages::Italian, "it"},
    {OrlentaLanguages::Japanese, "jp"},
    {OrlentaLanguages::Korean, "ko"},
    {OrlentaLanguages::Portuguese, "pt"},
    {OrlentaLanguages::Russian, "ru"},
    {OrlentaLanguages::Spanish, "sp"},
    {OrlentaLanguages::Turkish, "tr"},
    {OrlentaLanguages::Chinese, "zh"},
    {OrlentaLanguages::ChineseTraditional, "zh"},
    {OrlentaLanguages::ChineseSimplified, "zh"},
    {OrlentaLanguages::Hindi, "hi"},
}};

// LanguageName uses the enum's numeric value as the index, so the order must follow
// OrlentaLanguages. Hindi therefore stands after "Unknown", at index 43.
constexpr std::array<const char*, 44> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
    "Hindi",
};

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that contains its own placeholder
    // is not expanded again and cannot loop: "{1}" with the value "{1}a" ends as "{1}a".
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

}  // namespace

OrlentaLocalization::OrlentaLocalization(std::string deviceLanguageCode)
    : m_deviceLanguageCode(std::move(deviceLanguageCode))
{
}

OrlentaLanguages OrlentaLocalization::LanguageFromCode(std::string_view code)
{
    return Core::I18n::LanguageFromCode(code);
}

const char* OrlentaLocalization::LanguageName(OrlentaLanguages language)
{
    // A value outside the table, also a negative one that the cast makes huge, fails the bounds
    // test and reads "Unknown".
    const auto index = static_cast<std::size_t>(language);
    return index < kNames.size() ? kNames[index] : "Unknown";
}

void OrlentaLocalization::Setup(const nlohmann::json& data)
{
    m_currentLanguage = LanguageFromCode(m_deviceLanguageCode);
    // Hindi is recognised here by the exact code "hi" when LanguageFromCode gives Unknown for it;
    // any other unknown code becomes English at once, without the warning below.
    if (m_currentLanguage == OrlentaLanguages::Unknown) {
        m_currentLanguage =
            m_deviceLanguageCode == "hi" ? OrlentaLanguages::Hindi : OrlentaLanguages::English;
    }
    if (std::find(kSupportedLanguages.begin(), kSupportedLanguages.end(), m_currentLanguage) ==
        kSupportedLanguages.end()) {
        eng::LogWarning(kChannel, eng::Str("Lanugage: ", LanguageName(m_currentLanguage),
                                           " is not supported! Changing to English!"));
        m_currentLanguage = OrlentaLanguages::English;
    }
    // The language is settled before this test, so data without an array, such as the null value
    // passed for a document with no "localization", still selects the language and leaves the
    // texts as they are.
    if (!data.is_array()) {
        return;
    }
    for (const auto& entry : data) {
        if (!entry.is_object()) {
            continue;
        }
        const auto code = entry.find("code");
        if (code == entry.end() || !code->is_string()) {
            continue;
        }
        std::map<OrlentaLanguages, std::string> texts;
        for (const auto& [language, column] : kColumns) {
            const auto text = entry.find(column);
            // Empty texts are left out like missing ones, so that the lookup falls back to English
            // instead of showing a blank.
            if (text != entry.end() && text->is_string() && !text->get_ref<const std::string&>().empty()) {
                texts[language] = text->get<std::string>();
            }
        }
        // A later entry with the same code replaces the earlier one whole: if the first had "en"
        // and "de" and the second only "en", the German text is gone. Codes that the new data
        // doesn't mention keep their texts from an earlier Setup.
        m_localizationTexts.insert_or_assign(code->get<std::string>(), std::move(texts));
    }
}

std::string OrlentaLocalization::GetLocalizedText(std::string_view key, std::optional<std::string> val1,
                                                  std::optional<std::string> val2,
                                                  std::optional<std::string> val3,
                                                  std::optional<std::string> val4,
                                                  std::optional<std::string> val5) const
{
    const auto entry = m_localizationTexts.find(key);
    if (entry == m_localizationTexts.end()) {
        return {};
    }
    auto text = entry->second.find(m_currentLanguage);
    // The current language comes first, then English; an entry with neither gives an empty string,
    // just like an unknown key.
    if (text == entry->second.end()) {
        text = entry->second.find(OrlentaLanguages::English);
    }
    if (text == entry->second.end()) {
        return {};
    }
    std::string result = text->second;
    const std::optional<std::string>* values[] = {&val1, &val2, &val3, &val4, &val5};
    // Placeholders count from 1, so val1 fills "{1}", and one without a value stays visible in the
    // text. The passes run in order over the same string: with val1 "{2}" and val2 "x", the text
    // "{1}" ends as "x".
    for (int position = 0; position < 5; ++position) {
        if (values[position]->has_value()) {
            ReplaceAll(result, eng::Str("{", position + 1, "}"), **values[position]);
        }
    }
    return result;
}

}  // namespace Services
