/*
 * Takes the UI from layout through drawing to picking, canvas by canvas in draw order. Each stage
 * flattens a canvas's transform tree into m_nodes, parents before children, along with the alpha,
 * raycast blocking, clip and stencil depth that each node inherits, and then walks that list
 * forwards or backwards. The lists m_nodes, m_sorted and m_scratch are shared working storage that
 * later calls refill, so nothing may hold on to their content. Drawing and raycasts lay nothing
 * out themselves: UpdateLayout has to run first for them to see current sizes.
 */
#include "eng/ui/UiSystem.h"

#include "eng/core/Log.h"
#include "eng/render/Camera.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/CanvasRenderer.h"
#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/Graphic.h"
#include "eng/ui/LayoutGroup.h"
#include "eng/ui/LayoutUtility.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/SafeArea.h"
#include "eng/ui/UiEventSystem.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {

UiSystem*& CurrentSlot()
{
    static UiSystem* current = nullptr;
    return current;
}

// Rectangles that do not meet get a size of 0 instead of a negative one: x 0 to 10 against 20 to
// 30 gives x 20, width 0. AppendCanvas skips nodes with such a clip.
Rect Intersect(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool InRect(const Rect& r, const glm::vec2& p)
{
    // All four edges count as inside, so a point on a shared border is in both neighbours.
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

}  // namespace

UiSystem::UiSystem() : m_events(std::make_unique<UiEventSystem>(*this))
{
    // The newest system is the current one, and the one before it returns when it goes. This
    // relies on systems being destroyed in the reverse order of their creation.
    m_previous = CurrentSlot();
    CurrentSlot() = this;
}

UiSystem::~UiSystem()
{
    if (CurrentSlot() == this) {
        CurrentSlot() = m_previous;
    }
}

UiSystem* UiSystem::Current()
{
    return CurrentSlot();
}

// The result is m_sorted itself, which the next call refills, so a loop over it must not lead back
// here.
const std::vector<Canvas*>& UiSystem::SortedCanvases()
{
    m_sorted.assign(Canvas::All().begin(), Canvas::All().end());
    // A stable insertion sort: the canvases are few, and std::stable_sort
    // takes a temporary buffer from the heap on every call (every frame).
    for (std::size_t i = 1; i < m_sorted.size(); ++i) {
        Canvas* canvas = m_sorted[i];
        std::size_t j = i;
        while (j > 0 && Canvas::DrawsBefore(canvas, m_sorted[j - 1])) {
            m_sorted[j] = m_sorted[j - 1];
            --j;
        }
        m_sorted[j] = canvas;
    }
    return m_sorted;
}

void UiSystem::UpdateLayout()
{
    UpdateLayout(Screen::width, Screen::height);
}

void UiSystem::UpdateLayout(int screenWidth, int screenHeight)
{
    for (Canvas* canvas : SortedCanvases()) {
        Layout(*canvas, screenWidth, screenHeight);
    }
}

void UiSystem::Layout(Canvas& canvas, int screenWidth, int screenHeight)
{
    canvas.UpdateScale(screenWidth, screenHeight);
    // Clip rectangles are not wanted here: they come from world corners, which this layout is
    // about to change.
    Collect(canvas, false);
    for (const Node& n : m_nodes) {
        if (auto* safe = n.rect->EnabledPart<SafeArea>(UiPart::kSafeArea)) {
            safe->Apply(screenWidth, screenHeight);
        }
    }
    // Axis 0 is finished for the whole tree before axis 1 starts, so sizes on the second can
    // depend on final sizes on the first.
    for (int axis = 0; axis < 2; ++axis) {
        // Backwards the list gives children before parents, so a parent's sizes are calculated
        // once those of its children are stored.
        for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
            it->rect->SetLayoutSizes(axis, LayoutUtility::Calculate(*it->rect, axis));
        }
        // Forwards it gives parents before children, so a rect has its size from the group above
        // before it arranges its own children. On one node the fitter goes first, so that the
        // group works with the fitted size.
        for (const Node& n : m_nodes) {
            if (auto* fitter = n.rect->EnabledPart<ContentSizeFitter>(UiPart::kContentSizeFitter)) {
                fitter->SetLayout(axis);
            }
            if (auto* group = n.rect->EnabledPart<LayoutGroup>(UiPart::kLayoutGroup)) {
                group->SetLayout(axis);
            }
        }
    }
    for (const Node& n : m_nodes) {
        n.rect->ApplyToTransform();
    }
}

