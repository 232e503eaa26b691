/*
 * Turns a UiMesh into one render mesh per non-empty run and submits each with its own clip and
 * texture. Build keeps its meshes from call to call and rewrites one only when its content
 * differs, so an unchanged canvas costs comparisons but no mesh update. Submit draws what the last
 * Build left and looks only at the first m_runCount entries, so Clear hides everything while the
 * meshes stay for reuse.
 */
#include "UiWorldMeshes.h"

#include "eng/render/DrawList.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/QuadShader.h"
#include "eng/render/Shader.h"
#include "eng/ui/UiMesh.h"

#include <algorithm>

namespace eng {

namespace {

// _ClipRect holds the lowest x and y, then the highest x and y, not a size. A fragment exactly on
// an edge is kept.
const char* kWorldUiFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
in vec2 v_Local;
uniform sampler2D _MainTex;
uniform vec4 _ClipRect;
out vec4 o_Color;
void main() {
    if (v_Local.x < _ClipRect.x || v_Local.y < _ClipRect.y || v_Local.x > _ClipRect.z || v_Local.y > _ClipRect.w) {
        discard;
    }
    o_Color = texture(_MainTex, v_UV) * v_Color;
}
)";

// Stands for a side without a limit: far beyond any usual position, yet still finite as a float.
constexpr float kNoClip = 1.0e30f;

template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool SameColors(const std::vector<Color>& a, const std::vector<Color>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) {
            return false;
        }
    }
    return true;
}

// A run's mesh starts with room for this many glyphs, so that a short
// label or counter never grows its lists as its text changes.
constexpr std::size_t kGlyphsPerRun = 32;

// Per-run scratch lists copied into a mesh's lists when they differ (a copy,
// not a swap, so that each mesh keeps the room it has).
struct Scratch {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
};

// One set for the whole program, reserved on first use for 32 glyphs: 128 vertices and 192
// indices. Because it is shared, two Build calls must not overlap, on one thread or several.
Scratch& TheScratch()
{
    static Scratch scratch = [] {
        Scratch made;
        made.positions.reserve(kGlyphsPerRun * 4);
        made.uv.reserve(kGlyphsPerRun * 4);
        made.colors.reserve(kGlyphsPerRun * 4);
        made.triangles.reserve(kGlyphsPerRun * 6);
        return made;
    }();
    return scratch;
}

}  // namespace

// Made once and shared, so a change to this material shows in everything that is submitted without
// a material of its own.
const std::shared_ptr<Material>& UiWorldMeshes::DefaultMaterial()
{
    static const std::shared_ptr<Material> material = [] {
        // Made here on first use: not finding it is no fault.
        std::shared_ptr<Shader> shader = Shader::Exists("UI/World") ? Shader::Find("UI/World") : nullptr;
        if (shader == nullptr) {
            ShaderDesc d;
            d.name = "UI/World";
            d.fragmentSource = kWorldUiFragment;
            d.blend = BlendMode::Alpha;
            // Writing depth would let the see-through parts of a glyph's quad hide what is drawn
            // behind them later. The depth test stays on, so that nearer solid objects still cover
            // the UI.
            d.zWrite = false;
            d.zTest = true;
            d.cull = CullMode::Off;
            d.renderQueue = RenderQueue::kTransparent;
            d.properties = {
                {"_Color", ShaderPropertyType::Color, glm::vec4(1.0f)},
                {"_MainTex", ShaderPropertyType::Texture, glm::vec4(0.0f)},
                {"_MainTex_ST", ShaderPropertyType::Vector, {1, 1, 0, 0}},
                {"_ClipRect", ShaderPropertyType::Vector, {-kNoClip, -kNoClip, kNoClip, kNoClip}}};
            shader = QuadShader::Create(std::move(d));
        }
        return std::make_shared<Material>(shader, "UI World Default");
    }();
    return material;
}

void UiWorldMeshes::Clear()
{
    m_runCount = 0;
    m_bounds = {};
}

