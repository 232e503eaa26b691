#pragma once

#include "eng/render/Rect.h"
#include "eng/scene/Component.h"
#include "eng/ui/LayoutSource.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SceneObject;
class Transform;
class World;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class Mask;
class RectMask2D;
class SafeArea;

// The components of a screen element's object that the layout and draw
// passes look up, in component order; one entry per kind a component is.
struct UiPart {
    enum Kind : std::uint16_t {
        kCanvasGroup = 1u << 0,
        kGraphic = 1u << 1,
        kMask = 1u << 2,
        kRectMask2D = 1u << 3,
        kSafeArea = 1u << 4,
        kContentSizeFitter = 1u << 5,
        kLayoutGroup = 1u << 6,
        kLayoutElement = 1u << 7,
        kLayoutSource = 1u << 8,
    };
    Kind kind;
    Component* component;
    LayoutSource* source;  // kLayoutSource only
};

// The rectangle of a screen element, kept beside the object's Transform.
// Units are canvas units (reference pixels of the canvas), y up. Anchors and
// pivot are fractions 0..1 from the lower-left corner: anchorMin/anchorMax of
// the parent's rectangle, pivot of this one. With both anchors at one point
// the size is sizeDelta and anchoredPosition places the pivot relative to
// the anchor point; with spread anchors the rectangle stretches with the
// parent and sizeDelta is added to the spread (negative values inset it).
//
// rect() is computed from the parent at each call. The layout pass
// (UiSystem::UpdateLayout) writes the pivot's place into the Transform's
// local x and y, which is what world corners, drawing and hit tests use;
// the Transform's z, rotation and scale stay the caller's. Main thread only.
class RectTransform : public Component {
public:
    ENG_COMPONENT(RectTransform)
    static void Describe(TypeBuilder<RectTransform>& t);  // UiTypes.cpp

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in this element's local space: x, y is the lower-left
    // corner relative to the pivot.
    Rect rect() const;
    glm::vec2 size() const;
    // The RectTransform of the parent object, or null (a canvas root).
    RectTransform* parentRect() const;
    // The pivot's position in the parent's local space (relative to the
    // parent's pivot); anchoredPosition for a root.
    glm::vec2 LocalPivotPosition() const;

    // Lower-left corner relative to the lower-left anchor, and upper-right
    // corner relative to the upper-right anchor.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(const glm::vec2& value);
    void SetOffsetMax(const glm::vec2& value);
    // Stretches over the whole parent with the given insets (0: fills it).
    void StretchToParent(float inset = 0.0f);
    // Sets the size along axis 0 (x) or 1 (y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Writes the pivot's place into the Transform (only when it changed);
    // nothing for a root, which its canvas or the game places.
    void ApplyToTransform();
    // Corners in world space: lower-left, upper-left, upper-right,
    // lower-right. On a screen-space canvas world space is screen pixels.
    std::array<glm::vec3, 4> WorldCorners() const;
    // Axis-aligned bounds of the world corners (x, y).
    Rect WorldRect() const;
    // Where a world ray meets the element's plane, in local units; false
    // when the ray runs parallel to it or the plane is behind the origin.
    bool IntersectRay(const glm::vec3& origin, const glm::vec3& direction, glm::vec2& localPoint) const;
    // True when the screen-space point (x, y) falls inside the rectangle,
    // seen straight along z (screen-space canvases).
    bool ContainsWorldPoint(const glm::vec2& point) const;

    // Names from the root object down, separated by '/'.
    std::string Path() const;

    // The object's RectTransform, added when missing.
    static RectTransform& Ensure(SceneObject& object);

    // Sizes this element asks of a layout group along axis 0 (x) or 1 (y),
    // as the latest layout pass computed them (LayoutUtility::Calculate).
    const LayoutSizes& layoutSizes(int axis) const { return m_layoutSizes[axis]; }
    void SetLayoutSizes(int axis, const LayoutSizes& sizes) { m_layoutSizes[axis] = sizes; }

    // The UI components of this element's object (see UiPart), found again
    // only when the object's component list changed.
    const std::vector<UiPart>& parts() const;
    // The first enabled, live component of a kind, or null.
    template <class T>
    T* EnabledPart(UiPart::Kind kind) const
    {
        for (const UiPart& part : parts()) {
            if (part.kind == kind && part.component->enabled() && !part.component->IsDestroyed()) {
                return static_cast<T*>(part.component);
            }
        }
        return nullptr;
    }

private:
    // A lookup kept from call to call: copies start without one.
    struct PartsCache {
        PartsCache() = default;
        PartsCache(const PartsCache&) {}
        PartsCache& operator=(const PartsCache&) { return *this; }
        std::size_t componentCount = static_cast<std::size_t>(-1);
        HandleId lastId;
        std::vector<UiPart> parts;
        // parentRect: the parent seen, its component list, and the answer.
        const Transform* parent = nullptr;
        std::size_t parentComponentCount = static_cast<std::size_t>(-1);
        HandleId parentLastId;
        RectTransform* parentRect = nullptr;
    };

    LayoutSizes m_layoutSizes[2];
    mutable PartsCache m_cache;
};

// A new active object with a RectTransform under the parent (or at the root).
SceneObject& CreateUiObject(World& world, std::string name, Transform* parent = nullptr);

}  // namespace eng
