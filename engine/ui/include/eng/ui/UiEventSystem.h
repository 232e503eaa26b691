#pragma once

#include "eng/core/Object.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/UiEventHandlers.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <string_view>

namespace eng {

class SceneObject;
class UiSystem;
struct KeyEvent;
struct PointerEvent;

// Turns pointer events into UI events (press, release, click, enter, exit,
// begin drag, drag, end drag) on the elements the UiSystem hits, and keeps
// the selected object that hears text and keys. The pointer router of the
// game asks it first: HandlePointer returns true when the UI takes the
// event, and then the world below must not see it. A pointer pressed on UI
// stays the UI's until it is released. Main thread only.
class UiEventSystem {
public:
    static constexpr int kMaxPointers = 10;

    explicit UiEventSystem(UiSystem& ui) : m_ui(ui) {}

    // Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10.0f;

    // True when the event belongs to the UI: a press on a raycast target,
    // any event of a pointer pressed on the UI, a move over a raycast target
    // of a pointer that is not held by the world (pressed outside the UI;
    // such a pointer stays the world's until released and hovers nothing).
    bool HandlePointer(const PointerEvent& e);
    // Wheel steps at a screen point, to the scroll handler under it.
    bool HandleScroll(const glm::vec2& screenPoint, float delta);
    // Text typed and keys, to the selected object.
    void HandleText(std::string_view utf8);
    void HandleKey(const KeyEvent& key);

    bool IsPointerOverUi(const glm::vec2& screenPoint);
    // True while the pointer, pressed on the UI, is held.
    bool IsPointerCaptured(int pointerId) const;

    SceneObject* selected() const { return m_selected.Get(); }
    // Deselects the old object and selects the new one (null: none).
    void SetSelected(SceneObject* object);

    // Told true when a selected object wants text entry (the window's
    // StartTextInput) and false when it stops.
    std::function<void(bool)> onTextInputWanted;

    // The state of a tracked pointer, or null.
    const UiPointerEventData* Pointer(int pointerId) const;

private:
    struct Slot {
        bool used = false;
        bool capturedByUi = false;
        bool heldByWorld = false;  // pressed outside the UI, not yet released
        Handle<SceneObject> hover;
        UiPointerEventData data;
    };
    Slot* SlotFor(int pointerId, bool create);
    void UpdateHover(Slot& slot, SceneObject* now);
    void Release(Slot& slot, bool cancelled);

    UiSystem& m_ui;
    std::array<Slot, kMaxPointers> m_slots{};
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

// Calls the handlers of interface H on exactly this object; false when it has none.
template <class H, class F>
bool ExecuteOn(SceneObject* object, F&& call)
{
    if (object == nullptr) {
        return false;
    }
    bool found = false;
    for (std::size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) {
            continue;
        }
        if (H* h = dynamic_cast<H*>(c)) {
            found = true;
            call(*h);
        }
    }
    return found;
}

// The object ExecuteUpwards would call, without calling it.
template <class H>
SceneObject* FindUpwards(SceneObject* start)
{
    return ExecuteUpwards<H>(start, [](H&) {});
}

}  // namespace eng
