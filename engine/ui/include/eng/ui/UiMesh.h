#pragma once

#include "eng/render/Color.h"
#include "eng/render/Overlay.h"
#include "eng/render/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Texture;

struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

// How a run of UI triangles meets the stencil buffer (see OverlayStencilOp):
// shape masks nest by depth (ref).
struct UiStencil {
    OverlayStencilOp op = OverlayStencilOp::Test;
    std::uint8_t ref = 0;
    bool colorWrite = true;
    friend bool operator==(const UiStencil&, const UiStencil&) = default;
};

// Triangles of screen elements split into runs that share a texture, a
// clip rectangle and a stencil state (see OverlayStencilOp). Graphics fill one in their local space (canvas
// units around the pivot); UiSystem's draw list is one in screen pixels from the lower-left corner, where
// each run is one draw call. A null texture samples white. Storage is reused across Clear calls.
class UiMesh {
public:
    struct Run {
        const Texture* texture = nullptr;
        bool clipped = false;
        Rect clipRect;  // screen pixels; only meaningful when clipped
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        UiStencil stencil;
    };

    void Clear();
    // Later triangles use this texture and clip; starts a new run when they differ.
    void SetState(const Texture* texture, bool clipped = false, const Rect& clipRect = {});
    void SetTexture(const Texture* texture) { SetState(texture, m_clipped, m_clipRect); }
    // Corners in order lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d);
    // An axis-aligned rectangle with a uv rectangle (x, y, width, height).
    void AddRect(const Rect& rect, const Rect& uv, const Color& color);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    // Appends another mesh's triangles moved by the matrix (x, y of the
    // result), their alpha multiplied, under one clip and stencil state.
    void Append(const UiMesh& local, const glm::mat4& toWorld, float alpha, bool clipped,
                const Rect& clipRect, const UiStencil& stencil = {});
    // Removes a run (its triangles stay in the lists, drawn by no run).
    void DropRun(std::size_t run) { m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(run)); }

    const std::vector<UiVertex>& vertices() const { return m_vertices; }
    std::vector<UiVertex>& vertices() { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<Run>& runs() const { return m_runs; }
    const Texture* texture() const { return m_texture; }

    // Sum of the triangle areas (positions), for tests of fill geometry.
    float Area() const;

private:
    Run& CurrentRun();

    std::vector<UiVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<Run> m_runs;
    const Texture* m_texture = nullptr;
    bool m_clipped = false;
    Rect m_clipRect;
    UiStencil m_stencil;
};

}  // namespace eng
