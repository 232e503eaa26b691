/*
 * Shows either a translated key or a raw text on the Text component of the same object. Awake
 * stores that component, Start applies the language font and the first text, and the key and value
 * setters redraw through UpdateText. A raw text blocks those redraws until SetKey is called.
 */
#include "game/core/LocalizedText.h"

#include "game/core/FontManager.h"
#include "game/core/Localization.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/Text.h"

namespace Core::I18n {

void LocalizedText::Awake()
{
    textComponent = gameObject().GetComponent<eng::Text>();
}

void LocalizedText::Start()
{
    FontManager::ApplyLanguageFont(textComponent.Get());
    UpdateText();
}

void LocalizedText::SetKey(std::string key)
{
    rawTextSet = false;
    Key = std::move(key);
    UpdateText();
}

// While a raw text is shown, the value is only stored and appears after the next SetKey.
void LocalizedText::SetVal1(std::string value)
{
    val1 = std::move(value);
    UpdateText();
}

void LocalizedText::SetVal2(std::string value)
{
    val2 = std::move(value);
    UpdateText();
}

void LocalizedText::SetRawText(std::string text)
{
    rawTextSet = true;
    if (eng::Text* shown = textComponent.Get()) {
        shown->text = Localization::KeepGameMarkup(text);
    }
}

void LocalizedText::UpdateText()
{
    if (rawTextSet) {
        return;
    }
    eng::Text* shown = textComponent.Get();
    if (shown == nullptr) {
        return;
    }
    // A value that was not set stays nullopt, so its placeholder remains in the text. Values may
    // carry size tags, unlike the translation around them.
    std::optional<std::string> first;
    std::optional<std::string> second;
    if (val1) {
        first = Localization::KeepGameMarkup(*val1);
    }
    if (val2) {
        second = Localization::KeepGameMarkup(*val2);
    }
    shown->text = Localization::GetLocalizedText(Key, first ? Localization::Value(*first) : std::nullopt,
                                                 second ? Localization::Value(*second) : std::nullopt);
}

}  // namespace Core::I18n
