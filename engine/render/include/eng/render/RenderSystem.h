#pragma once

#include "eng/render/Overlay.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class Camera;
class Light;
class Material;
class Mesh;
class Renderer;
class RenderTexture;
class Window;
class World;

// Counters of the latest rendered frame (the debug overlay shows them).
struct RenderStats {
    int drawCalls = 0;  // mesh draws, image-effect blits and overlay runs
    int cameras = 0;
    int renderers = 0;  // renderers submitted after culling
    int instances = 0;
    int triangles = 0;
    int shadowDrawCalls = 0;
    int overlayDrawCalls = 0;  // overlay runs drawn (also counted in drawCalls)
    int overlayTriangles = 0;
};

// One draw of a frame, kept when recording is on (tests and debugging).
struct DrawRecord {
    std::string camera;
    std::string material;
    const Mesh* mesh = nullptr;
    int instances = 0;
    int queue = 0;
    std::vector<const Renderer*> renderers;  // in draw order within the batch
};

// Draws a world's cameras every frame through a back end: OpenGL 3.3 on a
// window's context, or the null back end (headless: the same sorting,
// batching and counters, no GL calls). One render system is current at a
// time (the latest constructed). Main thread only. With a window, destroy
// the render system before the window closes: its GL objects die with it.
//
// From the frame loop:
//   eng::RenderSystem render(window);  // or eng::RenderSystem render; headless
//   engine.AddHook(eng::FramePhase::Render, [&] { render.RenderFrame(world); });
// The screen UI reaches the screen through SubmitOverlay before RenderFrame
// (eng::UiRenderPass does it each frame).
class RenderSystem {
public:
    // The null back end.
    RenderSystem();
    // OpenGL on the window's context; falls back to the null back end
    // (logged) when the window is not open or GL cannot be set up.
    explicit RenderSystem(Window& window);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current();

    // No OpenGL back end (drawing switched off below does not count).
    bool isHeadless() const;
    // Off: the frames go on with the null back end's work (culling, sorting,
    // batching, counters, image-effect steps) and draw nothing with OpenGL
    // and present nothing, until drawing is switched on again; for a run
    // that keeps only its last picture. On by default; no effect headless.
    void SetDrawing(bool on);
    bool isDrawing() const;

    // Renders every enabled camera of the world in depth order, runs their
    // image effects, draws the submitted overlay and the debug GUI over
    // them and, with a window, presents the picture.
    void RenderFrame(World& world);

    // Triangles in screen pixels (lower-left origin) drawn after every
    // camera of the next RenderFrame, in run order, alpha blended; then
    // forgotten. A later call replaces the earlier one. The data is copied
    // (storage reused, so a steady UI allocates nothing); the runs' textures
    // must live until that RenderFrame. Runs reaching past the indices, and
    // indices past the vertices, are dropped (logged once).
    void SubmitOverlay(std::span<const OverlayVertex> vertices, std::span<const std::uint32_t> indices,
                       std::span<const OverlayRun> runs);
    void ClearOverlay();
    // Runs waiting for the next RenderFrame.
    std::size_t pendingOverlayRuns() const;

    const RenderStats& stats() const { return m_stats; }
    std::uint64_t frameIndex() const { return m_frame; }

    // Keep a DrawRecord per draw of the next frames (off by default: it allocates).
    void SetRecording(bool on) { m_recording = on; }
    const std::vector<DrawRecord>& records() const { return m_records; }

    // Swap the window's buffers at the end of RenderFrame (on by default).
    void SetPresent(bool present) { m_present = present; }
    // Swaps the window's buffers now (after reading a frame drawn with presenting off).
    void Present();

    // The screen's pixels as RGBA8, rows from the bottom, of the latest frame;
    // read them before the frame is presented (SetPresent(false), then
    // Present). False (and nothing written) on the null back end.
    bool ReadScreenPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool ReadPixels(RenderTexture& texture, std::vector<std::uint8_t>& rgba, int& width, int& height);

    struct Impl;

private:
    friend class Graphics;
    void RenderCamera(Camera& camera, const Light* light);
    void BuildBatches();
    void DrawBatches(const Camera& camera, bool shadowCasters);
    bool RenderShadows(const Camera& camera, const Light& light, glm::mat4& lightViewProj);

    std::unique_ptr<Impl> m_impl;
    RenderStats m_stats;
    std::uint64_t m_frame = 0;
    bool m_recording = false;
    bool m_present = true;
    bool m_warnedOverlay = false;
    std::vector<DrawRecord> m_records;
    RenderSystem* m_previous = nullptr;
};

}  // namespace eng
