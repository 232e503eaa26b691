#pragma once

#include "eng/render/Shader.h"

#include <vector>

namespace eng {

// The sources and render state of the shaders every build has.
class BuiltinShaders {
public:
    static std::vector<ShaderDesc> All();
    // The vertex shader the mesh shaders share (exposed for custom shaders).
    static const char* MeshVertexSource();
};

}  // namespace eng
