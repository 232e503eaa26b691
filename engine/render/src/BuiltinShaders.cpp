/*
 * Holds the GLSL sources of the built-in shaders and pairs them with render state and default
 * property values. Mesh shaders share one vertex source and differ in fragment source, blending,
 * culling and queue. Image effects use a second vertex source that ignores the camera. All()
 * builds the descriptions through Make, and the property names listed there have to match the
 * uniforms or per-instance attributes that the sources read, or a value set on a material has no
 * effect.
 */
#include "BuiltinShaders.h"

namespace eng {

namespace {

// One vertex stage feeds both the unlit and the lit fragments; outputs that a fragment source does
// not read are allowed to go unused. Normals go through the inverse transpose of the model matrix
// so they stay at right angles to the surface under uneven scale. Texture coordinates are scaled
// first and then offset: with "_MainTex_ST" (0.5, 1, 0.5, 0), u from 0 to 1 becomes 0.5 to 1, the
// right half of the texture.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_Model;
layout(location = 8) in vec4 a_InstColor;
layout(location = 9) in vec4 a_InstLightColor;
layout(location = 10) in vec4 a_InstShadowColor;
layout(location = 11) in vec4 a_InstTexST;
uniform mat4 u_ViewProj;
uniform mat4 u_LightViewProj;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Normal;
out vec4 v_LightColor;
out vec4 v_ShadowColor;
out vec4 v_ShadowPos;
void main() {
    vec4 world = a_Model * vec4(a_Position, 1.0);
    gl_Position = u_ViewProj * world;
    v_UV = a_UV * a_InstTexST.xy + a_InstTexST.zw;
    v_Color = a_Color * a_InstColor;
    v_Normal = transpose(inverse(mat3(a_Model))) * a_Normal;
    v_LightColor = a_InstLightColor;
    v_ShadowColor = a_InstShadowColor;
    v_ShadowPos = u_LightViewProj * world;
}
)";

// Alpha is multiplied along with the colour, so the texture, the vertex colour and the instance
// colour can each fade the result when blending is on.
const char* kUnlitFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_UV) * v_Color;
}
)";

// Soft two-tone shading: the colour goes from "_ShadowColor" (plus ambient)
// on the side away from the light to "_LightColor" times the light on the
// side facing it, with a wide smooth edge; shadows darken towards the
// shadow side by the light's shadow strength.
const char* kLitFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Normal;
in vec4 v_LightColor;
in vec4 v_ShadowColor;
in vec4 v_ShadowPos;
uniform sampler2D _MainTex;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform int u_ShadowsOn;
uniform float u_ShadowStrength;
uniform sampler2D u_ShadowMap;
out vec4 o_Color;
float Lit() {
    if (u_ShadowsOn == 0) {
        return 1.0;
    }
    vec3 p = v_ShadowPos.xyz / v_ShadowPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) {
        return 1.0;
    }
    vec2 texel = 1.0 / vec2(textureSize(u_ShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            float d = texture(u_ShadowMap, p.xy + vec2(x, y) * texel).r;
            lit += p.z - 0.002 > d ? 0.0 : 1.0;
        }
    }
    return mix(1.0, lit / 9.0, u_ShadowStrength);
}
void main() {
    vec4 base = texture(_MainTex, v_UV) * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    float shade = smoothstep(-0.3, 0.7, dot(n, u_LightDir)) * Lit();
    vec3 dark = v_ShadowColor.rgb + u_Ambient;
    vec3 light = v_LightColor.rgb * u_LightColor;
    o_Color = vec4(base.rgb * mix(dark, light, shade), base.a);
}
)";

// No colour is written; the depth that rasterising leaves behind is the whole result.
const char* kShadowFragment = R"(#version 330 core
void main() {
}
)";

// Doubling the position makes a quad from -0.5 to 0.5 cover clip space from -1 to 1, the whole
// target. The attribute locations are those of the mesh source, so the same vertex layout serves
// both.
const char* kBlitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
out vec2 v_UV;
void main() {
    gl_Position = vec4(a_Position.xy * 2.0, 0.0, 1.0);
    v_UV = a_UV;
}
)";

// A plain copy. When source and target differ in size, the source texture's own filter decides how
// pixels are mixed.
const char* kBlitFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_UV);
}
)";

// Four taps at (-o,-o), (-o,o), (o,o), (o,-o) source pixels, o = _Offsets.x.
const char* kBlurTapFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Offsets;
out vec4 o_Color;
void main() {
    vec2 o = _MainTex_TexelSize.xy * _Offsets.x;
    o_Color = 0.25 * (texture(_MainTex, v_UV + vec2(-o.x, -o.y)) + texture(_MainTex, v_UV + vec2(-o.x, o.y)) +
                      texture(_MainTex, v_UV + vec2(o.x, o.y)) + texture(_MainTex, v_UV + vec2(o.x, -o.y)));
}
)";

// The current picture blended towards the previous frame by _Force (0..1),
// never more than 90% so the picture keeps moving.
const char* kMotionBlurFragment = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform sampler2D _PrevFrame;
uniform float _Force;
out vec4 o_Color;
void main() {
    vec4 current = texture(_MainTex, v_UV);
    vec4 previous = texture(_PrevFrame, v_UV);
    o_Color = mix(current, previous, clamp(_Force, 0.0, 1.0) * 0.9);
}
)";

ShaderPropertyDecl Col(const char* name, glm::vec4 v)
{
    return {name, ShaderPropertyType::Color, v};
}
ShaderPropertyDecl Tex(const char* name)
{
    return {name, ShaderPropertyType::Texture, glm::vec4(0.0f)};
}
// The number sits in x of the default vector; the rest is zero.
ShaderPropertyDecl Flt(const char* name, float v)
{
    return {name, ShaderPropertyType::Float, {v, 0, 0, 0}};
}
ShaderPropertyDecl Vec(const char* name, glm::vec4 v)
{
    return {name, ShaderPropertyType::Vector, v};
}

