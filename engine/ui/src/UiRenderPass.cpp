/*
 * Turns the UI draw list into overlay vertices, indices and runs, merging runs where the picture
 * stays the same. Submit measures the bounds of each run, joins it to an earlier batch of equal
 * state if nothing between them overlaps it, then writes the indices out batch by batch. Until
 * that last step a batch is only a chain of run numbers through m_nextInBatch, so joining copies
 * no indices.
 */
#include "eng/ui/UiRenderPass.h"

#include "eng/render/RenderSystem.h"
#include "eng/ui/UiMesh.h"
#include "eng/ui/UiSystem.h"

#include <glm/common.hpp>

#include <cstddef>
#include <limits>

namespace eng {

namespace {

// Marks the end of a batch's chain of runs.
constexpr std::uint32_t kNoRun = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kNoBatch = std::numeric_limits<std::size_t>::max();

// Drawn everywhere with the stencil untouched.
bool Plain(const UiStencil& stencil)
{
    return stencil == UiStencil{};
}

bool SameState(const UiMesh::Run& a, const UiMesh::Run& b)
{
    return a.texture == b.texture && a.clipped == b.clipped && (!a.clipped || a.clipRect == b.clipRect) &&
           a.stencil == b.stencil;
}

}  // namespace

UiRenderPass::UiRenderPass(UiSystem& ui, RenderSystem& render) : m_ui(ui), m_render(render) {}

void UiRenderPass::Submit()
{
    const UiMesh& mesh = m_ui.BuildDrawList();
    m_vertices.clear();
    for (const UiVertex& v : mesh.vertices()) {
        m_vertices.push_back({v.position, v.uv, v.color});
    }
    const std::vector<UiMesh::Run>& runs = mesh.runs();
    const std::vector<std::uint32_t>& indices = mesh.indices();
    m_batches.clear();
    m_nextInBatch.assign(runs.size(), kNoRun);
    for (std::uint32_t i = 0; i < runs.size(); ++i) {
        const UiMesh::Run& run = runs[i];
        if (run.indexCount == 0) {
            continue;
        }
        // Starts inside out, so the first vertex sets both corners.
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (std::uint32_t k = run.firstIndex; k < run.firstIndex + run.indexCount; ++k) {
            const glm::vec2 p = m_vertices[indices[k]].position;
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        // A pixel of margin: triangles that only share an edge count as touching.
        low -= glm::vec2(1.0f);
        high += glm::vec2(1.0f);
        const bool plain = Plain(run.stencil);
        // The latest batch of the same state this run can join: it moves
        // back over the batches after that one, so none of them may touch it.
        std::size_t into = kNoBatch;
        // Runs that use the stencil are never moved, and the walk below does not pass them,
        // because a push, its tests and its pop depend on their order.
        if (plain) {
            for (std::size_t b = m_batches.size(); b-- > 0;) {
                const Batch& batch = m_batches[b];
                // Say texture A covers x 0 to 10, B 50 to 60 and A again 20 to 30, all on one row.
                // The third run, widened to 19 to 31, misses B's 49 to 61, so it joins the first
                // batch and two draws remain.
                if (batch.plain && SameState(runs[batch.firstRun], run)) {
                    into = b;
                    break;
                }
                const bool touches = batch.low.x < high.x && low.x < batch.high.x && batch.low.y < high.y &&
                                     low.y < batch.high.y;
                if (!batch.plain || touches) {
                    break;
                }
            }
        }
        if (into == kNoBatch) {
            m_batches.push_back({i, i, low, high, plain});
            continue;
        }
        Batch& batch = m_batches[into];
        m_nextInBatch[batch.lastRun] = i;
        batch.lastRun = i;
        // The joined box may also cover empty space between its runs, which can only prevent later
        // joins, not allow a wrong one.
        batch.low = glm::min(batch.low, low);
        batch.high = glm::max(batch.high, high);
    }
    m_indices.clear();
    m_runs.clear();
    for (const Batch& batch : m_batches) {
        const UiMesh::Run& first = runs[batch.firstRun];
        const auto start = static_cast<std::uint32_t>(m_indices.size());
        // The chain runs in the order of joining, so overlapping runs within a batch still draw in
        // their original order.
        for (std::uint32_t i = batch.firstRun; i != kNoRun; i = m_nextInBatch[i]) {
            const auto from = indices.begin() + runs[i].firstIndex;
            m_indices.insert(m_indices.end(), from, from + runs[i].indexCount);
        }
        m_runs.push_back({first.texture, first.clipped, first.clipRect, start,
                          static_cast<std::uint32_t>(m_indices.size()) - start, first.stencil.op,
                          first.stencil.ref, first.stencil.colorWrite});
    }
    m_render.SubmitOverlay(m_vertices, m_indices, m_runs);
}

}  // namespace eng
