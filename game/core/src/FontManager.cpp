#include "game/core/FontManager.h"

#include "game/core/Localization.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/Text.h"

namespace Core::I18n {

void FontManager::Awake()
{
    FontManager* live = Instance();
    if (live != nullptr && live != this) {
        eng::World::Main().Destroy(this);
        return;
    }
    s_instance = this;
    eng::World::Main().DontDestroyOnLoad(gameObject());
}

void FontManager::OnDestroy()
{
    if (Instance() == this) {
        s_instance.Reset();
    }
}

void FontManager::LoadFromLibrary(eng::FontLibrary& library)
{
    defaultFont = library.DefaultFont();
    fontEn = library.FontFor("en");
    fontRu = library.FontFor("ru");
    fontDe = library.FontFor("de");
    fontFr = library.FontFor("fr");
    fontEs = library.FontFor("es");
    fontIt = library.FontFor("it");
    fontPt = library.FontFor("pt");
    fontJa = library.FontFor("ja");
    fontZh = library.FontFor("zh");
    fontKo = library.FontFor("ko");
    fontAr = library.FontFor("ar");
    fontHi = library.FontFor("hi");
}

std::shared_ptr<eng::Font> FontManager::GetLanguageFont() const
{
    return GetLanguageFont(Localization::CurrentLanguage());
}

std::shared_ptr<eng::Font> FontManager::GetLanguageFont(OrlentaLanguages language) const
{
    const std::shared_ptr<eng::Font>* chosen = &defaultFont;
    switch (language) {
        case OrlentaLanguages::Arabic:
            chosen = &fontAr;
            break;
        case OrlentaLanguages::Chinese:
        case OrlentaLanguages::ChineseSimplified:
        case OrlentaLanguages::ChineseTraditional:
            chosen = &fontZh;
            break;
        case OrlentaLanguages::English:
            chosen = &fontEn;
            break;
        case OrlentaLanguages::French:
            chosen = &fontFr;
            break;
        case OrlentaLanguages::German:
            chosen = &fontDe;
            break;
        case OrlentaLanguages::Italian:
            chosen = &fontIt;
            break;
        case OrlentaLanguages::Japanese:
            chosen = &fontJa;
            break;
        case OrlentaLanguages::Korean:
            chosen = &fontKo;
            break;
        case OrlentaLanguages::Portuguese:
            chosen = &fontPt;
            break;
        case OrlentaLanguages::Russian:
            chosen = &fontRu;
            break;
        case OrlentaLanguages::Spanish:
            chosen = &fontEs;
            break;
        case OrlentaLanguages::Hindi:
            chosen = &fontHi;
            break;
        default:
            break;
    }
    return *chosen != nullptr ? *chosen : defaultFont;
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
    if (font != manager->defaultFont) {
        text->font = std::move(font);
    }
}

}  // namespace Core::I18n