// Depth testing is not a parameter and stays on, the ShaderDesc default. The image effects in
// All() turn it off afterwards.
ShaderDesc Make(const char* name, const char* vs, const char* fs, BlendMode blend, bool zWrite, CullMode cull,
                int queue, std::vector<ShaderPropertyDecl> props)
{
    ShaderDesc d;
    d.name = name;
    d.vertexSource = vs;
    d.fragmentSource = fs;
    d.blend = blend;
    d.zWrite = zWrite;
    d.cull = cull;
    d.renderQueue = queue;
    d.properties = std::move(props);
    return d;
}

}  // namespace

// Points to a string literal, so it stays valid for the whole process. A fragment source linked
// with it must use its v_ names and types.
const char* BuiltinShaders::MeshVertexSource()
{
    return kMeshVertex;
}

// Every call builds a new list. Names have to differ, since shaders are found by name.
std::vector<ShaderDesc> BuiltinShaders::All()
{
    const glm::vec4 white(1.0f);
    // Scale 1 and offset 0, which leaves texture coordinates as they are.
    const glm::vec4 st(1, 1, 0, 0);
    std::vector<ShaderDesc> all;
    all.push_back(Make("Unlit", kMeshVertex, kUnlitFragment, BlendMode::Opaque, true, CullMode::Back,
                       RenderQueue::kGeometry,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st)}));
    // The light edge runs from a normal-to-light dot product of -0.3 to 0.7, so a surface at 0.2
    // is shaded halfway between the two colours. Shadows average nine depth samples: with 3 of 9
    // lit and strength 0.5, the shade is multiplied by about 0.67. Points outside the shadow map
    // count as lit.
    all.push_back(Make("Lit", kMeshVertex, kLitFragment, BlendMode::Opaque, true, CullMode::Back,
                       RenderQueue::kGeometry,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st),
                        Col("_LightColor", white), Col("_ShadowColor", {0.45f, 0.45f, 0.52f, 1.0f})}));
    // The same sources and properties as "Lit". Shading touches only the colour, so the base alpha
    // reaches the blend unchanged.
    all.push_back(Make("Lit/Transparent", kMeshVertex, kLitFragment, BlendMode::Alpha, false, CullMode::Back,
                       RenderQueue::kTransparent,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st),
                        Col("_LightColor", white), Col("_ShadowColor", {0.45f, 0.45f, 0.52f, 1.0f})}));
    // Without depth writes a surface does not hide what is drawn after it, so the result depends
    // on the back-to-front order of this queue. Both sides are drawn.
    all.push_back(Make("Unlit/Transparent", kMeshVertex, kUnlitFragment, BlendMode::Alpha, false,
                       CullMode::Off, RenderQueue::kTransparent,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st)}));
    // With culling off, a sprite still shows when a mirroring matrix reverses its winding.
    all.push_back(Make("Sprite", kMeshVertex, kUnlitFragment, BlendMode::Alpha, false, CullMode::Off,
                       RenderQueue::kTransparent,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st)}));
    all.push_back(Make("Particles", kMeshVertex, kUnlitFragment, BlendMode::Alpha, false, CullMode::Off,
                       RenderQueue::kTransparent,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st)}));
    // Differs from "Particles" only in the blend mode.
    all.push_back(Make("Particles/Additive", kMeshVertex, kUnlitFragment, BlendMode::Additive, false,
                       CullMode::Off, RenderQueue::kTransparent,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st)}));
    all.push_back(Make("Line", kMeshVertex, kUnlitFragment, BlendMode::Alpha, false, CullMode::Off,
                       RenderQueue::kTransparent,
                       {Col("_Color", white), Tex("_MainTex"), Vec("_MainTex_ST", st)}));
    // Casters are drawn from both sides, so a single-sided mesh leaves depth whichever way it
    // faces the light. It has no properties because its fragment stage reads nothing.
    all.push_back(Make("Hidden/Shadow", kMeshVertex, kShadowFragment, BlendMode::Opaque, true, CullMode::Off,
                       RenderQueue::kGeometry, {}));
    ShaderDesc blit = Make("Hidden/Blit", kBlitVertex, kBlitFragment, BlendMode::Opaque, false, CullMode::Off,
                           RenderQueue::kOverlay, {Tex("_MainTex")});
    // The quad lies at a fixed depth, so a depth test could reject it against whatever the
    // target's depth buffer holds.
    blit.zTest = false;
    all.push_back(blit);
    // Only x of "_Offsets" is read, for both directions. "_MainTex_TexelSize" is used by the
    // source but is not a listed property, so it has no default here.
    ShaderDesc blur =
        Make("Hidden/BlurTap", kBlitVertex, kBlurTapFragment, BlendMode::Opaque, false, CullMode::Off,
             RenderQueue::kOverlay, {Tex("_MainTex"), Vec("_Offsets", {1, 1, 0, 0})});
    blur.zTest = false;
    all.push_back(blur);
    // "_Force" 0 shows the current picture alone, 0.5 mixes in 45% of the previous frame and 1 or
    // more gives 90%.
    ShaderDesc motion =
        Make("Hidden/MotionBlur", kBlitVertex, kMotionBlurFragment, BlendMode::Opaque, false, CullMode::Off,
             RenderQueue::kOverlay, {Tex("_MainTex"), Tex("_PrevFrame"), Flt("_Force", 0.0f)});
    motion.zTest = false;
    all.push_back(motion);
    return all;
}

}  // namespace eng
