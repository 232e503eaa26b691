#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <optional>
#include <string>

namespace eng {
class Text;
}

namespace Core::I18n {

// Shows the localized text of a key on the object's text, with up to two
// placeholder values ("{1}", "{2}"), or a raw text given by code. Values and
// raw texts may come from outside the game (player names): their markup is
// removed except the size tags of the game's number formatting. When it
// starts it takes the current language's font and refreshes; afterwards it
// refreshes only on SetKey, SetVal1, SetVal2 and UpdateText. Main thread only.
class LocalizedText : public eng::Component {
public:
    ENG_COMPONENT(LocalizedText)

    void Awake() override;
    void Start() override;

    // Drops a raw text, stores the key and refreshes.
    void SetKey(std::string key);
    void SetVal1(std::string value);
    void SetVal2(std::string value);
    // Shows text instead of the key's text until the next SetKey.
    void SetRawText(std::string text);
    // Writes the key's text with the values, unless a raw text is shown.
    void UpdateText();

    std::string Key;
    // Unset values leave their placeholder in the text.
    std::optional<std::string> val1;
    std::optional<std::string> val2;
    bool rawTextSet = false;
    // Found on the object when the component wakes; null without one.
    eng::Handle<eng::Text> textComponent;
};

}  // namespace Core::I18n
