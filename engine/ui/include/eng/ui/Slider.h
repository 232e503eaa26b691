#pragma once

#include "eng/core/Signal.h"
#include "eng/input/DragHandler.h"
#include "eng/ui/Selectable.h"

#include <glm/glm.hpp>

namespace eng {

class RectTransform;

// A value between minValue and maxValue set by pressing or dragging
// along the slider's rectangle (screen-space canvases). The fill
// rectangle's anchors span from the start to the value and the handle's
// anchors sit at the value. onValueChanged hears each change.
class Slider : public Selectable, public DragHandler {
public:
    ENG_COMPONENT(Slider)

    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;

    Slider() = default;
    Slider(const Slider& other);

    float value() const { return m_value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between min and max.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    Signal<float>& onValueChanged() { return m_onValueChanged; }

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void RemapReferences(const ReferenceMap& map) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const glm::vec2& screenPoint);

    float m_value = 0.0f;
    Signal<float> m_onValueChanged;
};

}  // namespace eng
