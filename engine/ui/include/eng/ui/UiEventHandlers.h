#pragma once

#include "eng/core/Object.h"

#include <glm/glm.hpp>

#include <string_view>

namespace eng {

class Graphic;
class SceneObject;
struct KeyEvent;

// One pointer (mouse or finger) as the UI event system tracks it, passed to
// the handlers below. Positions are screen pixels from the lower-left corner.
struct UiPointerEventData {
    int pointerId = 0;
    int button = 0;
    bool fromMouse = true;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};
    Handle<Graphic> hit;               // graphic under the pointer now
    Handle<SceneObject> pointerPress;  // object that took the press (down or click handler)
    Handle<SceneObject> pointerDrag;   // object that takes the drag
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    float scrollDelta = 0.0f;  // wheel steps, positive up (scroll events only)
};

// Interfaces a component implements to hear pointer events on its element.
// An event goes to the nearest object, from the one hit upwards, with an
// enabled component implementing the interface; every such component of
// that object hears it. Enter and exit go to each object along the path
// between the old and the new element under the pointer.
class UiPointerDownHandler {
public:
    virtual ~UiPointerDownHandler() = default;
    virtual void OnPointerDown(UiPointerEventData& e) = 0;
};
class UiPointerUpHandler {
public:
    virtual ~UiPointerUpHandler() = default;
    virtual void OnPointerUp(UiPointerEventData& e) = 0;
};
// A release over the object that took the press, with no drag in between
// that moved the press elsewhere.
class UiPointerClickHandler {
public:
    virtual ~UiPointerClickHandler() = default;
    virtual void OnPointerClick(UiPointerEventData& e) = 0;
};
class UiPointerEnterHandler {
public:
    virtual ~UiPointerEnterHandler() = default;
    virtual void OnPointerEnter(UiPointerEventData& e) = 0;
};
class UiPointerExitHandler {
public:
    virtual ~UiPointerExitHandler() = default;
    virtual void OnPointerExit(UiPointerEventData& e) = 0;
};
// At the press, before any drag (a scroll view stops its inertia here).
class UiInitializePotentialDragHandler {
public:
    virtual ~UiInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(UiPointerEventData& e) = 0;
};
// Begin comes once the pointer moved dragThreshold pixels from the press.
class UiBeginDragHandler {
public:
    virtual ~UiBeginDragHandler() = default;
    virtual void OnBeginDrag(UiPointerEventData& e) = 0;
};
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void OnDrag(UiPointerEventData& e) = 0;
};
class UiEndDragHandler {
public:
    virtual ~UiEndDragHandler() = default;
    virtual void OnEndDrag(UiPointerEventData& e) = 0;
};
class UiScrollHandler {
public:
    virtual ~UiScrollHandler() = default;
    virtual void OnScroll(UiPointerEventData& e) = 0;
};
// The selected object (a text field being edited) hears selection changes,
// text typed and keys.
class UiSelectHandler {
public:
    virtual ~UiSelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
class UiTextInputHandler {
public:
    virtual ~UiTextInputHandler() = default;
    virtual void OnTextInput(std::string_view utf8) = 0;
    virtual void OnKey(const KeyEvent& key) = 0;
};

}  // namespace eng
