#pragma once

#include "eng/input/UiHitTester.h"
#include "eng/render/Rect.h"
#include "eng/ui/UiMesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Canvas;
class Graphic;
class RectTransform;
class SceneObject;
class Transform;
class UiEventSystem;

struct UiRaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    glm::vec2 localPoint{0.0f};  // in the graphic's local space
};

// The screen UI of the enabled canvases: the layout pass, the draw list
// and pointer hit tests, plus the pointer event system. The latest
// constructed one is current. Main thread only.
//
// From the frame loop:
//   eng::UiSystem ui;
//   engine.AddHook(eng::FramePhase::AfterLateUpdate, [&] { ui.UpdateLayout(); });
//   engine.AddHook(eng::FramePhase::Render, [&] { ui.BuildDrawList(); /* back end draws ui.drawList() */ },
//   100);
//   eng::PointerSystem::Main().SetUiHitTester(&ui);  // pointer events reach the UI through it
class UiSystem : public UiHitTester {
public:
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current();

    // Scales the screen-space canvases to the screen (eng::Screen unless
    // given), applies safe areas, runs layout groups and content size
    // fitters (x, then y) and writes every element's place into its
    // Transform. Runs in AfterLateUpdate; tests call it after building UI.
    void UpdateLayout();
    void UpdateLayout(int screenWidth, int screenHeight);

    // Fills the draw list of the screen-space canvases in drawing order:
    // screen pixels from the lower-left corner, one run per texture and
    // clip change. World-space canvases are not in it: each gets its
    // triangles, in its own plane, through the CanvasRenderer added to it
    // (on first use), which the cameras that see it draw.
    const UiMesh& BuildDrawList();
    const UiMesh& drawList() const { return m_drawList; }

    // The topmost graphic that takes a hit at the screen point (pixels from
    // the lower-left corner): canvases from the last drawn, elements from
    // the last drawn, skipping what is not a raycast target, what a canvas
    // group lets through and what a mask cuts away. Uses the places written
    // by the latest layout pass.
    bool Raycast(const glm::vec2& screenPoint, UiRaycastHit& hit);
    // Every graphic hit at the point, topmost first.
    void RaycastAll(const glm::vec2& screenPoint, std::vector<UiRaycastHit>& hits);

    // For the input layer's PointerSystem (SetUiHitTester): the object of
    // the topmost graphic Raycast finds, or null.
    SceneObject* HitTest(const glm::vec2& screenPoint) const override;
    // Moves the selection of events() to the element pressed.
    void OnPointerPressed(SceneObject* uiElement) override;

    UiEventSystem& events() { return *m_events; }

    // Canvases in drawing order (valid until the next call of any pass).
    const std::vector<Canvas*>& SortedCanvases();

private:
    template <class OnHit>
    bool VisitHits(const glm::vec2& screenPoint, OnHit&& onHit);
    struct Node {
        RectTransform* rect;
        Graphic* graphic;
        int clipParent;  // nearest masking ancestor, -1 for none
        float alpha;
        bool blocksRaycasts;
        bool clipped;
        Rect clip;             // intersection of the masks above, aligned to the canvas' drawing space
        bool hidden;           // a mask that does not show its graphic
        std::uint8_t stencil;  // shape masks above: the stencil value this node is drawn in
        bool shapeMask;        // a Mask with a graphic: clips its children by that shape
        bool pop;              // drawn after the children of a shape mask, to undo its stencil
        bool outsideClipped;   // clipped and outsideClip: the same without the nearest shape mask's
        Rect outsideClip;      // bounds, for graphics drawn outside that mask
    };
    static constexpr std::uint8_t kMaxStencilDepth = 255;
    void Collect(Canvas& canvas, bool withClip);
    void Visit(Transform& t, int clipParent, float alpha, bool blocks, bool clipped, const Rect& clip,
               bool outsideClipped, const Rect& outsideClip, std::uint8_t stencil, bool withClip);
    void Layout(Canvas& canvas, int screenWidth, int screenHeight);
    // Stencil states only for the screen: world canvases clip by rectangles.
    void AppendCanvas(Canvas& canvas, const glm::mat4& worldToTarget, bool useStencil, UiMesh& out);
    static void DropUnneededPops(UiMesh& mesh);
    Rect ClipRectOf(const RectTransform& rect) const;
    bool HitNode(const Node& node, const glm::vec3& origin, const glm::vec3& direction,
                 glm::vec2& local) const;
    bool CanvasRay(Canvas& canvas, const glm::vec2& screenPoint, glm::vec3& origin,
                   glm::vec3& direction) const;

    std::vector<Canvas*> m_sorted;
    std::vector<Node> m_nodes;
    UiMesh m_scratch;
    UiMesh m_drawList;
    UiMesh m_worldMesh;
    bool m_warnedStencilDepth = false;
    glm::mat4 m_clipSpace{1.0f};  // world to the space clip rectangles are in, while collecting
    std::unique_ptr<UiEventSystem> m_events;
    UiSystem* m_previous = nullptr;
};

}  // namespace eng
