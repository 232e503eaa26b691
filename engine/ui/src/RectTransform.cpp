/*
 * Resolves anchored UI rectangles into sizes, local rectangles and world positions. Sizes come
 * down from the root: size() asks the parent and adds sizeDelta, rect() lays the result around the
 * pivot, and LocalPivotPosition places that pivot in the parent. ApplyToTransform writes the
 * position into the scene Transform, which the corner and ray queries read, so they follow layout
 * changes only after it has run. Parent and component lookups are cached and checked again on each
 * call.
 */
#include "eng/ui/RectTransform.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/Graphic.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/LayoutGroup.h"
#include "eng/ui/Mask.h"
#include "eng/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Components are appended, and leave the list only after being destroyed:
// a list of the same length whose last entry is the same is unchanged.
bool SameList(const SceneObject& o, std::size_t count, HandleId lastId)
{
    const auto& comps = o.components();
    return comps.size() == count && (comps.empty() || comps.back()->Id() == lastId);
}

HandleId LastId(const SceneObject& o)
{
    return o.components().empty() ? HandleId{} : o.components().back()->Id();
}

// The cast also matches derived types, and a component that fits several kinds gets one entry for
// each. These entries carry no source pointer; only kLayoutSource entries do.
template <class T>
void AddPart(std::vector<UiPart>& parts, UiPart::Kind kind, Component* c)
{
    if (dynamic_cast<T*>(c) != nullptr) {
        parts.push_back({kind, c, nullptr});
    }
}

}  // namespace

RectTransform* RectTransform::parentRect() const
{
    const Transform* p = transform().parent();
    PartsCache& cache = m_cache;
    if (p == nullptr) {
        return nullptr;
    }
    const SceneObject& o = p->gameObject();
    // Reparenting, a changed component list or a destroyed RectTransform forces a new lookup. A
    // null result is cached too, so a parent without a RectTransform is not searched every time.
    if (p != cache.parent || !SameList(o, cache.parentComponentCount, cache.parentLastId) ||
        (cache.parentRect != nullptr && cache.parentRect->IsDestroyed())) {
        cache.parent = p;
        cache.parentComponentCount = o.components().size();
        cache.parentLastId = LastId(o);
        cache.parentRect = o.GetComponent<RectTransform>();
    }
    return cache.parentRect;
}

const std::vector<UiPart>& RectTransform::parts() const
{
    PartsCache& cache = m_cache;
    const SceneObject& o = gameObject();
    if (SameList(o, cache.componentCount, cache.lastId)) {
        return cache.parts;
    }
    cache.componentCount = o.components().size();
    cache.lastId = LastId(o);
    // The same vector is refilled when the component list changes, so callers should not keep
    // references to its entries.
    cache.parts.clear();
    // Entries keep component order, which the lookups for the first LayoutElement depend on.
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        AddPart<CanvasGroup>(cache.parts, UiPart::kCanvasGroup, c);
        AddPart<Graphic>(cache.parts, UiPart::kGraphic, c);
        AddPart<Mask>(cache.parts, UiPart::kMask, c);
        AddPart<RectMask2D>(cache.parts, UiPart::kRectMask2D, c);
        AddPart<SafeArea>(cache.parts, UiPart::kSafeArea, c);
        AddPart<ContentSizeFitter>(cache.parts, UiPart::kContentSizeFitter, c);
        AddPart<LayoutGroup>(cache.parts, UiPart::kLayoutGroup, c);
        AddPart<LayoutElement>(cache.parts, UiPart::kLayoutElement, c);
        if (auto* source = dynamic_cast<LayoutSource*>(c)) {
            cache.parts.push_back({UiPart::kLayoutSource, c, source});
        }
    }
    return cache.parts;
}

