/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction along the slider's own rectangle, then a value, and Set is
 * where it is limited, stored, drawn and announced. Press and hover looks come from Selectable.
 */
#include "eng/ui/Slider.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Listeners for value changes are not copied.
Slider::Slider(const Slider& other)
    : Selectable(other),
      DragHandler(other),
      minValue(other.minValue),
      maxValue(other.maxValue),
      wholeNumbers(other.wholeNumbers),
      direction(other.direction),
      fillRect(other.fillRect),
      handleRect(other.handleRect),
      m_value(other.m_value)
{
}

float Slider::normalizedValue() const
{
    // An empty range would divide by zero below.
    if (maxValue == minValue) {
        return 0.0f;
    }
    // Also works for a reversed range: with minValue 10, maxValue 0 and value 2, -8 / -10 gives
    // 0.8.
    return std::clamp((m_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t)
{
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetValue(float v)
{
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v)
{
    Set(v, false);
}

void Slider::Set(float v, bool notify)
{
    // std::clamp needs its bounds in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    if (v == m_value) {
        // The range or direction may have changed though the value didn't, so the visuals are
        // refreshed, but nothing is sent.
        UpdateVisuals();
        return;
    }
    m_value = v;
    // Value and visuals are settled before the send, so a listener that reads the slider sees the
    // new state.
    UpdateVisuals();
    if (notify) {
        m_onValueChanged.Send(v);
    }
}

void Slider::UpdateVisuals()
{
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        glm::vec2 lo{0.0f, 0.0f};
        glm::vec2 hi{1.0f, 1.0f};
        if (reverse) {
            // At t = 0.25 from right to left the fill spans 0.75 to 1 and the handle's anchors
            // both sit at 0.75.
            lo[axis] = 1.0f - t;
        } else {
            hi[axis] = t;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        glm::vec2 lo{0.0f, 0.0f};
        glm::vec2 hi{1.0f, 1.0f};
        lo[axis] = hi[axis] = reverse ? 1.0f - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(const glm::vec2& screenPoint)
{
    RectTransform& rt = RectTransform::Ensure(gameObject());
    glm::vec2 local;
    if (!rt.IntersectRay({screenPoint.x, screenPoint.y, -1.0e6f}, {0.0f, 0.0f, 1.0f}, local)) {
        return;
    }
    const Rect r = rt.rect();
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    const float start = axis == 0 ? r.x : r.y;
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0.0f) {
        return;
    }
    // The clamp holds the value at an end while the pointer is dragged beyond it. A reversed
    // direction counts from the far end, so 0.25 becomes 0.75.
    float t = std::clamp((local[axis] - start) / length, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) {
        t = 1.0f - t;
    }
    SetNormalizedValue(t);
}

void Slider::Awake()
{
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    // The base class records the press in any case; only the value change depends on being
    // interactable.
    if (IsInteractable()) {
        SetFromPointer(e.position);
    }
}

void Slider::OnDrag(const PointerEventData& e)
{
    if (IsInteractable()) {
        SetFromPointer(e.position);
    }
}

void Slider::RemapReferences(const ReferenceMap& map)
{
    Selectable::RemapReferences(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

}  // namespace eng
