/*
 * Builds a table of display texts for one language and looks texts up by key. Setup picks the
 * language from the given codes, then fills s_translations with plain text from each record, using
 * English where the chosen column is empty. GetLocalizedText reads that table and fills numbered
 * placeholders, so Setup has to run first, and again after Reset. Translations lose their markup
 * on the way in, while KeepGameMarkup lets size tags through in texts that callers supply.
 */
#include "game/core/Localization.h"

#include "eng/app/AppInfo.h"
#include "eng/core/Log.h"
#include "eng/ui/TextGenerator.h"

#include <array>
#include <utility>

namespace Core::I18n {

namespace {

using OrlentaSpace::LocalizationData;

// Accepts "</size>", or "<size=" followed by digits and dots: "<size=1.5>" passes, "<size=50%>"
// and "<size=.>" do not. The last character is taken to be '>' without a check; KeepSizeTagsOnce
// ensures that by cutting the tag at a '>'.
bool IsGameSizeTag(std::string_view tag)
{
    if (tag == "</size>") {
        return true;
    }
    constexpr std::string_view kOpen = "<size=";
    // The extra 1 stands for the closing '>', so "<size=>" with its 7 characters is refused here
    // and the loop below has at least one character to look at.
    if (tag.size() <= kOpen.size() + 1 || tag.substr(0, kOpen.size()) != kOpen) {
        return false;
    }
    bool digit = false;
    for (char c : tag.substr(kOpen.size(), tag.size() - kOpen.size() - 1)) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '.') {
            return false;
        }
    }
    return digit;
}

// Removing a tag can join the text around it into a new tag ("<<b>b>"), so
// strip until nothing changes; every pass that changes the text shortens it.
std::string StripAllMarkup(std::string_view text)
{
    std::string current(text);
    for (;;) {
        std::string next = eng::TextGenerator::StripRichText(current);
        if (next == current) {
            return current;
        }
        current = std::move(next);
    }
}

// Makes one pass over the text. Size tags are copied whole, tags that StripRichText removes
// completely are dropped, and anything else, such as the '<' in "a < b", is copied one character
// at a time.
std::string KeepSizeTagsOnce(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i, close - i + 1);
                if (IsGameSizeTag(tag)) {
                    out.append(tag);
                    i = close + 1;
                    continue;
                }
                // A piece counts as markup only when stripping leaves nothing of it. Otherwise
                // just the '<' is copied and the scan goes on inside the piece, so a tag that
                // opens later in it is still found.
                if (eng::TextGenerator::StripRichText(tag).empty()) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace

void Localization::Setup(const std::vector<LocalizationData>* localizationDatas)
{
    const std::string code = eng::AppInfo::Language();
    Setup(localizationDatas, code, code);
}

// The language is chosen before the null check, so it is set even when there are no records to
// load.
void Localization::Setup(const std::vector<LocalizationData>* localizationDatas,
                         std::string_view systemLanguageCode, std::string_view nativeLanguageCode)
{
    s_currentLanguage = LanguageFromCode(systemLanguageCode);
    if (s_currentLanguage == OrlentaLanguages::Unknown) {
        // The native code matters only when the system code is not recognized, and then only "hi"
        // makes a difference.
        s_currentLanguage = nativeLanguageCode == "hi" ? OrlentaLanguages::Hindi : OrlentaLanguages::English;
    }
    if (localizationDatas == nullptr) {
        eng::LogError("localization", "No localizationDatas loaded!");
        return;
    }
    for (const LocalizationData& data : *localizationDatas) {
        std::string_view text = ColumnFor(data, s_currentLanguage);
        if (text.empty()) {
            text = data.en;
        }
        // When a code repeats, the last record wins. Entries from an earlier Setup stay in the
        // table unless a new record has the same code; only Reset empties it.
        s_translations.insert_or_assign(data.code, StripAllMarkup(text));
    }
}

// The returned view points into data and is valid only while that record lives unchanged. The
// three Chinese values share one column, and a language without a case gets the English one.
std::string_view Localization::ColumnFor(const LocalizationData& data, OrlentaLanguages language)
{
    switch (language) {
        case OrlentaLanguages::Arabic:
            return data.ar;
        case OrlentaLanguages::Chinese:
        case OrlentaLanguages::ChineseSimplified:
        case OrlentaLanguages::ChineseTraditional:
            return data.zh;
        case OrlentaLanguages::French:
            return data.fr;
        case OrlentaLanguages::German:
            return data.de;
        case OrlentaLanguages::Italian:
            return data.it;
        case OrlentaLanguages::Japanese:
            return data.jp;
        case OrlentaLanguages::Korean:
            return data.ko;
        case OrlentaLanguages::Portuguese:
            return data.pt;
        case OrlentaLanguages::Russian:
            return data.ru;
        case OrlentaLanguages::Spanish:
            return data.sp;
        case OrlentaLanguages::Turkish:
            return data.tr;
        case OrlentaLanguages::Hindi:
            return data.hi;
        default:
            return data.en;
    }
}

