#pragma once

#include "eng/core/Signal.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/ui/Selectable.h"
#include "eng/ui/UiEventHandlers.h"

#include <string>
#include <string_view>

namespace eng {

class Graphic;
class Image;
class Text;

// A single-line text entry. A click selects it (the event system's
// selected object, which asks the window for text input); typed text is
// inserted at the caret, line breaks are dropped and characterLimit (0:
// none) counts code points. Keys: Backspace, Delete, Left, Right, Home,
// End; Return submits and deselects. The textComponent shows the text
// (rich text off), the placeholder shows while it is empty, and the caret
// image (optional) is moved to the caret and blinks every caretBlinkRate
// seconds of unscaled time while focused.
class InputField : public Selectable,
                   public PointerClickHandler,
                   public UiSelectHandler,
                   public UiTextInputHandler {
public:
    ENG_COMPONENT(InputField)

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    Handle<Image> caret;
    int characterLimit = 0;
    float caretBlinkRate = 0.5f;
    float caretWidth = 3.0f;

    InputField() = default;
    InputField(const InputField& other);

    const std::string& text() const { return m_text; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    // In code points, 0..length.
    int caretPosition() const { return m_caret; }
    void SetCaretPosition(int position);
    bool isFocused() const { return m_focused; }

    Signal<const std::string&>& onValueChanged() { return m_onValueChanged; }
    Signal<const std::string&>& onEndEdit() { return m_onEndEdit; }
    Signal<const std::string&>& onSubmit() { return m_onSubmit; }

    void Awake() override;
    void LateUpdate() override;
    void RemapReferences(const ReferenceMap& map) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(const KeyEvent& key) override;

private:
    void Set(std::string_view text, bool notify);
    void Refresh();
    int Length() const;

    std::string m_text;
    int m_caret = 0;
    bool m_focused = false;
    double m_blinkStart = 0.0;
    Signal<const std::string&> m_onValueChanged;
    Signal<const std::string&> m_onEndEdit;
    Signal<const std::string&> m_onSubmit;
};

}  // namespace eng
