/*
 * Moves a content rectangle inside a view in answer to dragging, the wheel and direct calls.
 * Bounds measures both rectangles in one space, CalculateOffset turns that into the correction
 * that closes a gap at an edge, and SetContentPosition applies the result and notifies listeners.
 * A drag stores its starting points first and then places the content relative to them. LateUpdate
 * measures speed during the drag and afterwards uses it for the glide or the spring back.
 */
#include "eng/ui/ScrollRect.h"

#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

// Distance the content moves for a scrollDelta of 1 when scrollSensitivity is 1.
constexpr float kWheelStep = 40.0f;

// Shrinks an overshoot so that it grows ever more slowly and stays below viewSize, keeping its
// sign. For 100 past the edge of a 200 view, 100 * 0.55 / 200 + 1 is 1.275, and (1 - 1 / 1.275) *
// 200 gives about 43.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// Critically damped spring towards target reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Polynomial approximation of e^-x. It stays within 0 and 1 for x >= 0, so a long frame can't
    // make the spring blow up.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The step has reached or passed the target, so stop there. output equals target by the next
    // line, which makes the velocity zero.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

}  // namespace

// Takes over references and settings only: a drag in progress, the velocity and the value-changed
// listeners stay with the source.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      InitializePotentialDragHandler(other),
      BeginDragHandler(other),
      DragHandler(other),
      EndDragHandler(other),
      UiScrollHandler(other),
      content(other.content),
      viewport(other.viewport),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      scrollSensitivity(other.scrollSensitivity)
{
}

RectTransform* ScrollRect::View() const
{
    if (RectTransform* v = viewport.Get()) {
        return v;
    }
    return gameObject().GetComponent<RectTransform>();
}

// Adding the content's pivot position to its local rect puts its corners in the space of the
// view's rect; the content's rotation and scale are not taken into account. On false the outputs
// must not be used.
bool ScrollRect::Bounds(glm::vec2& viewMin, glm::vec2& viewMax, glm::vec2& contentMin,
                        glm::vec2& contentMax) const
{
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr) {
        return false;
    }
    const Rect vr = view->rect();
    viewMin = {vr.x, vr.y};
    viewMax = {vr.xMax(), vr.yMax()};
    const Rect cr = c->rect();
    const glm::vec2 pivotPos = c->LocalPivotPosition();
    contentMin = pivotPos + glm::vec2(cr.x, cr.y);
    contentMax = contentMin + glm::vec2(cr.width, cr.height);
    // Content smaller than the view rests by its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        // Widens the measured bounds to the view's size. With a view of 100, content of 60 and
        // pivot 1, excess is 40: the minimum drops by 40 and the maximum stays, so the content
        // rests against the top or right.
        const float excess = (viewMax[axis] - viewMin[axis]) - (contentMax[axis] - contentMin[axis]);
        if (excess > 0.0f) {
            contentMin[axis] -= excess * c->pivot[axis];
            contentMax[axis] += excess * (1.0f - c->pivot[axis]);
        }
    }
    return true;
}

// Returns what must be added to a move of delta so that no gap opens at an edge. With the view at
// 0..100, content at 0..300 and delta 20, lo is 20 and the offset is -20.
glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const
{
    glm::vec2 offset{0.0f};
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    glm::vec2 viewMin, viewMax, contentMin, contentMax;
    if (!Bounds(viewMin, viewMax, contentMin, contentMax)) {
        return offset;
    }
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) {
            continue;
        }
        const float lo = contentMin[axis] + delta[axis];
        const float hi = contentMax[axis] + delta[axis];
        // The 0.001 margin keeps rounding errors from counting as a gap, which would keep
        // LateUpdate correcting content at rest.
        if (lo > viewMin[axis] + 0.001f) {
            offset[axis] = viewMin[axis] - lo;
        } else if (hi < viewMax[axis] - 0.001f) {
            offset[axis] = viewMax[axis] - hi;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position)
{
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    // A disabled axis keeps its present position, so callers may pass both axes without checking
    // the flags.
    if (!horizontal) {
        position.x = c->anchoredPosition.x;
    }
    if (!vertical) {
        position.y = c->anchoredPosition.y;
    }
    if (position != c->anchoredPosition) {
        c->anchoredPosition = position;
        // The transform is updated before the send, so listeners run with the content already
        // moved.
        c->ApplyToTransform();
        m_onValueChanged.Send(normalizedPosition());
    }
}