// With withClip off, the clip rectangles stay empty and no pop nodes are added, as layout and hit
// tests need neither. The clipParent links are set either way.
void UiSystem::Collect(Canvas& canvas, bool withClip)
{
    m_nodes.clear();
    Visit(canvas.transform(), -1, 1.0f, true, false, {}, false, {}, 0, withClip);
}

// Adds this node, then its children depth first. Inherited state travels down in the arguments, so
// what one child changes does not reach its siblings. An object that is inactive, destroyed or
// without a RectTransform takes its whole subtree out.
void UiSystem::Visit(Transform& t, int clipParent, float alpha, bool blocks, bool clipped, const Rect& clip,
                     bool outsideClipped, const Rect& outsideClip, std::uint8_t stencil, bool withClip)
{
    SceneObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.IsDestroyed()) {
        return;
    }
    auto* rt = o.GetComponent<RectTransform>();
    if (rt == nullptr) {
        return;
    }
    for (const UiPart& part : rt->parts()) {
        if (part.kind != UiPart::kCanvasGroup) {
            continue;
        }
        const auto* g = static_cast<const CanvasGroup*>(part.component);
        if (g->IsDestroyed() || !g->enabled()) {
            continue;
        }
        // An inherited alpha of 0.5 and a group alpha of 0.4 give 0.2, or 0.4 if the group ignores
        // its parents. Blocking can be switched off by a group but not back on, except through
        // this reset.
        if (g->ignoreParentGroups) {
            alpha = 1.0f;
            blocks = true;
        }
        alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        blocks = blocks && g->blocksRaycasts;
    }
    Graphic* graphic = rt->EnabledPart<Graphic>(UiPart::kGraphic);
    const Mask* mask = rt->EnabledPart<Mask>(UiPart::kMask);
    const bool masks = mask != nullptr || rt->EnabledPart<RectMask2D>(UiPart::kRectMask2D) != nullptr;
    // A mask with a graphic clips by that graphic's shape (stencil) as well as by its bounds.
    bool shape = mask != nullptr && graphic != nullptr;
    // The stencil argument counts the shape masks around this node. At the limit the mask falls
    // back to its bounds, so the depth given to children stays within kMaxStencilDepth.
    if (shape && stencil == kMaxStencilDepth) {
        shape = false;
        if (!m_warnedStencilDepth) {
            m_warnedStencilDepth = true;
            LogWarning("ui", Str("masks nest deeper than ", int{kMaxStencilDepth},
                                 "; deeper ones clip to their bounds only"));
        }
    }
    // The node gets the clip of its ancestors, so a mask's own graphic is not cut by its own
    // bounds.
    m_nodes.push_back({rt, graphic, clipParent, alpha, blocks, clipped, clip,
                       mask != nullptr && !mask->showMaskGraphic, stencil, shape, false, outsideClipped,
                       outsideClip});
    // An index and not a reference, because the visits to the children add to m_nodes and may move
    // its storage.
    const int index = static_cast<int>(m_nodes.size()) - 1;
    int childClipParent = clipParent;
    bool childClipped = clipped;
    Rect childClip = clip;
    bool childOutsideClipped = outsideClipped;
    Rect childOutsideClip = outsideClip;
    if (masks) {
        childClipParent = index;
        if (withClip) {
            const Rect own = ClipRectOf(*rt);
            childClip = clipped ? Intersect(clip, own) : own;
            // The outside clip applies to inverted graphics. Under a shape mask it leaves out that
            // mask's own bounds, so that drawing can reach beyond the shape: in a rect mask over x
            // 0 to 100, a shape mask over 20 to 60 gives its children clip 20 to 60 but outside
            // clip 0 to 100.
            childOutsideClip = shape ? clip : outsideClipped ? Intersect(outsideClip, own) : own;
        }
        childClipped = true;
        childOutsideClipped = shape ? clipped : true;
    }
    const std::uint8_t childStencil = shape ? static_cast<std::uint8_t>(stencil + 1) : stencil;
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        Visit(*t.GetChild(i), childClipParent, alpha, blocks, childClipped, childClip, childOutsideClipped,
              childOutsideClip, childStencil, withClip);
    }
    // The pop is a copy of the mask's node placed after all its descendants, so that drawing the
    // same graphic again takes its shape back out of the stencil.
    if (shape && withClip) {
        Node pop = m_nodes[static_cast<std::size_t>(index)];
        pop.pop = true;
        m_nodes.push_back(pop);
    }
}

