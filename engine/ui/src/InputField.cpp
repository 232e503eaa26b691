/*
 * A single-line text field that holds UTF-8 in m_text and counts m_caret in code points, not
 * bytes. Typed text, erasing keys and the text setters all go through Set, which filters the text,
 * clamps the caret, refreshes the visuals and reports changes. OnSelect and OnDeselect switch
 * m_focused, which gates typing, keys and the caret image. While focused, LateUpdate calls Refresh
 * so that the caret blinks.
 */
#include "eng/ui/InputField.h"

#include "eng/core/Time.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextGenerator.h"
#include "eng/ui/UiEventSystem.h"
#include "eng/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Byte offset of the code point with the given index.
std::size_t ByteOffset(const std::string& s, int index)
{
    std::size_t i = 0;
    for (int n = 0; i < s.size() && n < index; ++n) {
        ++i;
        // Continuation bytes have the top bits 10, so skipping them lands on the start of a code
        // point: in "éa" index 1 gives byte 2. An index past the end gives the string size.
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

// Counts the bytes that start a code point, so the three bytes of "éa" count as 2.
int CodepointCount(std::string_view s)
{
    int n = 0;
    for (char c : s) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

}  // namespace

// The initializer list decides what a copy takes over. Focus, blink start and the event members
// are not in it, and a new field has to be added here to be copied.
InputField::InputField(const InputField& other)
    : Selectable(other),
      PointerClickHandler(other),
      UiSelectHandler(other),
      UiTextInputHandler(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      caret(other.caret),
      characterLimit(other.characterLimit),
      caretBlinkRate(other.caretBlinkRate),
      caretWidth(other.caretWidth),
      m_text(other.m_text),
      m_caret(other.m_caret)
{
}

int InputField::Length() const
{
    return CodepointCount(m_text);
}

void InputField::SetText(std::string_view t)
{
    Set(t, true);
}

void InputField::SetTextWithoutNotify(std::string_view t)
{
    Set(t, false);
}

void InputField::Set(std::string_view t, bool notify)
{
    // Keep whole, valid code points on one line, within the limit.
    std::u32string cps;
    TextGenerator::Decode(t, cps);
    std::string clean;
    int count = 0;
    for (char32_t cp : cps) {
        // Line breaks are skipped before the limit is checked, so they use up no room: with limit
        // 3, "a", a line break and "bcd" become "abc". A limit of 0 or less means no limit.
        if (cp == U'\n' || cp == U'\r') {
            continue;
        }
        if (characterLimit > 0 && count >= characterLimit) {
            break;
        }
        TextGenerator::AppendUtf8(cp, clean);
        ++count;
    }
    // Compared before the move below replaces m_text. Listeners are called last, so they see the
    // new text with a valid caret and updated visuals.
    const bool changed = clean != m_text;
    m_text = std::move(clean);
    m_caret = std::clamp(m_caret, 0, Length());
    Refresh();
    if (changed && notify) {
        m_onValueChanged.Send(m_text);
    }
}

void InputField::SetCaretPosition(int position)
{
    m_caret = std::clamp(position, 0, Length());
    // Restarting the blink shows the caret at once after it moves.
    m_blinkStart = Time::unscaledTime;
    Refresh();
}

void InputField::Awake()
{
    Selectable::Awake();
    Refresh();
}

void InputField::Refresh()
{
    if (Text* t = textComponent.Get()) {
        // Typed markup must stay literal, and the text must not wrap, because the caret is placed
        // by a single x on one line.
        t->richText = false;
        t->horizontalOverflow = Text::HorizontalOverflow::Overflow;
        t->text = m_text;
    }
    if (Graphic* p = placeholder.Get()) {
        p->SetEnabled(m_text.empty());
    }
    Image* c = caret.Get();
    if (c == nullptr) {
        return;
    }
    // Whole blink periods since m_blinkStart; even ones show the caret. With a rate of 0.5 it is
    // on from 0 to 0.5 and off from 0.5 to 1. A rate of 0 or less keeps it on and avoids the
    // division.
    const bool blinkOn =
        caretBlinkRate <= 0.0f ||
        static_cast<long long>(std::floor((Time::unscaledTime - m_blinkStart) / caretBlinkRate)) % 2 == 0;
    c->SetEnabled(m_focused && blinkOn);
    Text* t = textComponent.Get();
    if (t == nullptr || !m_focused) {
        return;
    }
    // Place the caret at the pen position in the text's rectangle.
    const TextGenerator& g = t->Layout();
    float x = 0.0f;
    // The index is clamped to the positions the layout produced. With none, the alignment decides:
    // a fraction of 0.5 in a width of 200 puts the caret at 100.
    if (!g.caretX().empty()) {
        x = g.caretX()[static_cast<std::size_t>(
            std::clamp(m_caret, 0, static_cast<int>(g.caretX().size()) - 1))];
    } else {
        x = t->rectTransform().size().x * AnchorColumnFraction(t->alignment);
    }
    RectTransform& textRect = t->rectTransform();
    RectTransform& caretRect = c->rectTransform();
    // x is measured from the left edge of the text rectangle, so it fits only a caret that is a
    // direct child of it. The anchors pin the caret to that edge and stretch it over the full
    // height.
    if (caretRect.parentRect() == &textRect) {
        caretRect.anchorMin = {0.0f, 0.0f};
        caretRect.anchorMax = {0.0f, 1.0f};
        caretRect.pivot = {0.5f, 0.5f};
        caretRect.sizeDelta = {caretWidth, 0.0f};
        caretRect.anchoredPosition = {x, 0.0f};
    }
}

void InputField::LateUpdate()
{
    Selectable::LateUpdate();
    if (m_focused) {
        Refresh();
    }
}

void InputField::RemapReferences(const ReferenceMap& map)
{
    Selectable::RemapReferences(map);
    map.Remap(textComponent);
    map.Remap(placeholder);
    map.Remap(caret);
}

void InputField::OnPointerClick(const PointerEventData& /*e*/)
{
    // Focus is not set here; the request goes to the event system, and m_focused changes in
    // OnSelect. A click on a focused field leaves the caret where it is.
    if (IsInteractable() && !m_focused) {
        if (UiSystem* ui = UiSystem::Current()) {
            ui->events().SetSelected(&gameObject());
        }
    }
}

void InputField::OnSelect()
{
    if (!IsInteractable()) {
        return;
    }
    m_focused = true;
    m_caret = Length();
    m_blinkStart = Time::unscaledTime;
    Refresh();
}

void InputField::OnDeselect()
{
    // Guards against reporting the end of an edit twice. The flag is cleared before the event is
    // sent, so a nested call also stops here.
    if (!m_focused) {
        return;
    }
    m_focused = false;
    Refresh();
    m_onEndEdit.Send(m_text);
}

void InputField::OnTextInput(std::string_view utf8)
{
    if (!m_focused || !IsInteractable()) {
        return;
    }
    // Only what fits the limit is inserted; line breaks are dropped.
    std::u32string cps;
    TextGenerator::Decode(utf8, cps);
    // Set would enforce the limit by cutting the end of the text, so the insertion is limited
    // first. With limit 5, "abcd" and the caret at 1, inserting "XY" gives "aXbcd", not "aXYbc".
    const int room =
        characterLimit > 0 ? std::max(0, characterLimit - Length()) : static_cast<int>(cps.size());
    std::string insert;
    int inserted = 0;
    for (char32_t cp : cps) {
        if (cp == U'\n' || cp == U'\r') {
            continue;
        }
        if (inserted >= room) {
            break;
        }
        TextGenerator::AppendUtf8(cp, insert);
        ++inserted;
    }
    if (inserted == 0) {
        return;
    }
    std::string next = m_text;
    next.insert(ByteOffset(m_text, m_caret), insert);
    // Moved before Set, which clamps the caret against the new text and draws it there.
    m_caret += inserted;
    m_blinkStart = Time::unscaledTime;
    Set(next, true);
}

void InputField::OnKey(const KeyEvent& key)
{
    if (!m_focused || !key.down) {
        return;
    }
    m_blinkStart = Time::unscaledTime;
    switch (key.key) {
        case KeyCode::Backspace:
            if (m_caret > 0) {
                // Erases the whole byte range of the code point before the caret, so "é" loses
                // both its bytes.
                const std::size_t a = ByteOffset(m_text, m_caret - 1);
                const std::size_t b = ByteOffset(m_text, m_caret);
                std::string next = m_text;
                next.erase(a, b - a);
                --m_caret;
                Set(next, true);
            }
            break;
        case KeyCode::Delete:
            // The caret index stays the same, as the following text moves up to it.
            if (m_caret < Length()) {
                const std::size_t a = ByteOffset(m_text, m_caret);
                const std::size_t b = ByteOffset(m_text, m_caret + 1);
                std::string next = m_text;
                next.erase(a, b - a);
                Set(next, true);
            }
            break;
        case KeyCode::Left:
            // Moves past either end are clamped by SetCaretPosition.
            SetCaretPosition(m_caret - 1);
            break;
        case KeyCode::Right:
            SetCaretPosition(m_caret + 1);
            break;
        case KeyCode::Home:
            SetCaretPosition(0);
            break;
        case KeyCode::End:
            SetCaretPosition(Length());
            break;
        case KeyCode::Return:
            // Submit is sent while the field is still focused. The selection is read afterwards,
            // so a listener that selected another object keeps its choice, and OnDeselect then
            // ends the edit if it is still open.
            m_onSubmit.Send(m_text);
            if (UiSystem* ui = UiSystem::Current();
                ui != nullptr && ui->events().selected() == &gameObject()) {
                ui->events().SetSelected(nullptr);
            } else {
                OnDeselect();
            }
            break;
        default:
            break;
    }
}

}  // namespace eng
