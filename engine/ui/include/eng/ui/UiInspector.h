#pragma once

#include "eng/render/Rect.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

class RectTransform;
class SceneObject;
class UiSystem;
struct PointerEvent;

// What a test reads of a screen element.
struct UiElementState {
    std::string name;
    std::string path;
    bool active = false;        // active in the hierarchy
    bool interactable = false;  // of its selectable (false without one)
    bool hasToggle = false;
    bool isOn = false;
    bool hasSlider = false;
    float value = 0.0f;
    std::string text;  // see UiInspector::ReadText
    Rect screenRect;   // screen pixels from the lower-left corner
};

// Finding, reading and pressing screen elements from tests and tools,
// through the current UiSystem. Clicks go through pointerSink, which the
// game sets to its pointer router (so the UI-first routing is exercised);
// without one they go to the UI event system directly. Main thread only.
class UiInspector {
public:
    // An element of an enabled canvas by object name (first in drawing
    // order) or by a path of names from the canvas object ("Canvas/Panel/OK").
    // Active elements only; null when nothing matches.
    static RectTransform* Find(std::string_view nameOrPath);
    // The shown text of the element: an input field's text, else its own
    // Text, else the first Text below it; empty when none.
    static std::string ReadText(const SceneObject& element);
    static UiElementState Inspect(const RectTransform& element);

    // Runs the layout pass, then sends a press and a release at the centre
    // of the element. True when the element (or something inside it) was
    // the one under the pointer; false (logged) when something else took
    // the hit.
    static bool Click(const RectTransform& element, int pointerId = 0);
    // Presses at the centre, moves by delta in steps, releases.
    static bool Drag(const RectTransform& element, const glm::vec2& delta, int steps = 5, int pointerId = 0);

    static inline std::function<void(const PointerEvent&)> pointerSink;

private:
    static void Send(const PointerEvent& e);
    static bool HitsElement(const RectTransform& element, const glm::vec2& point);
};

}  // namespace eng
