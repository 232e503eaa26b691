/*
 * Keeps one font manager alive across scenes and picks the font for the current language. Awake
 * claims the single instance, LoadFromLibrary fills the default and language fonts from the
 * library, and ApplyLanguageFont puts the chosen one on a text. The table kLanguageFonts drives
 * both loading and lookup, so a new language font needs one row there and a member to hold it.
 */
#include "game/core/FontManager.h"

#include "game/core/Localization.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/Text.h"

#include <cstddef>
#include <memory>

namespace Core::I18n {

void FontManager::Awake()
{
    FontManager* live = Instance();
    // A second manager destroys itself and returns before touching s_instance, so the first one
    // and its loaded fonts stay in use.
    if (live != nullptr && live != this) {
        eng::World::Main().Destroy(this);
        return;
    }
    s_instance = this;
    eng::World::Main().DontDestroyOnLoad(gameObject());
}

void FontManager::OnDestroy()
{
    // Only the registered manager clears the instance. Without this test, the removal of a
    // duplicate would unregister the live one.
    if (Instance() == this) {
        s_instance.Reset();
    }
}

namespace {

// Each language font: the library's code for it, its member and the
// languages it serves (the rest of the array is unused).
struct LanguageFont {
    const char* code;
    // A pointer to member lets one table serve both the loader, which writes the field, and the
    // lookup, which reads it.
    std::shared_ptr<eng::Font> FontManager::*font;
    // Bounds the lookup, because unused array slots hold the enum's zero value and would otherwise
    // be compared as if they were listed languages.
    std::size_t languageCount;
    OrlentaLanguages languages[3];
};

// In the order the library is read.
constexpr LanguageFont kLanguageFonts[] = {
    {"en", &FontManager::fontEn, 1, {OrlentaLanguages::English}},
    {"ru", &FontManager::fontRu, 1, {OrlentaLanguages::Russian}},
    {"de", &FontManager::fontDe, 1, {OrlentaLanguages::German}},
    {"fr", &FontManager::fontFr, 1, {OrlentaLanguages::French}},
    {"es", &FontManager::fontEs, 1, {OrlentaLanguages::Spanish}},
    {"it", &FontManager::fontIt, 1, {OrlentaLanguages::Italian}},
    {"pt", &FontManager::fontPt, 1, {OrlentaLanguages::Portuguese}},
    {"ja", &FontManager::fontJa, 1, {OrlentaLanguages::Japanese}},
    {"zh",
     &FontManager::fontZh,
     3,
     {OrlentaLanguages::Chinese, OrlentaLanguages::ChineseSimplified, OrlentaLanguages::ChineseTraditional}},
    {"ko", &FontManager::fontKo, 1, {OrlentaLanguages::Korean}},
    {"ar", &FontManager::fontAr, 1, {OrlentaLanguages::Arabic}},
    {"hi", &FontManager::fontHi, 1, {OrlentaLanguages::Hindi}},
};

}  // namespace

void FontManager::LoadFromLibrary(eng::FontLibrary& library)
{
    defaultFont = library.DefaultFont();
    for (const LanguageFont& entry : kLanguageFonts) {
        // A language for which the library returns null stays null here; the lookup replaces it
        // with the default font.
        this->*entry.font = library.FontFor(entry.code);
    }
}

std::shared_ptr<eng::Font> FontManager::GetLanguageFont() const
{
    return GetLanguageFont(Localization::CurrentLanguage());
}

std::shared_ptr<eng::Font> FontManager::GetLanguageFont(OrlentaLanguages language) const
{
    // The first row that lists the language decides. All three Chinese values lead to fontZh,
    // while a language in no row drops through to the default font.
    for (const LanguageFont& entry : kLanguageFonts) {
        for (std::size_t i = 0; i < entry.languageCount; ++i) {
            if (entry.languages[i] == language) {
                const std::shared_ptr<eng::Font>& font = this->*entry.font;
                return font != nullptr ? font : defaultFont;
            }
        }
    }
    return defaultFont;
}

void FontManager::ApplyLanguageFont(eng::Text* text)
{
    FontManager* manager = Instance();
    if (manager == nullptr) {
        eng::LogWarning("localization", "FontManager.Instance is null, please add FontManager to the scene");
        return;
    }
    if (text == nullptr) {
        eng::LogError("localization", "No Text component attached!!");
        return;
    }
    std::shared_ptr<eng::Font> font = manager->GetLanguageFont();
    // When the choice is the default font, the text keeps the font it already has.
    if (font != manager->defaultFont) {
        text->font = std::move(font);
    }
}

}  // namespace Core::I18n
