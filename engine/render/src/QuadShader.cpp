/*
 * Gives shaders a common vertex stage for instanced drawing, while the rest of the description
 * stays the caller's. Create replaces whatever vertex source it was handed and makes sure that
 * "_MainTex_ST" is declared.
 */
#include "eng/render/QuadShader.h"

#include <algorithm>

namespace eng {

const char* QuadShader::VertexSource()
{
    // A mat4 attribute takes up four locations, so a_Model fills 4 to 7 and the instance colour
    // follows at 8.
    return R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_InstColor;
layout(location = 11) in vec4 a_InstTexST;
uniform mat4 u_ViewProj;
out vec2 v_UV;
out vec4 v_Color;
out vec2 v_Local;
out float v_Height;
void main() {
    gl_Position = u_ViewProj * (a_Model * vec4(a_Position, 1.0));
    v_UV = a_UV * a_InstTexST.xy + a_InstTexST.zw;
    v_Color = a_Color * a_InstColor;
    v_Local = a_Position.xy;
    v_Height = a_UV.y;
}
)";
}

std::shared_ptr<Shader> QuadShader::Create(ShaderDesc desc)
{
    desc.vertexSource = VertexSource();
    const bool hasST = std::any_of(desc.properties.begin(), desc.properties.end(),
                                   [](const ShaderPropertyDecl& p) { return p.name == "_MainTex_ST"; });
    if (!hasST) {
        // The default scales by 1 and shifts by 0, which leaves texture coordinates unchanged.
        desc.properties.push_back(
            {"_MainTex_ST", ShaderPropertyType::Vector, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)});
    }
    return Shader::Create(std::move(desc));
}

}  // namespace eng