void UiWorldMeshes::Build(const UiMesh& mesh)
{
    Scratch& s = TheScratch();
    m_runCount = 0;
    m_bounds = {};
    for (const UiMesh::Run& run : mesh.runs()) {
        if (run.indexCount == 0) {
            continue;
        }
        // The pool grows only when every kept entry is already in use by this build. Otherwise an
        // old entry is taken over along with its mesh.
        if (m_runCount == m_runs.size()) {
            m_runs.push_back({std::make_shared<Mesh>("UI run"), nullptr, false, {}});
            Mesh& fresh = *m_runs.back().mesh;
            fresh.EditVertices().reserve(kGlyphsPerRun * 4);
            fresh.EditUv().reserve(kGlyphsPerRun * 4);
            fresh.EditColors().reserve(kGlyphsPerRun * 4);
            fresh.EditTriangles().reserve(kGlyphsPerRun * 6);
        }
        Run& mine = m_runs[m_runCount++];
        mine.texture = run.texture;
        mine.clipped = run.clipped;
        // An unclipped run leaves the old value in clip, which does no harm because Submit passes
        // clip on only when clipped is set.
        if (run.clipped) {
            const Rect& r = run.clipRect;
            mine.clip.SetVector("_ClipRect", {r.x, r.y, r.xMax(), r.yMax()});
        }

        // The run's vertices, renumbered from 0 in first-use order.
        s.positions.clear();
        s.uv.clear();
        s.colors.clear();
        s.triangles.clear();
        // The whole span from lowest to highest is copied in mesh order and the indices shift down
        // by lowest: with vertices 8 to 11, index 10 becomes 2. A vertex inside the span that the
        // run does not use is copied as well. Empty runs were skipped above, so lowest never
        // exceeds highest.
        std::uint32_t lowest = ~0u;
        std::uint32_t highest = 0;
        for (std::uint32_t i = 0; i < run.indexCount; ++i) {
            const std::uint32_t v = mesh.indices()[run.firstIndex + i];
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        for (std::uint32_t v = lowest; v <= highest; ++v) {
            const UiVertex& u = mesh.vertices()[v];
            s.positions.emplace_back(u.position, 0.0f);
            s.uv.push_back(u.uv);
            s.colors.push_back(u.color);
        }
        for (std::uint32_t i = 0; i < run.indexCount; ++i) {
            s.triangles.push_back(mesh.indices()[run.firstIndex + i] - lowest);
        }
        Mesh& m = *mine.mesh;
        if (!Same(s.positions, m.vertices()) || !Same(s.uv, m.uv()) || !SameColors(s.colors, m.colors()) ||
            !Same(s.triangles, m.triangles())) {
            m.EditVertices().assign(s.positions.begin(), s.positions.end());
            m.EditUv().assign(s.uv.begin(), s.uv.end());
            m.EditColors().assign(s.colors.begin(), s.colors.end());
            m.EditTriangles().assign(s.triangles.begin(), s.triangles.end());
            // No normals are supplied here, so any that the mesh holds are removed and cannot
            // disagree with the new vertex count.
            m.EditNormals().clear();
            m.Apply();
        }
        // Outside the test above, because the bounds were reset and an unchanged mesh has to count
        // towards them too.
        m_bounds.Encapsulate(m.bounds());
    }
}

void UiWorldMeshes::Submit(DrawList& list, const glm::mat4& model, const Material* material) const
{
    const Material& mat = material != nullptr ? *material : *DefaultMaterial();
    // One instance record serves all runs, since they share the model matrix and material. What
    // differs, the clip and texture, is passed with each draw.
    const InstanceData instance = DrawList::MakeInstance(model, mat, nullptr);
    for (std::size_t i = 0; i < m_runCount; ++i) {
        const Run& run = m_runs[i];
        list.AddInstances(*run.mesh, mat, &instance, 1, run.clipped ? &run.clip : nullptr, run.texture);
    }
}

}  // namespace eng