Rect UiSystem::ClipRectOf(const RectTransform& rect) const
{
    // The clip is the axis-aligned box around the corners in target space, so a square of side 10
    // turned by 45 degrees clips to a box about 14.1 wide. AppendCanvas has to set m_clipSpace
    // before the walk that leads here.
    const auto corners = rect.WorldCorners();
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const auto& c : corners) {
        const glm::vec2 p(m_clipSpace * glm::vec4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiSystem::AppendCanvas(Canvas& canvas, const glm::mat4& worldToTarget, bool useStencil, UiMesh& out)
{
    m_clipSpace = worldToTarget;
    Collect(canvas, true);
    for (const Node& n : m_nodes) {
        // A pop carries the alpha and clip of its push, so this test and the clip test below keep
        // or drop both together.
        if (n.graphic == nullptr || n.alpha <= 0.0f) {
            continue;
        }
        // Inversion needs a shape mask around the graphic. A graphic that is a shape mask itself
        // is treated as an ordinary one.
        const bool outside = n.graphic->maskInverted && n.stencil > 0 && !n.shapeMask;
        const bool clipped = outside ? n.outsideClipped : n.clipped;
        const Rect& clip = outside ? n.outsideClip : n.clip;
        if (clipped && (clip.width <= 0.0f || clip.height <= 0.0f)) {
            continue;
        }
        UiStencil stencil;
        // Without a stencil a pop has nothing to undo and a hidden mask graphic has nothing to
        // show, so both are skipped.
        if (!useStencil || !n.shapeMask) {
            if (n.pop || n.hidden) {
                continue;
            }
            stencil.op = outside && useStencil ? OverlayStencilOp::TestOutside : OverlayStencilOp::Test;
            stencil.ref = useStencil ? n.stencil : 0;
        } else {
            stencil.op = n.pop ? OverlayStencilOp::Pop : OverlayStencilOp::Push;
            // A mask at depth 0 pushes with ref 1, and its children, at depth 1, test against 1. A
            // hidden mask still marks its shape but writes no colour.
            stencil.ref = static_cast<std::uint8_t>(n.stencil + 1);
            stencil.colorWrite = !n.pop && !n.hidden;
        }
        m_scratch.Clear();
        n.graphic->PopulateMesh(m_scratch);
        out.Append(m_scratch, worldToTarget * n.rect->transform().localToWorldMatrix(), n.alpha, clipped,
                   clip, stencil);
    }
    m_clipSpace = glm::mat4(1.0f);
}

void UiSystem::DropUnneededPops(UiMesh& mesh)
{
    // The overlay clears the stencil before it draws: a pop that no later
    // run's stencil test or mask can see is left out.
    bool laterUse = false;
    // Goes backwards, so that later use is known when a pop is reached. In push 1, test 1, pop 1,
    // test 0 the pop goes, since only ref 0 follows; with another mask after it, the pop stays.
    for (std::size_t i = mesh.runs().size(); i-- > 0;) {
        const UiMesh::Run& run = mesh.runs()[i];
        if (run.indexCount == 0) {
            continue;
        }
        if (run.stencil.op == OverlayStencilOp::Pop && !laterUse) {
            mesh.DropRun(i);
            continue;
        }
        laterUse = laterUse || run.stencil.ref != 0;
    }
}

const UiMesh& UiSystem::BuildDrawList()
{
    m_drawList.Clear();
    // Overlay canvases share one list in screen space. Any other canvas gets a mesh in its own
    // local space, handed to its CanvasRenderer, and without a stencil its shape masks clip to
    // their bounds only.
    for (Canvas* canvas : SortedCanvases()) {
        if (canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
            AppendCanvas(*canvas, glm::mat4(1.0f), true, m_drawList);
            continue;
        }
        SceneObject& o = canvas->gameObject();
        auto* renderer = o.GetComponent<CanvasRenderer>();
        if (renderer == nullptr) {
            renderer = &o.AddComponent<CanvasRenderer>();
        }
        m_worldMesh.Clear();
        AppendCanvas(*canvas, canvas->transform().worldToLocalMatrix(), false, m_worldMesh);
        renderer->SetContent(m_worldMesh);
    }
    DropUnneededPops(m_drawList);
    return m_drawList;
}

bool UiSystem::CanvasRay(Canvas& canvas, const glm::vec2& screenPoint, glm::vec3& origin,
                         glm::vec3& direction) const
{
    // An overlay canvas has the screen as its world space, so the ray runs straight along z
    // through the point, starting far back.
    if (canvas.renderMode == CanvasRenderMode::ScreenSpaceOverlay) {
        origin = {screenPoint.x, screenPoint.y, -1.0e6f};
        direction = {0.0f, 0.0f, 1.0f};
        return true;
    }
    Camera* camera = canvas.worldCamera.Get();
    if (camera == nullptr) {
        camera = Camera::main();
    }
    // With neither an own nor a main camera there is no ray, and VisitHits passes over the canvas.
    if (camera == nullptr) {
        return false;
    }
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    origin = ray.origin;
    direction = ray.direction;
    return true;
}

bool UiSystem::HitNode(const Node& node, const glm::vec3& origin, const glm::vec3& direction,
                       glm::vec2& local) const
{
    if (!node.rect->IntersectRay(origin, direction, local) || !InRect(node.rect->rect(), local)) {
        return false;
    }
    // Follows the masks upwards until -1. Each is tested as a rectangle in its own space, so a
    // turned mask is tested by its turned outline, unlike the box used for drawing, and the shape
    // of its graphic is not consulted.
    for (int c = node.clipParent; c >= 0; c = m_nodes[static_cast<std::size_t>(c)].clipParent) {
        const Node& maskNode = m_nodes[static_cast<std::size_t>(c)];
        glm::vec2 maskLocal;
        if (!maskNode.rect->IntersectRay(origin, direction, maskLocal) ||
            !InRect(maskNode.rect->rect(), maskLocal)) {
            return false;
        }
    }
    return true;
}

// Calls onHit for each raycast target under the point, topmost first, until
// it returns false; returns whether it stopped early.
template <class OnHit>
bool UiSystem::VisitHits(const glm::vec2& screenPoint, OnHit&& onHit)
{
    // Both loops go backwards, which turns draw order into topmost first. They iterate over
    // m_sorted and m_nodes directly, so onHit must not start another raycast, layout or draw on
    // this system.
    SortedCanvases();
    for (auto ci = m_sorted.rbegin(); ci != m_sorted.rend(); ++ci) {
        Canvas& canvas = **ci;
        glm::vec3 origin;
        glm::vec3 direction;
        if (!CanvasRay(canvas, screenPoint, origin, direction)) {
            continue;
        }
        Collect(canvas, false);
        for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
            if (it->graphic == nullptr || it->pop || !it->graphic->raycastTarget || !it->blocksRaycasts) {
                continue;
            }
            glm::vec2 local;
            if (HitNode(*it, origin, direction, local) && it->graphic->IsRaycastLocationValid(local) &&
                !onHit(UiRaycastHit{it->graphic, &canvas, local})) {
                return true;
            }
        }
    }
    return false;
}

void UiSystem::RaycastAll(const glm::vec2& screenPoint, std::vector<UiRaycastHit>& hits)
{
    hits.clear();
    VisitHits(screenPoint, [&hits](const UiRaycastHit& h) {
        hits.push_back(h);
        return true;
    });
}

SceneObject* UiSystem::HitTest(const glm::vec2& screenPoint) const
{
    // Raycast only reuses scratch storage; the UI itself is not changed.
    UiRaycastHit hit;
    return const_cast<UiSystem*>(this)->Raycast(screenPoint, hit) ? &hit.graphic->gameObject() : nullptr;
}

void UiSystem::OnPointerPressed(SceneObject* uiElement)
{
    m_events->OnPointerPressed(uiElement);
}

// Returning false ends the walk at the topmost hit. With no hit, the caller's struct is left
// unchanged.
bool UiSystem::Raycast(const glm::vec2& screenPoint, UiRaycastHit& hit)
{
    return VisitHits(screenPoint, [&hit](const UiRaycastHit& h) {
        hit = h;
        return false;
    });
}

}  // namespace eng