bool ScrollRect::PointerInView(const glm::vec2& screen, glm::vec2& local) const
{
    RectTransform* view = View();
    // Screen x and y serve directly as world coordinates; the ray starts far back on z and runs
    // along +z to meet the view's plane.
    return view != nullptr && view->IntersectRay({screen.x, screen.y, -1.0e6f}, {0.0f, 0.0f, 1.0f}, local);
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData& /*e*/)
{
    // A press stops a running glide even if no drag follows.
    m_velocity = {0.0f, 0.0f};
}

void ScrollRect::OnBeginDrag(const PointerEventData& e)
{
    RectTransform* c = content.Get();
    // If the ray misses, m_dragging stays unset and OnDrag ignores the moves that follow.
    if (c == nullptr || !PointerInView(e.position, m_pointerStart)) {
        return;
    }
    m_contentStart = c->anchoredPosition;
    m_dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& e)
{
    RectTransform* c = content.Get();
    glm::vec2 local;
    if (!m_dragging || c == nullptr || !PointerInView(e.position, local)) {
        return;
    }
    // Measured from the start of the drag, not from the last move, so edge corrections made on the
    // way don't add up.
    glm::vec2 position = m_contentStart + (local - m_pointerStart);
    const glm::vec2 offset = CalculateOffset(position - c->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        RectTransform* view = View();
        const glm::vec2 viewSize = view != nullptr ? view->size() : glm::vec2(0.0f);
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f) {
                // The offset has already put the content back at the edge; this returns part of
                // the overshoot. An offset of -100 in a 200 view leaves the content about 43 past
                // the edge.
                position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
            }
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData& /*e*/)
{
    m_dragging = false;
}

void ScrollRect::OnScroll(const UiScrollEventData& e)
{
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    // A positive scrollDelta lowers y. When only horizontal scrolling is on, the same wheel step
    // goes to x with the sign turned: -40 in y becomes +40 in x.
    glm::vec2 delta{0.0f, -e.scrollDelta * kWheelStep * scrollSensitivity};
    if (!vertical && horizontal) {
        delta = {-delta.y, 0.0f};
    }
    glm::vec2 position = c->anchoredPosition + delta;
    // The wheel stops hard at the edges even in Elastic mode, as no rubber part is given back
    // here.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic) {
        position += CalculateOffset(position - c->anchoredPosition);
    }
    SetContentPosition(position);
}

void ScrollRect::LateUpdate()
{
    RectTransform* c = content.Get();
    if (c == nullptr) {
        return;
    }
    const float dt = Time::unscaledDeltaTime;
    // dt is a divisor further down, so a frame without elapsed time is skipped.
    if (dt <= 0.0f) {
        return;
    }
    const glm::vec2 offset = CalculateOffset({0.0f, 0.0f});
    if (!m_dragging && (offset != glm::vec2(0.0f) || m_velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = m_velocity[axis];
                // The spring starts with the speed left from the drag and aims at the position
                // where the gap is closed.
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < 1.0f) {
                    speed = 0.0f;
                }
                m_velocity[axis] = speed;
            } else if (inertia) {
                // decelerationRate is the share of speed kept after one second, whatever the frame
                // rate: at 0.1, a speed of 1000 falls to 100 in a second. Speeds below 1 are cut
                // to zero, or the decay would go on for long.
                m_velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(m_velocity[axis]) < 1.0f) {
                    m_velocity[axis] = 0.0f;
                }
                position[axis] += m_velocity[axis] * dt;
            } else {
                m_velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // A glide that hits an edge loses its speed on that axis; otherwise it would go on
            // pushing against the edge.
            const glm::vec2 clampOffset = CalculateOffset(position - c->anchoredPosition);
            position += clampOffset;
            for (int axis = 0; axis < 2; ++axis) {
                if (clampOffset[axis] != 0.0f) {
                    m_velocity[axis] = 0.0f;
                }
            }
        }
        SetContentPosition(position);
    }
    if (m_dragging && inertia) {
        const glm::vec2 newVelocity = (c->anchoredPosition - m_previousPosition) / dt;
        // Blends towards the latest speed to even out jerky input: a dt of 0.02 takes 20% of the
        // difference, and from 0.1 up the new speed replaces the old.
        m_velocity = m_velocity + (newVelocity - m_velocity) * std::min(1.0f, dt * 10.0f);
    }
    // Recorded outside drags too, so the first speed measured in a drag spans one step and not the
    // time since the last drag.
    m_previousPosition = c->anchoredPosition;
}

