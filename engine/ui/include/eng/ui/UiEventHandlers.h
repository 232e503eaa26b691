#pragma once

#include <glm/vec2.hpp>

#include <string_view>

namespace eng {

class SceneObject;
struct KeyEvent;

// Pointer presses, releases, clicks, enter, exit and drags reach UI elements
// through eng::PointerSystem and the handler interfaces of eng/input (the
// same as for world objects). The wheel, the selection, text and keys stay
// with the UI's event system and the interfaces below.

// A wheel turn over an element.
struct UiScrollEventData {
    glm::vec2 position{0.0f};  // screen pixels from the lower-left corner
    float scrollDelta = 0.0f;  // wheel steps, positive up
    SceneObject* hitObject = nullptr;
};

// Told of the wheel over this element or a child without its own handler.
class UiScrollHandler {
public:
    virtual ~UiScrollHandler() = default;
    virtual void OnScroll(const UiScrollEventData& e) = 0;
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
