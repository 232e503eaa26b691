/*
 * Keeps track of the selected object and passes scrolling, text and keys to the handlers that want
 * them. A press selects the nearest object up the hierarchy that can be selected, and text and
 * keys then go to that selection, while scrolling goes to whatever lies under the pointer. The
 * selection is a handle that is resolved at each use, and input with nothing selected is dropped.
 */
#include "eng/ui/UiEventSystem.h"

#include "eng/ui/Graphic.h"
#include "eng/ui/UiSystem.h"

namespace eng {

void UiEventSystem::SetSelected(SceneObject* object)
{
    SceneObject* old = m_selected.Get();
    if (old == object) {
        return;
    }
    // Stored before the handlers run, so a handler that asks for the same selection again returns
    // at the check above instead of looping. The old object hears of the change before the new
    // one.
    m_selected = Handle<SceneObject>(object);
    if (old != nullptr) {
        ExecuteUpwards<UiSelectHandler>(old, [](UiSelectHandler& h) { h.OnDeselect(); });
    }
    // Counts only an object that has the text handler itself, not one that merely sits below it.
    // Moving from one text field to another gives true for both, so the callback is not run and
    // text input stays on without a break.
    const bool wantedText = old != nullptr && FindUpwards<UiTextInputHandler>(old) == old;
    const bool wantsText = object != nullptr && FindUpwards<UiTextInputHandler>(object) == object;
    if (object != nullptr) {
        ExecuteUpwards<UiSelectHandler>(object, [](UiSelectHandler& h) { h.OnSelect(); });
    }
    if (onTextInputWanted && wantedText != wantsText) {
        onTextInputWanted(wantsText);
    }
}

void UiEventSystem::OnPointerPressed(SceneObject* uiElement)
{
    // A press on a child, such as the label of a button, selects the control above it.
    SetSelected(FindUpwards<UiSelectHandler>(uiElement));
}

bool UiEventSystem::HandleScroll(const glm::vec2& screenPoint, float delta)
{
    UiRaycastHit hit;
    if (!m_ui.Raycast(screenPoint, hit)) {
        return false;
    }
    UiScrollEventData e;
    e.position = screenPoint;
    e.scrollDelta = delta;
    e.hitObject = &hit.graphic->gameObject();
    ExecuteUpwards<UiScrollHandler>(e.hitObject, [&](UiScrollHandler& h) { h.OnScroll(e); });
    // True means that a graphic lay under the point, even if no handler took the scroll, so the
    // caller can keep it from the scene behind.
    return true;
}

void UiEventSystem::HandleText(std::string_view utf8)
{
    if (SceneObject* s = m_selected.Get()) {
        ExecuteUpwards<UiTextInputHandler>(s, [&](UiTextInputHandler& h) { h.OnTextInput(utf8); });
    }
}

void UiEventSystem::HandleKey(const KeyEvent& key)
{
    if (SceneObject* s = m_selected.Get()) {
        ExecuteUpwards<UiTextInputHandler>(s, [&](UiTextInputHandler& h) { h.OnKey(key); });
    }
}

}  // namespace eng