// Replaces {1} to {5} with val1 to val5. A placeholder whose value is not given stays in the text:
// "Level {1} of {2}" with only val1 = "3" gives "Level 3 of {2}".
std::string Localization::GetLocalizedText(std::string_view key, Value val1, Value val2, Value val3,
                                           Value val4, Value val5)
{
    const auto it = s_translations.find(key);
    if (it == s_translations.end()) {
        return {};
    }
    const std::string& translation = it->second;
    const std::array<const Value*, 5> values{&val1, &val2, &val3, &val4, &val5};
    std::string out;
    out.reserve(translation.size());
    for (std::size_t i = 0; i < translation.size(); ++i) {
        // The test of i + 2 against the size comes first, so both looks ahead stay inside the
        // string. Inserted values go straight to out and are not scanned again, so a "{2}" inside
        // a value stays as it is.
        if (translation[i] == '{' && i + 2 < translation.size() && translation[i + 2] == '}' &&
            translation[i + 1] >= '1' && translation[i + 1] <= '5') {
            const Value& value = *values[static_cast<std::size_t>(translation[i + 1] - '1')];
            if (value.has_value()) {
                out.append(*value);
                // Moves to the closing brace; the loop's own ++i then steps past it.
                i += 2;
                continue;
            }
        }
        out.push_back(translation[i]);
    }
    return out;
}

// Tells an unknown key from an empty translation, as GetLocalizedText returns an empty string for
// both.
bool Localization::HasKey(std::string_view key)
{
    return s_translations.find(key) != s_translations.end();
}

// Languages without a case, English among them, give an empty view, so callers must be ready for
// that.
std::string_view Localization::CurrentLanguageCulture()
{
    switch (s_currentLanguage) {
        case OrlentaLanguages::French:
            return "fr-FR";
        case OrlentaLanguages::German:
            return "de-DE";
        case OrlentaLanguages::Italian:
            return "it-IT";
        case OrlentaLanguages::Portuguese:
            return "pt-PT";
        case OrlentaLanguages::Russian:
            return "ru-RU";
        case OrlentaLanguages::Spanish:
            return "es-ES";
        case OrlentaLanguages::Hindi:
            return "hi-IN";
        default:
            return {};
    }
}

OrlentaLanguages Localization::LanguageFromCode(std::string_view code)
{
    // The I18n:: prefix selects the namespace function; without it the call would find this member
    // and recurse without end.
    return I18n::LanguageFromCode(code);
}

// These codes are not the column names of LocalizationData: Japanese is "ja" here but jp there,
// and Spanish is "es" here but sp there.
std::string_view Localization::FontLanguageCode(OrlentaLanguages language)
{
    switch (language) {
        case OrlentaLanguages::Arabic:
            return "ar";
        case OrlentaLanguages::Chinese:
        case OrlentaLanguages::ChineseSimplified:
        case OrlentaLanguages::ChineseTraditional:
            return "zh";
        case OrlentaLanguages::English:
            return "en";
        case OrlentaLanguages::French:
            return "fr";
        case OrlentaLanguages::German:
            return "de";
        case OrlentaLanguages::Italian:
            return "it";
        case OrlentaLanguages::Japanese:
            return "ja";
        case OrlentaLanguages::Korean:
            return "ko";
        case OrlentaLanguages::Portuguese:
            return "pt";
        case OrlentaLanguages::Russian:
            return "ru";
        case OrlentaLanguages::Spanish:
            return "es";
        case OrlentaLanguages::Hindi:
            return "hi";
        default:
            return {};
    }
}

// Repeats the pass because dropping one tag can join its neighbours into another. The loop ends
// because a pass either leaves the text alone or makes it shorter.
std::string Localization::KeepGameMarkup(std::string_view text)
{
    std::string current(text);
    for (;;) {
        std::string next = KeepSizeTagsOnce(current);
        if (next == current) {
            return current;
        }
        current = std::move(next);
    }
}

void Localization::Reset()
{
    s_translations.clear();
    // This value has no case in the switches above, so until the next Setup the culture is empty
    // and ColumnFor would pick English.
    s_currentLanguage = OrlentaLanguages::Afrikaans;
}

}  // namespace Core::I18n
