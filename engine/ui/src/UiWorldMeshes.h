#pragma once

#include "eng/render/Bounds.h"
#include "eng/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {

class DrawList;
class Material;
class Mesh;
class Texture;
class UiMesh;

// A UiMesh turned into world meshes, one per run (texture and clip), for a
// renderer to add to a camera's draw list. Positions stay in the local
// space the UiMesh was built in (its plane, z = 0); clipped runs discard
// what lies outside their clip rectangle in that space. Storage is reused,
// and unchanged content is not uploaded again. Main thread only.
class UiWorldMeshes {
public:
    UiWorldMeshes() = default;
    // A copy starts empty: meshes are never shared between renderers.
    UiWorldMeshes(const UiWorldMeshes&) {}
    UiWorldMeshes& operator=(const UiWorldMeshes&) = delete;

    void Build(const UiMesh& mesh);
    void Clear();
    // One draw per run, in run order, each under the material (null: Material()).
    void Submit(DrawList& list, const glm::mat4& model, const Material* material) const;

    std::size_t runCount() const { return m_runCount; }
    const Mesh& runMesh(std::size_t run) const { return *m_runs[run].mesh; }
    const Texture* runTexture(std::size_t run) const { return m_runs[run].texture; }
    // Local bounds of every run; empty with nothing to draw.
    const Bounds& localBounds() const { return m_bounds; }

    // The shared material of the "UI/World" shader: alpha blended, depth
    // tested without depth writes, both sides, transparent queue, texture
    // times vertex colour, "_ClipRect" (x min, y min, x max, y max, local
    // units) cutting away what lies outside.
    static const std::shared_ptr<Material>& DefaultMaterial();

private:
    struct Run {
        std::shared_ptr<Mesh> mesh;
        const Texture* texture = nullptr;
        bool clipped = false;
        MaterialPropertyBlock clip;
    };
    std::vector<Run> m_runs;
    std::size_t m_runCount = 0;
    Bounds m_bounds;
};

}  // namespace eng
