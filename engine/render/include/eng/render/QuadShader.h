#pragma once

#include "eng/render/Shader.h"

#include <memory>

namespace eng {

// Shaders for flat textured quads (and other simple meshes) that need only
// their own fragment stage. The shared vertex stage places the mesh with the
// engine's instanced layout and hands the fragment stage
//   in vec2 v_UV;      the mesh's UV scaled and offset by "_MainTex_ST"
//   in vec4 v_Color;   the vertex colour times the draw's "_Color"
//   in vec2 v_Local;   the vertex's own x and y
//   in float v_Height; the mesh's own v (0 at a quad's bottom, 1 at its top)
// of which a fragment stage declares the ones it reads.
class QuadShader {
public:
    static const char* VertexSource();
    // Registers the shader of desc with the shared vertex stage (any vertex
    // source in desc is replaced) and "_MainTex_ST" declared as (1, 1, 0, 0)
    // when desc does not declare it.
    static std::shared_ptr<Shader> Create(ShaderDesc desc);
};

}  // namespace eng
