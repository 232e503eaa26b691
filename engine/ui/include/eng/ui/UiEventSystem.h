#pragma once

#include "eng/core/Object.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/UiEventHandlers.h"

#include <glm/glm.hpp>

#include <functional>
#include <string_view>

namespace eng {

class UiSystem;
struct KeyEvent;

// The UI's input besides the pointer (which eng::PointerSystem routes): the
// wheel to the scroll handler under the mouse, and the selected object that
// hears text and keys. A press selects the nearest selectable from the
// element pressed upwards and deselects on a press anywhere else (the UI
// hears presses through UiSystem, the pointer system's UI hit tester).
// Main thread only.
class UiEventSystem {
public:
    explicit UiEventSystem(UiSystem& ui) : m_ui(ui) {}

    // Wheel steps at a screen point, to the scroll handler under it; true
    // when a UI element is under the point.
    bool HandleScroll(const glm::vec2& screenPoint, float delta);
    // Text typed and keys, to the selected object.
    void HandleText(std::string_view utf8);
    void HandleKey(const KeyEvent& key);
    // A press on a UI element, or outside the UI (null).
    void OnPointerPressed(SceneObject* uiElement);

    SceneObject* selected() const { return m_selected.Get(); }
    // Deselects the old object and selects the new one (null: none).
    void SetSelected(SceneObject* object);

    // Told true when a selected object wants text entry (the window's
    // StartTextInput) and false when it stops.
    std::function<void(bool)> onTextInputWanted;

private:
    UiSystem& m_ui;
    Handle<SceneObject> m_selected;
};

// Calls the handlers of interface H on the nearest object from start
// upwards that has one; returns that object or null.
template <class H, class F>
SceneObject* ExecuteUpwards(SceneObject* start, F&& call)
{
    for (Transform* t = start != nullptr ? &start->transform() : nullptr; t != nullptr; t = t->parent()) {
        SceneObject& o = t->gameObject();
        bool found = false;
        // By index: a handler may add components to its object.
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) {
                continue;
            }
            if (H* h = dynamic_cast<H*>(c)) {
                found = true;
                call(*h);
            }
        }
        if (found) {
            return &o;
        }
    }
    return nullptr;
}

// The object ExecuteUpwards would call, without calling it.
template <class H>
SceneObject* FindUpwards(SceneObject* start)
{
    return ExecuteUpwards<H>(start, [](H&) {});
}

}  // namespace eng
