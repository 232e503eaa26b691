#pragma once

#include "eng/core/Signal.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/InitializePotentialDragHandler.h"
#include "eng/scene/Component.h"
#include "eng/ui/UiEventHandlers.h"

#include <glm/glm.hpp>

namespace eng {

class RectTransform;

// Scrolls a content rectangle inside a viewport by dragging (and the
// wheel). The content must be a direct child of the viewport (the viewport
// is this element unless set). Movement past the edges is free
// (Unrestricted), springs back (Elastic: the drag is damped and the
// content returns within about elasticity seconds) or stops at the edge
// (Clamped). After a drag the content keeps its velocity, multiplied by
// decelerationRate every second (inertia). Content smaller than the
// viewport rests according to its pivot. Runs on unscaled time in
// LateUpdate. Positions are the content's anchoredPosition (canvas units).
class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public UiScrollHandler {
public:
    ENG_COMPONENT(ScrollRect)

    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;  // canvas units per wheel step, times 40

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    glm::vec2 velocity() const { return m_velocity; }
    void SetVelocity(const glm::vec2& v) { m_velocity = v; }
    bool dragging() const { return m_dragging; }

    // 0 at the left / bottom edge of the content, 1 at the right / top.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(const glm::vec2& position);
    // Moves the content so that the item (a descendant of the content) is
    // centred in the viewport as far as the edges allow; stops any motion.
    // Uses the item's place from the latest layout pass.
    void ScrollTo(const RectTransform& item);
    // Hears the normalized position whenever the content moves.
    Signal<glm::vec2>& onValueChanged() { return m_onValueChanged; }

    void LateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceMap& map) override;

    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const UiScrollEventData& e) override;

    // How far the content must move along each axis to be back within the
    // edges after moving by delta (0 when it is).
    glm::vec2 CalculateOffset(const glm::vec2& delta) const;

private:
    RectTransform* View() const;
    bool Bounds(glm::vec2& viewMin, glm::vec2& viewMax, glm::vec2& contentMin, glm::vec2& contentMax) const;
    bool PointerInView(const glm::vec2& screen, glm::vec2& local) const;
    void SetContentPosition(glm::vec2 position);

    glm::vec2 m_velocity{0.0f};
    glm::vec2 m_pointerStart{0.0f};
    glm::vec2 m_contentStart{0.0f};
    glm::vec2 m_previousPosition{0.0f};
    bool m_dragging = false;
    Signal<glm::vec2> m_onValueChanged;
};

}  // namespace eng
