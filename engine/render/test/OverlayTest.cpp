/*
 * Tests what is laid over the camera picture, along with the back key. Overlay runs are queued by
 * SubmitOverlay, checked there, drawn by the next RenderFrame and then forgotten. The back key
 * works by frames as well: a press waits until BeginFrame makes it visible for one frame. Back key
 * and debug panels are static state, so their tests reset or undo what they change.
 */
#include "RenderFixture.h"

#include "eng/render/BackKey.h"
#include "eng/render/DebugGui.h"
#include "eng/render/Overlay.h"
#include "eng/render/Texture2D.h"

#include <array>
#include <vector>

namespace {

using OverlayTest = RenderFixture;

// Two quads: one white, one textured and clipped.
struct TwoQuads {
    std::vector<eng::OverlayVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<eng::OverlayRun> runs;

    explicit TwoQuads(const eng::Texture* texture)
    {
        for (int q = 0; q < 2; ++q) {
            // Indices count from the start of the shared vertex list, so the second quad adds 4
            // and becomes 4, 5, 6, 6, 7, 4.
            const auto base = static_cast<std::uint32_t>(vertices.size());
            const float x = 100.0f * static_cast<float>(q);
            vertices.push_back({{x, 0}, {0, 0}, eng::Color::White()});
            vertices.push_back({{x, 50}, {0, 1}, eng::Color::White()});
            vertices.push_back({{x + 50, 50}, {1, 1}, eng::Color::White()});
            vertices.push_back({{x + 50, 0}, {1, 0}, eng::Color::White()});
            for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) {
                indices.push_back(base + i);
            }
        }
        // The last two numbers are the first index and the index count: the first run covers
        // indices 0 to 5, the second 6 to 11. The clip rectangle starts at the second quad's left
        // edge and covers half its width.
        runs.push_back({nullptr, false, {}, 0, 6});
        runs.push_back({texture, true, {100, 0, 25, 50}, 6, 6});
    }
};

TEST_F(OverlayTest, SubmittedRunsAreCountedOnceAfterTheCameras)
{
    AddCamera("Main");
    AddMesh("Ball", {0, 0, 0}, eng::Material::Create("Unlit"));
    // The run carries a plain pointer to this texture, so the shared pointer has to live until the
    // frames below are done.
    auto texture = std::make_shared<eng::Texture2D>(2, 2);
    TwoQuads quads(texture.get());
    render.SubmitOverlay(quads.vertices, quads.indices, quads.runs);
    EXPECT_EQ(render.pendingOverlayRuns(), 2u);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().overlayDrawCalls, 2);
    EXPECT_EQ(render.stats().overlayTriangles, 4);
    EXPECT_EQ(render.stats().drawCalls, 3);  // the ball and two runs
    // An overlay is for one frame: the next one draws none unless submitted again.
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().overlayDrawCalls, 0);
    EXPECT_EQ(render.stats().drawCalls, 1);
}

TEST_F(OverlayTest, RunsPointingOutsideTheirDataAreDroppedWithOneWarning)
{
    eng::LogCapture log;
    TwoQuads quads(nullptr);
    // This run would need indices 10 to 15, but the list ends at 14 even after the three added
    // below.
    quads.runs.push_back({nullptr, false, {}, 10, 6});  // past the indices
    // These become indices 12 to 14. The run that uses them lies inside the index list, but 99
    // names none of the 8 vertices, so checking the range alone would not catch it.
    quads.indices.push_back(99);                        // past the vertices
    quads.indices.push_back(0);
    quads.indices.push_back(1);
    quads.runs.push_back({nullptr, false, {}, 12, 3});
    // The second frame repeats the same mistake, to show that the warning is not logged again
    // every frame.
    for (int frame = 0; frame < 2; ++frame) {
        render.SubmitOverlay(quads.vertices, quads.indices, quads.runs);
        // Four runs go in and two are left before any drawing, so the bad ones are dropped on
        // submission and do not take the good ones with them.
        EXPECT_EQ(render.pendingOverlayRuns(), 2u);
        render.RenderFrame(world);
        EXPECT_EQ(render.stats().overlayDrawCalls, 2);
    }
    EXPECT_EQ(log.Count("overlay runs"), 1u);
}

TEST(BackKeyTest, APressIsSeenInTheNextFrameOnly)
{
    // Clears any press left over from elsewhere, since the key's state is static.
    eng::BackKey::Reset();
    int heard = 0;
    const auto sub = eng::BackKey::OnPressed().Subscribe([&] { ++heard; });
    eng::BackKey::Press();
    eng::BackKey::Press();  // two presses between frames: one back action
    // Press only records the key. Listeners and pressedThisFrame() learn of it in BeginFrame, so
    // all code within one frame sees the same answer.
    EXPECT_FALSE(eng::BackKey::pressedThisFrame());
    eng::BackKey::BeginFrame();
    EXPECT_TRUE(eng::BackKey::pressedThisFrame());
    EXPECT_EQ(heard, 1);
    eng::BackKey::BeginFrame();
    EXPECT_FALSE(eng::BackKey::pressedThisFrame());
    EXPECT_EQ(heard, 1);
    // The handler refers to a local variable, so it has to be removed before this function
    // returns.
    eng::BackKey::OnPressed().Unsubscribe(sub);
}

TEST_F(OverlayTest, DebugPanelsAreKeptButNeverDrawnHeadless)
{
    int drawn = 0;
    // Panels may already be registered by other code, so the counts are compared with this number
    // and not with zero.
    const std::size_t before = eng::DebugGui::panelCount();
    const auto id = eng::DebugGui::AddPanel("Stats", [&] { ++drawn; });
    EXPECT_EQ(eng::DebugGui::panelCount(), before + 1);
    EXPECT_FALSE(eng::DebugGui::enabled());
    // Switched on so that drawn staying at 0 is due to the missing display and not to the switch.
    eng::DebugGui::SetEnabled(true);
    render.RenderFrame(world);
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(eng::DebugGui::capturesMouse());
    eng::DebugGui::SetEnabled(false);
    eng::DebugGui::RemovePanel(id);
    // Removing the same id twice must do nothing the second time; the count below would otherwise
    // fall under the starting number.
    eng::DebugGui::RemovePanel(id);
    EXPECT_EQ(eng::DebugGui::panelCount(), before);
}

}  // namespace
