#pragma once

#include "eng/render/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class PointerSystem;
class RectTransform;
class SceneObject;
class TouchFeed;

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
// through the current UiSystem. Clicks and drags are played as a finger on
// the real pointer path: a touch feed and the pointer system reading it
// (TouchFeed::Main() and PointerSystem::Main() unless UsePointerPath chose
// others), whose UI hit tester must be the current UiSystem. They run the
// feed's input frames at once (BeginFrame, then Process, per frame of the
// gesture), so call them between frames, never from a pointer handler.
// Main thread only.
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

    // Runs the layout pass, then presses at the centre of the element and
    // releases one frame later. True when the element (or something inside
    // it) was the UI element under the pointer; false (logged) when
    // something else took the hit. The gesture is played either way.
    static bool Click(const RectTransform& element);
    // Presses at the centre, moves by delta (screen pixels) in one step per
    // frame, releases on the next frame.
    static bool Drag(const RectTransform& element, const glm::vec2& delta, int steps = 5);

    // Not owned; both null for the Main() ones. They must outlive their use.
    static void UsePointerPath(TouchFeed* feed, PointerSystem* pointers);

private:
    // The finger key the gestures play; the window's fingers are small indices from 0.
    static constexpr std::int64_t kFinger = -2;
    static bool HitsElement(const RectTransform& element, const glm::vec2& point);
    static void Play(const glm::vec2& from, const glm::vec2& delta, int steps);
    static inline TouchFeed* s_feed = nullptr;
    static inline PointerSystem* s_pointers = nullptr;
};

}  // namespace eng
