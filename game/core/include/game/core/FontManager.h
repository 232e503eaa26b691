#pragma once

#include "game/core/OrlentaLanguages.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <memory>

namespace eng {
class Font;
class FontLibrary;
class Text;
}  // namespace eng

namespace Core::I18n {

// One font per language, on a persistent object. The first manager created
// becomes Instance and survives scene loads; a later one removes itself.
// Main thread only.
class FontManager : public eng::Component {
public:
    ENG_COMPONENT(FontManager)

    // Null when none lives.
    static FontManager* Instance() { return s_instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    // Fills every font from the library's font of each language (its
    // default font for defaultFont).
    void LoadFromLibrary(eng::FontLibrary& library);

    // The current language's font; defaultFont for the languages without
    // their own (Turkish included) and when that font is not assigned.
    std::shared_ptr<eng::Font> GetLanguageFont() const;
    std::shared_ptr<eng::Font> GetLanguageFont(OrlentaLanguages language) const;

    // What a LocalizedText or LocalizedFont does when it starts: gives the
    // text the current language's font unless that is the default font.
    // Without a manager logs "FontManager.Instance is null, please add
    // FontManager to the scene"; without a text "No Text component attached!!".
    static void ApplyLanguageFont(eng::Text* text);

    std::shared_ptr<eng::Font> defaultFont, fontEn, fontRu, fontDe, fontFr, fontEs, fontIt, fontPt, fontJa,
        fontZh, fontKo, fontAr, fontHi;

private:
    static inline eng::Handle<FontManager> s_instance;
};

}  // namespace Core::I18n
