#pragma once

#include "eng/render/Overlay.h"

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
    UiSystem& m_ui;
    RenderSystem& m_render;
    std::vector<OverlayVertex> m_vertices;
    std::vector<OverlayRun> m_runs;
};

}  // namespace eng
