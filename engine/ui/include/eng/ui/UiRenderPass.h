#pragma once

#include "eng/render/Overlay.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class RenderSystem;
class UiSystem;

// Puts the screen UI on the screen: builds the UI system's draw list and
// submits it to the render system as the overlay of its next RenderFrame
// (over every camera), and hands the world-space canvases their triangles
// (their CanvasRenderer draws them with the cameras that see them).
// Buffers are reused, so a steady UI allocates nothing. Both systems must
// outlive the pass. Main thread only.
//
// Runs of one texture and clip that the draw list keeps apart only because
// runs of other textures come between them are drawn as one, when none of
// the runs in between overlaps them on the screen and no mask is involved:
// only triangles that do not touch change order, so the picture is the
// same with fewer draw calls (a label between two pictures of one atlas,
// say).
//
// From the frame loop, in the Render phase before the render system draws:
//   eng::UiRenderPass pass(ui, render);
//   engine.AddHook(eng::FramePhase::Render, [&] { pass.Submit(); }, -10);
//   engine.AddHook(eng::FramePhase::Render, [&] { render.RenderFrame(world); });
class UiRenderPass {
public:
    UiRenderPass(UiSystem& ui, RenderSystem& render);

    void Submit();

    // Runs submitted by the latest Submit.
    std::size_t lastRunCount() const { return m_runs.size(); }

private:
    // Draw-list runs drawn as one, and the screen box they cover.
    struct Batch {
        std::uint32_t firstRun = 0;
        std::uint32_t lastRun = 0;
        glm::vec2 low{0.0f};
        glm::vec2 high{0.0f};
        bool plain = true;  // no stencil test or write
    };

    UiSystem& m_ui;
    RenderSystem& m_render;
    std::vector<OverlayVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<OverlayRun> m_runs;
    std::vector<Batch> m_batches;
    std::vector<std::uint32_t> m_nextInBatch;  // by draw-list run
};

}  // namespace eng