glm::vec2 RectTransform::size() const
{
    const RectTransform* parent = parentRect();
    if (parent == nullptr) {
        return sizeDelta;
    }
    // With a parent width of 400, anchors 0.25 and 0.75 and sizeDelta 20, the width is 200 + 20 =
    // 220. Nothing is cached, so each call walks up to the root.
    return parent->size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const
{
    const glm::vec2 s = size();
    // The pivot is the local origin: width 100 with pivot 0.25 spans -25 to 75.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectTransform::LocalPivotPosition() const
{
    const RectTransform* parent = parentRect();
    if (parent == nullptr) {
        return anchoredPosition;
    }
    const Rect pr = parent->rect();
    const glm::vec2 pmin{pr.x, pr.y};
    const glm::vec2 psize{pr.width, pr.height};
    const glm::vec2 anchorLo = pmin + anchorMin * psize;
    const glm::vec2 anchorHi = pmin + anchorMax * psize;
    // The pivot picks a point between the anchors, in the local space of the parent. A 400 wide
    // parent with pivot 0.5 starts at -200, so anchors 0 and 1, own pivot 0.5 and anchoredPosition
    // 10 give 10.
    return anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
}

glm::vec2 RectTransform::offsetMin() const
{
    // Distance from the lower anchor corner to the lower corner of the rectangle; offsetMax is the
    // same for the upper corners.
    return anchoredPosition - sizeDelta * pivot;
}

glm::vec2 RectTransform::offsetMax() const
{
    return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMin(const glm::vec2& value)
{
    // Moves the lower corner and leaves the upper one in place. With sizeDelta 100, pivot 0.5 and
    // anchoredPosition 0, setting -30 gives delta 20, sizeDelta 80 and anchoredPosition 10, so
    // offsetMax stays 50.
    const glm::vec2 delta = value - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& value)
{
    // The mirror case: the size grows by delta, and moving the pivot by its share keeps offsetMin
    // unchanged.
    const glm::vec2 delta = value - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::StretchToParent(float inset)
{
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    // The inset is taken off twice, once for each side: 10 in a 400 wide parent leaves 380.
    sizeDelta = {-2.0f * inset, -2.0f * inset};
    anchoredPosition = {0.0f, 0.0f};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float newSize)
{
    const RectTransform* parent = parentRect();
    const float parentSize = parent != nullptr ? parent->size()[axis] : 0.0f;
    // The inverse of size(): for 300 in a 400 wide parent with anchors 0 and 1, sizeDelta is -100.
    // Without a parent sizeDelta is the size itself.
    sizeDelta[axis] = newSize - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::ApplyToTransform()
{
    if (parentRect() == nullptr) {
        return;  // a root: its owner (the canvas, or the game for world space) places it
    }
    const glm::vec2 p = LocalPivotPosition();
    Transform& t = transform();
    const glm::vec3& current = t.localPosition();
    // Writes only when x or y differ, so a settled element does not touch its Transform. The depth
    // set elsewhere is kept.
    if (current.x != p.x || current.y != p.y) {
        t.SetLocalPosition({p.x, p.y, current.z});
    }
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const
{
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.yMax(), 0.0f}),
            t.TransformPoint({r.xMax(), r.yMax(), 0.0f}), t.TransformPoint({r.xMax(), r.y, 0.0f})};
}

Rect RectTransform::WorldRect() const
{
    const auto c = WorldCorners();
    glm::vec2 lo{c[0]};
    glm::vec2 hi{c[0]};
    // Rotation can make any corner the outermost, so all four are checked. For a rotated element
    // the box is larger than the element.
    for (const auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::IntersectRay(const glm::vec3& origin, const glm::vec3& direction,
                                 glm::vec2& localPoint) const
{
    // In local space the element lies in the plane z = 0. The direction uses w 0 so that
    // translation does not affect it.
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
    // A ray parallel to the plane has no usable hit, and dividing by d.z would blow up. As with a
    // plane behind the origin, localPoint is left unwritten; a true result says nothing about the
    // bounds of the rectangle.
    if (std::abs(d.z) < 1e-12f) {
        return false;
    }
    const float t = -o.z / d.z;
    if (t < 0.0f) {
        return false;
    }
    localPoint = glm::vec2(o + d * t);
    return true;
}

bool RectTransform::ContainsWorldPoint(const glm::vec2& point) const
{
    glm::vec2 local;
    // Casts along positive z from far behind the scene, so the point hits at whatever depth the
    // element has. Points on the edges count as inside.
    if (!IntersectRay({point.x, point.y, -1.0e6f}, {0.0f, 0.0f, 1.0f}, local)) {
        return false;
    }
    const Rect r = rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

std::string RectTransform::Path() const
{
    std::string path = gameObject().name();
    // Ancestors are put in front one by one, giving a form like "Canvas/Panel/Button".
    for (const Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        path = p->gameObject().name() + "/" + path;
    }
    return path;
}

// May add a component, which changes the component list and so makes the cached lookups refresh on
// their next use.
RectTransform& RectTransform::Ensure(SceneObject& object)
{
    if (auto* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

SceneObject& CreateUiObject(World& world, std::string name, Transform* parent)
{
    SceneObject& o = world.CreateObject(std::move(name), parent);
    o.AddComponent<RectTransform>();
    return o;
}

}  // namespace eng
