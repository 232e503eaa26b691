/*
 * Keeps a shared list of enabled root canvases and fits overlay canvases to the screen. OnEnable
 * numbers and registers a root canvas, and OnDisable or the destructor takes it out again.
 * UpdateScale derives a scale factor from the screen size and writes it into the transforms, so
 * that canvas units times the factor give pixels.
 */
#include "eng/ui/Canvas.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

struct CanvasList {
    std::vector<Canvas*> canvases;
    // Grows with each registration, so a canvas enabled again draws after its equals.
    std::uint64_t nextOrder = 1;
};

CanvasList& Registry()
{
    static CanvasList list;
    return list;
}

}  // namespace

// Copies the settings only. Registration and enable order belong to the original, whose pointer is
// the one in the list.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      renderMode(other.renderMode),
      scaleMode(other.scaleMode),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      constantScaleFactor(other.constantScaleFactor),
      sortingOrder(other.sortingOrder),
      worldCamera(other.worldCamera)
{
}

// The list holds raw pointers, so one left behind here would dangle.
Canvas::~Canvas()
{
    if (m_registered) {
        std::erase(Registry().canvases, this);
    }
}

float Canvas::ComputeScaleFactor(int screenWidth, int screenHeight) const
{
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 ||
        screenHeight <= 0) {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // Blends the two ratios as powers of two. With ratios 2 and 0.5 and match 0.5, the logs 1 and
    // -1 meet at 0 and give scale 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::UpdateScale(int screenWidth, int screenHeight)
{
    if (renderMode != CanvasRenderMode::ScreenSpaceOverlay) {
        return;
    }
    m_scaleFactor = ComputeScaleFactor(screenWidth, screenHeight);
    RectTransform& rt = rectTransform();
    const glm::vec2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
    rt.pivot = {0.5f, 0.5f};
    // The size is in canvas units: 1920 pixels at scale 2 are 960 units.
    rt.sizeDelta = screen / m_scaleFactor;
    rt.anchoredPosition = {0.0f, 0.0f};
    Transform& t = transform();
    const glm::vec3 position{screen * 0.5f, 0.0f};
    const glm::vec3 scale{m_scaleFactor, m_scaleFactor, 1.0f};
    if (t.parent() == nullptr) {
        if (t.localPosition() != position) {
            t.SetLocalPosition(position);
        }
        if (t.localScale() != scale) {
            t.SetLocalScale(scale);
        }
        if (t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
            t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        return;
    }
    // Under a plain object: undo the parent's pose so that world units stay pixels.
    const glm::vec3 parentScale = t.parent()->lossyScale();
    // The lower bound avoids a division by zero, and the sign keeps a mirrored parent cancelled:
    // scale 2 under a parent of -4 becomes -0.5.
    const glm::vec3 local =
        scale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
    if (t.position() != position || t.localScale() != local) {
        t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.SetLocalScale(local);
        t.SetPosition(position);
    }
}

RectTransform& Canvas::rectTransform() const
{
    return RectTransform::Ensure(gameObject());
}

const std::vector<Canvas*>& Canvas::All()
{
    return Registry().canvases;
}

bool Canvas::DrawsBefore(const Canvas* a, const Canvas* b)
{
    if (a->sortingOrder != b->sortingOrder) {
        return a->sortingOrder < b->sortingOrder;
    }
    // Equal sorting orders fall back to enabling order: the canvas enabled later is drawn on top.
    return a->m_enableOrder < b->m_enableOrder;
}

void Canvas::Awake()
{
    RectTransform::Ensure(gameObject());
}

void Canvas::OnEnable()
{
    Transform* parent = transform().parent();
    // The search starts at the parent, so that this canvas does not find itself.
    if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>() != nullptr) {
        return;  // a nested canvas: its root canvas handles the tree
    }
    auto& list = Registry();
    m_enableOrder = list.nextOrder++;
    m_registered = true;
    list.canvases.push_back(this);
}

void Canvas::OnDisable()
{
    if (m_registered) {
        std::erase(Registry().canvases, this);
        m_registered = false;
    }
}

}  // namespace eng