void ScrollRect::OnDisable()
{
    m_dragging = false;
    m_velocity = {0.0f, 0.0f};
}

// Gives 0 where the lower or left edges meet and 1 where the upper or right ones do. With the view
// at 0..100 and content at -50..250, range is 200 and the result 50 / 200 = 0.25. An axis with
// nothing to scroll gives 0.
glm::vec2 ScrollRect::normalizedPosition() const
{
    glm::vec2 viewMin, viewMax, contentMin, contentMax;
    if (!Bounds(viewMin, viewMax, contentMin, contentMax)) {
        return {0.0f, 0.0f};
    }
    glm::vec2 out{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float range = (contentMax[axis] - contentMin[axis]) - (viewMax[axis] - viewMin[axis]);
        out[axis] = range > 0.001f ? (viewMin[axis] - contentMin[axis]) / range : 0.0f;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& target)
{
    RectTransform* c = content.Get();
    glm::vec2 viewMin, viewMax, contentMin, contentMax;
    if (c == nullptr || !Bounds(viewMin, viewMax, contentMin, contentMax)) {
        return;
    }
    glm::vec2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float range = (contentMax[axis] - contentMin[axis]) - (viewMax[axis] - viewMin[axis]);
        if (range > 0.001f) {
            // Inverse of normalizedPosition: for target 0.25 and range 200 the content's minimum
            // belongs 50 below the view's, and the content moves by the difference.
            const float wantedMin = viewMin[axis] - std::clamp(target[axis], 0.0f, 1.0f) * range;
            position[axis] += wantedMin - contentMin[axis];
        }
    }
    m_velocity = {0.0f, 0.0f};
    SetContentPosition(position);
}

// Brings the item's centre to the view's centre, as far as the edges allow. Does nothing unless
// the item lies under the content.
void ScrollRect::ScrollTo(const RectTransform& item)
{
    RectTransform* c = content.Get();
    RectTransform* view = View();
    if (c == nullptr || view == nullptr || !item.transform().IsChildOf(c->transform())) {
        return;
    }
    // The item's centre in the content's space stays right while the content moves.
    const glm::vec3 inContent =
        c->transform().InverseTransformPoint(glm::vec3(item.WorldRect().center(), 0.0f));
    // The pivot position carries the point from the content's space into the view's, as in Bounds.
    const glm::vec2 inView = c->LocalPivotPosition() + glm::vec2(inContent);
    const glm::vec2 delta = view->rect().center() - inView;
    glm::vec2 position = c->anchoredPosition + delta;
    if (movementType != MovementType::Unrestricted) {
        position += CalculateOffset(position - c->anchoredPosition);
    }
    // Any glide left over would carry the content away from the item again.
    m_velocity = {0.0f, 0.0f};
    SetContentPosition(position);
}

// The copy constructor takes both handles as they are, so a copy refers to the source's objects
// until this has run.
void ScrollRect::RemapReferences(const ReferenceMap& map)
{
    Component::RemapReferences(map);
    map.Remap(content);
    map.Remap(viewport);
}

}  // namespace eng
