/*
 * Draws batches with OpenGL 3.3 and keeps GPU copies of shaders, meshes and textures, made on
 * first use and looked up by resource id. A changed version number makes a mesh or texture upload
 * again, and BeginFrame deletes the copies of released ones. Initialise must succeed first; then
 * SetTarget and SetView prepare what Draw uses, while shadow casters go between BeginShadows and
 * EndShadows. One instance buffer serves each mesh draw. GL state persists between calls, so each
 * pass sets what it needs, and the overlay puts back what it changed for the passes after it.
 */
#include "GlBackend.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderSettings.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Shader.h"
#include "eng/render/Texture2D.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace eng {

namespace {

// Position 3, normal 3, UV 2 and colour 4. The attribute offsets and the copying loop in GetMesh
// both rely on this layout.
constexpr int kFloatsPerVertex = 12;

// Positions arrive in screen pixels and the projection alone maps them. The attribute locations 0
// to 2 must match those set in PrepareOverlay.
const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_Projection;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    gl_Position = u_Projection * vec4(a_Position, 0.0, 1.0);
    v_UV = a_UV;
    v_Color = a_Color;
}
)";

// The clip compares the texture's alpha alone, before the vertex colour. With a limit of -1 no
// texel is dropped, as alpha is at least 0; a small positive limit cuts out empty texels when a
// mask shape is drawn.
const char* kOverlayFragment = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D u_Texture;
uniform float u_AlphaClip;
out vec4 o_Color;
void main() {
    vec4 texel = texture(u_Texture, v_UV);
    if (texel.a <= u_AlphaClip) {
        discard;
    }
    o_Color = texel * v_Color;
}
)";

// Returns 0 after logging when the stage does not compile, with the shader object already deleted.
// Otherwise the caller owns the result and must delete it.
GLuint Compile(GLenum type, const std::string& source, const std::string& shaderName)
{
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        GLsizei len = 0;
        glGetShaderInfoLog(s, sizeof(log), &len, log);
        LogError("render", Str("shader '", shaderName, "' ", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                               " stage does not compile: ", std::string(log, static_cast<std::size_t>(len))));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

int PropertyIdForUniform(std::string name)
{
    // GL reports an array uniform as "name[0]"; cutting at the bracket gives the plain name that
    // materials use.
    auto bracket = name.find('[');
    if (bracket != std::string::npos) {
        name.resize(bracket);
    }
    return Shader::PropertyToID(name);
}

}  // namespace

GlBackend::GlBackend() = default;

// Deletes GL objects, so the context must still exist and be current.
GlBackend::~GlBackend()
{
    for (auto& [id, p] : m_programs) {
        // A shader that failed to build keeps an entry with id 0, which has nothing to delete.
        if (p.id != 0) {
            glDeleteProgram(p.id);
        }
    }
    for (auto& [id, m] : m_meshes) {
        FreeMesh(m);
    }
    for (auto& [id, t] : m_textures) {
        FreeTexture(t);
    }
    if (m_instanceVbo != 0) {
        glDeleteBuffers(1, &m_instanceVbo);
    }
    if (m_shadowFbo != 0) {
        glDeleteFramebuffers(1, &m_shadowFbo);
        glDeleteTextures(1, &m_shadowDepth);
    }
    if (m_overlayVao != 0) {
        glDeleteVertexArrays(1, &m_overlayVao);
        glDeleteBuffers(1, &m_overlayVbo);
        glDeleteBuffers(1, &m_overlayIbo);
    }
    if (m_overlayProgram != 0) {
        glDeleteProgram(m_overlayProgram);
    }
}

bool GlBackend::Initialise()
{
    int version = epoxy_gl_version();
    // The version comes as major times 10 plus minor, so 3.3 is 33.
    if (version < 33) {
        LogError("render", Str("OpenGL 3.3 is needed; the context offers ", version / 10, ".", version % 10));
        return false;
    }
    // Must exist before the first GetMesh, because the vertex array of each mesh records this
    // buffer's name.
    glGenBuffers(1, &m_instanceVbo);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Left on for good: glClear ignores the viewport and only the scissor keeps a camera's clear
    // inside its rectangle.
    glEnable(GL_SCISSOR_TEST);
    // Pixel rows are stored without padding, in uploads and in ReadPixels alike.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_shadowId = Shader::PropertyToID("u_ShadowMap");
    LogInfo("render", Str("OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                          reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    return true;
}

void GlBackend::FreeMesh(MeshGpu& m)
{
    // GL ignores the name 0 here, so an entry whose objects were never made is harmless. The reset
    // makes vao 0, which GetMesh takes as a sign to build it again.
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = MeshGpu{};
}

void GlBackend::FreeTexture(TextureGpu& t)
{
    if (t.fbo != 0) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.depth != 0) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    if (t.texture != 0) {
        glDeleteTextures(1, &t.texture);
    }
    // Clearing the names prevents a second delete and makes GetTexture create the texture anew.
    t = TextureGpu{};
}

void GlBackend::BeginFrame(int screenWidth, int screenHeight)
{
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    // GPU copies of released resources are deleted at this one point, before the frame draws, and
    // not at the moment of release.
    GpuResources::TakeReleases(m_releases);
    for (const GpuRelease& r : m_releases) {
        if (r.kind == GpuKind::Mesh) {
            auto it = m_meshes.find(r.id);
            // A resource that was never drawn has no copy here, so its release is passed over.
            if (it != m_meshes.end()) {
                FreeMesh(it->second);
                m_meshes.erase(it);
            }
        } else {
            auto it = m_textures.find(r.id);
            if (it != m_textures.end()) {
                FreeTexture(it->second);
                m_textures.erase(it);
            }
        }
    }
}

void GlBackend::EndFrame()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Builds a program on first use and keeps it for the backend's lifetime. Failures are kept too:
// the entry stays with ok false, so a broken shader is logged once and callers must test ok before
// drawing.
GlBackend::Program& GlBackend::GetProgram(const Shader& shader)
{
    auto it = m_programs.find(shader.resourceId());
    if (it != m_programs.end()) {
        return it->second;
    }
    Program& p = m_programs[shader.resourceId()];
    GLuint vs = Compile(GL_VERTEX_SHADER, shader.desc().vertexSource, shader.name());
    GLuint fs = Compile(GL_FRAGMENT_SHADER, shader.desc().fragmentSource, shader.name());
    if (vs == 0 || fs == 0) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        if (fs != 0) {
            glDeleteShader(fs);
        }
        return p;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // The linked program no longer needs the stage objects; GL frees each once it is no longer
    // attached.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        GLsizei len = 0;
        glGetProgramInfoLog(prog, sizeof(log), &len, log);
        LogError("render", Str("shader '", shader.name(),
                               "' does not link: ", std::string(log, static_cast<std::size_t>(len))));
        glDeleteProgram(prog);
        return p;
    }
    p.id = prog;
    p.ok = true;
    // glUniform1i below acts on the program in use, so this one must be current while its samplers
    // get their units.
    glUseProgram(prog);
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    // The uniforms the renderer sets itself, each with its location's slot.
    struct BuiltInUniform {
        std::string_view name;
        // A pointer to the member that stores the location, so a new built-in uniform needs a
        // field and a table row but no further branch.
        int Program::*slot;
    };
    static constexpr BuiltInUniform kBuiltInUniforms[] = {
        {"u_ViewProj", &Program::viewProj},
        {"u_View", &Program::view},
        {"u_LightDir", &Program::lightDir},
        {"u_LightColor", &Program::lightColor},
        {"u_Ambient", &Program::ambient},
        {"u_ShadowsOn", &Program::shadowsOn},
        {"u_LightViewProj", &Program::lightViewProj},
        {"u_ShadowStrength", &Program::shadowStrength},
        {"u_Time", &Program::time},
    };
    // Texture units are handed out once, in the order GL lists the samplers, and stay fixed. If
    // u_ShadowMap comes first and _MainTex second, they get units 0 and 1.
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
        std::string n(name, static_cast<std::size_t>(len));
        GLint loc = glGetUniformLocation(prog, n.c_str());
        // Uniforms inside uniform blocks have no location and cannot be set one by one.
        if (loc < 0) {
            continue;
        }
        const auto* builtIn = std::find_if(std::begin(kBuiltInUniforms), std::end(kBuiltInUniforms),
                                           [&n](const BuiltInUniform& u) { return u.name == n; });
        if (builtIn != std::end(kBuiltInUniforms)) {
            p.*(builtIn->slot) = loc;
        } else if (n == "u_ShadowMap") {
            // Kept out of p.uniforms, since no material supplies this texture; Draw binds the
            // shadow depth to its unit.
            p.shadowMap = loc;
            p.shadowUnit = unit;
            glUniform1i(loc, unit++);
        } else {
            // A unit of -1 marks a plain value; SetUniforms tells textures from values by this.
            Uniform u{PropertyIdForUniform(n), loc, type, -1};
            if (type == GL_SAMPLER_2D) {
                u.unit = unit;
                glUniform1i(loc, unit++);
            }
            p.uniforms.push_back(u);
        }
    }
    return p;
}

// Returns the GPU copy of a mesh, uploading it when new or when its version has moved on. An
// upload sends the whole mesh again and leaves its vertex array bound.
GlBackend::MeshGpu* GlBackend::GetMesh(const Mesh& mesh)
{
    MeshGpu& m = m_meshes[mesh.resourceId()];
    if (m.vao != 0 && m.version == mesh.version()) {
        return &m;
    }
    // The layout is recorded once per mesh. Later versions refill the same buffers, so the
    // recorded attributes stay valid.
    if (m.vao == 0) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // A vertex takes 48 bytes, with the normal at byte 12, the UV at 24 and the colour at 32.
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        // glVertexAttribPointer records the buffer bound at the time of the call. Switching here
        // makes the attributes from 4 on read per-instance data instead of the mesh's vertices.
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        const GLsizei istride = sizeof(InstanceData);
        // A mat4 attribute fills four locations, 4 to 7, one for each column of 16 bytes.
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(
                4 + c, 4, GL_FLOAT, GL_FALSE, istride,
                reinterpret_cast<void*>(offsetof(InstanceData, model) + c * 4 * sizeof(float)));
            // Divisor 1 steps the attribute once per instance; with the default of 0 it would step
            // for each vertex.
            glVertexAttribDivisor(4 + c, 1);
        }
        const std::size_t offsets[4] = {offsetof(InstanceData, color), offsetof(InstanceData, lightColor),
                                        offsetof(InstanceData, shadowColor), offsetof(InstanceData, texST)};
        for (GLuint k = 0; k < 4; ++k) {
            glEnableVertexAttribArray(8 + k);
            glVertexAttribPointer(8 + k, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(offsets[k]));
            glVertexAttribDivisor(8 + k, 1);
        }
        // The element buffer binding belongs to the vertex array, so binding m.vao later brings
        // the indices with it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    }
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    // One array, kept between uploads, serves all meshes, so its memory is reused.
    m_scratch.resize(v.size() * kFloatsPerVertex);
    for (std::size_t i = 0; i < v.size(); ++i) {
        float* d = &m_scratch[i * kFloatsPerVertex];
        // An empty stream gets a default: a normal towards -z, UV (0, 0), white. A stream that is
        // not empty is read at each vertex index and so needs an entry for each vertex.
        glm::vec3 nn = n.empty() ? glm::vec3(0, 0, -1) : n[i];
        glm::vec2 tt = uv.empty() ? glm::vec2(0) : uv[i];
        Color cc = col.empty() ? Color::White() : col[i];
        d[0] = v[i].x;
        d[1] = v[i].y;
        d[2] = v[i].z;
        d[3] = nn.x;
        d[4] = nn.y;
        d[5] = nn.z;
        d[6] = tt.x;
        d[7] = tt.y;
        d[8] = cc.r;
        d[9] = cc.g;
        d[10] = cc.b;
        d[11] = cc.a;
    }
    // Bound before the index upload below, which writes to whichever element buffer the current
    // vertex array holds.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(float)), m_scratch.data(),
                 GL_DYNAMIC_DRAW);
    const auto& tris = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(std::uint32_t)),
                 tris.data(), GL_DYNAMIC_DRAW);
    m.indexCount = static_cast<int>(tris.size());
    m.version = mesh.version();
    return &m;
}

// Returns the GPU copy of a texture, creating or refilling it when the version differs. A
// Texture2D refills its existing GL texture, while a render texture is built anew together with
// its framebuffer.
GlBackend::TextureGpu* GlBackend::GetTexture(const Texture& texture)
{
    TextureGpu& t = m_textures[texture.resourceId()];
    const auto* rt = dynamic_cast<const RenderTexture*>(&texture);
    if (t.texture != 0 && t.version == texture.version()) {
        return &t;
    }
    if (rt != nullptr && t.texture != 0) {
        FreeTexture(t);  // resized or released: a new target
    }
    if (t.texture == 0) {
        glGenTextures(1, &t.texture);
    }
    glBindTexture(GL_TEXTURE_2D, t.texture);
    if (const auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
        // Reads four bytes per pixel from the array, so it must hold width * height * 4 bytes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t2->pixels().data());
    } else {
        // No pixels are given: this only reserves storage, and the contents are undefined until
        // something is drawn or cleared there.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    if (rt != nullptr) {
        // Needed for more than smoothness: GL's default minifying filter expects mipmaps, and
        // without any the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Creating a target mid-frame (a material samples a render texture no
        // camera drew yet) must not redirect the draws that follow into it.
        GLint previousFramebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        // The format joins depth and stencil in one renderbuffer, hence the combined attachment
        // point. Without a depth buffer, depth tests on this target always pass.
        if (rt->depthBuffer()) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.width(), texture.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Only reported: the version is still stored below, so the message appears once per
            // version and not at each use.
            LogError("render", Str("render texture '", texture.name(), "' ", texture.width(), "x",
                                   texture.height(), " is not a complete framebuffer"));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        rt->MarkCreated();
    }
    t.width = texture.width();
    t.height = texture.height();
    t.version = texture.version();
    return &t;
}

void GlBackend::BindTarget(RenderTexture* target)
{
    if (target == nullptr) {
        // Null stands for the screen, which is framebuffer 0.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    TextureGpu* t = GetTexture(*target);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
}

void GlBackend::SetTarget(RenderTexture* target, const Rect& r)
{
    BindTarget(target);
    // Viewport and scissor get the same rectangle, with fractions cut off, so that drawing and
    // clearing cover the same pixels.
    m_viewport = r;
    auto x = static_cast<GLint>(r.x);
    auto y = static_cast<GLint>(r.y);
    auto w = static_cast<GLsizei>(r.width);
    auto h = static_cast<GLsizei>(r.height);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void GlBackend::Clear(bool color, bool depth, const Color& c)
{
    GLbitfield bits = 0;
    if (color) {
        glClearColor(c.r, c.g, c.b, c.a);
        // glClear obeys the write masks. An earlier draw may have closed one, such as the depth
        // mask by a shader without zWrite, and the clear would then do nothing.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits != 0) {
        glClear(bits);
    }
}

void GlBackend::SetView(const ViewState& view)
{
    // Copied and sent to the shader by each Draw that follows, so it must be set before the first
    // draw of a view.
    m_view = view;
}

// Sets each switch on or off explicitly, because GL keeps whatever the last draw left behind.
void GlBackend::ApplyState(const Shader& shader, bool shadowPass)
{
    const ShaderDesc& d = shader.desc();
    // Shadow casters ignore the shader's own settings: no blending, depth written, and both sides
    // of each triangle drawn.
    if (shadowPass) {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        return;
    }
    switch (d.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75.
            // With the colour factors it would give only 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light to the colour and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            // The colour is already multiplied by alpha, so it is added whole and only the
            // background is weakened.
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    if (d.zTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // In GL, depth is written only while the depth test is enabled, so zWrite has no effect when
    // zTest is off.
    glDepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
    switch (d.cull) {
        case CullMode::Off:
            glDisable(GL_CULL_FACE);
            break;
        case CullMode::Back:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        case CullMode::Front:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
    }
}

// Sends a material's values to the program in use. A value in the block goes before the
// material's, and for the main texture an explicit override goes before both. The program must be
// current when this is called.
void GlBackend::SetUniforms(Program& p, const Material& material, const PropertySheet* block,
                            const Texture* mainTexOverride)
{
    static const int mainTexId = Shader::PropertyToID("_MainTex");
    static const int texelSizeId = Shader::PropertyToID("_MainTex_TexelSize");
    const Texture* mainTex = mainTexOverride;
    // Settled before the loop because two uniforms may need it: the sampler itself and
    // _MainTex_TexelSize.
    if (mainTex == nullptr) {
        mainTex = material.GetTexture(mainTexId).get();
        if (block != nullptr) {
            // An entry without a texture does not hide the material's main texture.
            if (const PropertyValue* v = block->Find(mainTexId); v != nullptr && v->texture != nullptr) {
                mainTex = v->texture.get();
            }
        }
    }
    for (const Uniform& u : p.uniforms) {
        if (u.unit >= 0) {
            const Texture* tex = nullptr;
            if (u.propertyId == mainTexId) {
                tex = mainTex;
            } else {
                const PropertyValue* v = block != nullptr ? block->Find(u.propertyId) : nullptr;
                tex = v != nullptr ? v->texture.get() : material.GetTexture(u.propertyId).get();
            }
            if (tex == nullptr) {
                // White multiplies to no change, so a shader that tints its texture shows the
                // plain tint when none is set.
                tex = Texture2D::White().get();
            }
            BindSampled(*tex, static_cast<unsigned int>(u.unit));
            continue;
        }
        glm::vec4 v(0.0f);
        if (u.propertyId == texelSizeId) {
            const Texture* t = mainTex != nullptr ? mainTex : Texture2D::White().get();
            auto w = static_cast<float>(t->width());
            auto h = static_cast<float>(t->height());
            // A 256 by 128 texture gives (1/256, 1/128, 256, 128).
            v = {1.0f / w, 1.0f / h, w, h};
        } else {
            const PropertyValue* pv = block != nullptr ? block->Find(u.propertyId) : nullptr;
            v = pv != nullptr ? pv->vector : material.GetVector(u.propertyId);
        }
        // Values are held as four floats whatever their kind; the type the shader declares decides
        // how many are sent.
        switch (u.glType) {
            case GL_FLOAT:
                glUniform1f(u.location, v.x);
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(u.location, v.x, v.y);
                break;
            case GL_FLOAT_VEC3:
                glUniform3f(u.location, v.x, v.y, v.z);
                break;
            case GL_FLOAT_VEC4:
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            case GL_INT:
            case GL_BOOL:
                // Fractions are cut off: 1.9 is sent as 1.
                glUniform1i(u.location, static_cast<GLint>(v.x));
                break;
            default:
                // Other types, matrices among them, are not set from materials and keep their
                // value.
                break;
        }
    }
}

// Binds a texture to a unit for sampling, uploading it first if needed. The unit must be the one
// its sampler was given when the program was built.
void GlBackend::BindSampled(const Texture& tex, unsigned int unit)
{
    TextureGpu* t = GetTexture(tex);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, t->texture);
    if (dynamic_cast<const RenderTexture*>(&tex) == nullptr) {
        // Set at each bind, so a changed filter or wrap mode takes effect without a new version or
        // upload.
        GLint filter = tex.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = tex.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    } else {
        // Render textures are clamped whatever their wrapMode says, and keep the linear filter
        // from their creation.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

// Draws all instances of a batch in one call. The program, its uniforms and the render state must
// be set beforehand; only the mesh, the instances and their count are read here.
void GlBackend::DrawMesh(const Batch& batch)
{
    MeshGpu* m = GetMesh(*batch.mesh);
    if (m->indexCount == 0) {
        return;
    }
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    // Replaces the buffer's whole storage, which lets the driver hand out fresh memory instead of
    // waiting for earlier draws. The vertex arrays refer to the buffer by name and so stay valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.count * sizeof(InstanceData)),
                 batch.instances, GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
}

// Draws a batch with its material: first the program and its render state, then the view's
// uniforms, then the material's and block's values, and last the mesh.
void GlBackend::Draw(const Batch& batch)
{
    const Shader& shader = *batch.material->shader();
    Program& p = GetProgram(shader);
    // A shader that did not build draws nothing; its error was logged when GetProgram first tried
    // it.
    if (!p.ok) {
        return;
    }
    glUseProgram(p.id);
    ApplyState(shader, false);
    // Here and below, a negative location means that the linked program does not use the uniform.
    if (p.viewProj >= 0)
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(m_view.viewProj));
    if (p.view >= 0)
        glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(m_view.view));
    if (p.lightDir >= 0)
        glUniform3fv(p.lightDir, 1, glm::value_ptr(m_view.lightDir));
    if (p.lightColor >= 0)
        glUniform3fv(p.lightColor, 1, glm::value_ptr(m_view.lightColor));
    if (p.ambient >= 0)
        glUniform3fv(p.ambient, 1, glm::value_ptr(m_view.ambient));
    if (p.time >= 0)
        glUniform4f(p.time, static_cast<float>(Time::time), 0, 0, 0);
    if (p.shadowsOn >= 0)
        glUniform1i(p.shadowsOn, m_view.shadows ? 1 : 0);
    if (p.shadowStrength >= 0)
        glUniform1f(p.shadowStrength, m_view.shadowStrength);
    if (p.lightViewProj >= 0)
        glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(m_view.lightViewProj));
    // Bound even with shadows off; u_ShadowsOn carries that choice to the shader.
    if (p.shadowUnit >= 0) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.shadowUnit));
        glBindTexture(GL_TEXTURE_2D, m_shadowDepth);
    }
    SetUniforms(p, *batch.material, batch.block, batch.mainTexture);
    DrawMesh(batch);
}

// Starts the shadow pass: makes the depth map if needed, clears it and sets up the program for
// casters. On false there is no pass, DrawShadowCaster does nothing, and the view should be drawn
// without shadows.
bool GlBackend::BeginShadows(const glm::mat4& lightViewProj)
{
    // At least 64, so a setting of 0 or below still gives a valid texture.
    int size = RenderSettings::shadowMapSize < 64 ? 64 : RenderSettings::shadowMapSize;
    // A changed size gives the existing texture new storage; the framebuffer and texture names are
    // made only once.
    if (m_shadowFbo == 0 || m_shadowSize != size) {
        if (m_shadowFbo == 0) {
            glGenFramebuffers(1, &m_shadowFbo);
            glGenTextures(1, &m_shadowDepth);
        }
        glBindTexture(GL_TEXTURE_2D, m_shadowDepth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        // Nearest keeps single stored depths, and also does without the mipmaps that the default
        // filter expects.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowDepth, 0);
        // The framebuffer has depth only. In OpenGL 3.3 it would count as incomplete if a draw or
        // read buffer still named a missing colour attachment.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LogError("render", "shadow map framebuffer is not complete; shadows off");
            return false;
        }
        // Stored only after success, so a failed build is tried again on the next call.
        m_shadowSize = size;
    }
    auto shader = Shader::Find("Hidden/Shadow");
    Program& p = GetProgram(*shader);
    if (!p.ok) {
        return false;
    }
    // Bound only after the program is known to be good, and cleared with the depth mask open, as a
    // closed one would leave old depths in place.
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, size, size);
    glScissor(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(p.id);
    m_shadowProgram = p.id;
    if (p.viewProj >= 0) {
        // The light's matrix goes into the slot that holds the camera's in normal draws.
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    }
    ApplyState(*shader, true);
    m_inShadowPass = true;
    return true;
}

void GlBackend::DrawShadowCaster(const Batch& batch)
{
    // Without a started pass the depth would land in whatever target is bound, so the call is
    // dropped.
    if (!m_inShadowPass) {
        return;
    }
    glUseProgram(m_shadowProgram);
    DrawMesh(batch);
}

void GlBackend::EndShadows()
{
    m_inShadowPass = false;
    // Returns to the screen, but the viewport and scissor still have the shadow map's size;
    // SetTarget must follow before anything else is drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws a quad over rectangle r of the destination, or of the screen when it is null, with the
// source as the main texture. Camera, light and time uniforms are not set here, so the blit's
// shader must not count on them.
void GlBackend::Blit(Texture& source, RenderTexture* destination, const Rect& r, const Material& material)
{
    const Shader& shader = *material.shader();
    Program& p = GetProgram(shader);
    if (!p.ok) {
        return;
    }
    GetTexture(source);
    SetTarget(destination, r);
    glUseProgram(p.id);
    ApplyState(shader, false);
    SetUniforms(p, material, nullptr, &source);
    static const InstanceData identity{};
    Batch batch{PrimitiveMeshes::Quad().get(), &material, nullptr, nullptr, &identity, 1};
    DrawMesh(batch);
}

// Copies a target's pixels, or the screen's when source is null, as RGBA bytes. GL gives the
// bottom row first. Afterwards the screen is bound, whatever was bound before.
bool GlBackend::ReadPixels(RenderTexture* source, std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (source != nullptr) {
        TextureGpu* t = GetTexture(*source);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        width = source->width();
        height = source->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The screen size is the one given to the last BeginFrame.
        width = m_screenWidth;
        height = m_screenHeight;
    }
    // Four bytes per pixel: 1920 by 1080 needs 8,294,400 bytes.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Builds the overlay's program and buffers on first use. A failure is remembered, so later frames
// skip the overlay without compiling or logging again.
bool GlBackend::PrepareOverlay()
{
    if (m_overlayFailed) {
        return false;
    }
    if (m_overlayProgram != 0) {
        return true;
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, kOverlayVertex, "Hidden/Overlay");
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kOverlayFragment, "Hidden/Overlay");
    GLuint prog = 0;
    // Stays 0 if a stage did not compile, so compile and link errors share the same clean-up
    // below.
    GLint ok = 0;
    if (vs != 0 && fs != 0) {
        prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        glLinkProgram(prog);
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    }
    if (vs != 0) {
        glDeleteShader(vs);
    }
    if (fs != 0) {
        glDeleteShader(fs);
    }
    if (!ok) {
        if (prog != 0) {
            glDeleteProgram(prog);
        }
        LogError("render", "the screen overlay program does not build; the UI is not drawn");
        m_overlayFailed = true;
        return false;
    }
    m_overlayProgram = prog;
    m_overlayProjection = glGetUniformLocation(prog, "u_Projection");
    m_overlayAlphaClip = glGetUniformLocation(prog, "u_AlphaClip");
    glUseProgram(prog);
    // Fixed to unit 0, the unit DrawOverlay passes to BindSampled.
    glUniform1i(glGetUniformLocation(prog, "u_Texture"), 0);

    glGenVertexArrays(1, &m_overlayVao);
    glGenBuffers(1, &m_overlayVbo);
    glGenBuffers(1, &m_overlayIbo);
    glBindVertexArray(m_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
    const GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    // Bound while the vertex array is, which records it there; the array is then unbound so that
    // later buffer bindings cannot change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_overlayIbo);
    glBindVertexArray(0);
    return true;
}

// Draws the runs in the order given, later ones on top, over the whole screen. All share one
// vertex and one index buffer, uploaded once; a run names its part of the indices, its texture,
// clip rectangle and mask step.
void GlBackend::DrawOverlay(std::span<const OverlayVertex> vertices, std::span<const std::uint32_t> indices,
                            std::span<const OverlayRun> runs)
{
    if (runs.empty() || !PrepareOverlay()) {
        return;
    }
    // Mirror the textures first: making a render texture's copy binds its framebuffer.
    for (const OverlayRun& run : runs) {
        if (run.texture != nullptr) {
            GetTexture(*run.texture);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_screenWidth, m_screenHeight);
    glUseProgram(m_overlayProgram);
    // One unit is one pixel, with the origin at the bottom left: on a 1280 by 720 screen the point
    // (640, 360) lands in the centre.
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(m_screenWidth), 0.0f,
                                            static_cast<float>(m_screenHeight), -1.0f, 1.0f);
    glUniformMatrix4fv(m_overlayProjection, 1, GL_FALSE, glm::value_ptr(projection));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The order of the runs alone decides what covers what, and the scene's depths must not hide
    // the UI.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The screen is asked for stencil bits only when a run needs them, so a UI without masks never
    // causes the warning.
    const bool stencil = UsesStencil(runs) && HasScreenStencil();
    if (stencil) {
        // A stencil clear obeys both the scissor and the stencil mask; both are opened so that no
        // count from an earlier frame survives.
        glScissor(0, 0, m_screenWidth, m_screenHeight);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glBindVertexArray(m_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STREAM_DRAW);
    for (const OverlayRun& run : runs) {
        if (run.indexCount == 0) {
            continue;
        }
        // A run may be left out here. The call also sets the alpha clip uniform, so the overlay
        // program must be in use.
        if (!SetOverlayStencil(run, stencil)) {
            continue;
        }
        if (run.clipped) {
            // Whole pixels the rectangle covers, inside the screen.
            const int x0 = std::clamp(static_cast<int>(std::floor(run.clipRect.x)), 0, m_screenWidth);
            const int y0 = std::clamp(static_cast<int>(std::floor(run.clipRect.y)), 0, m_screenHeight);
            const int x1 = std::clamp(static_cast<int>(std::ceil(run.clipRect.xMax())), 0, m_screenWidth);
            const int y1 = std::clamp(static_cast<int>(std::ceil(run.clipRect.yMax())), 0, m_screenHeight);
            // Nothing of the run is on screen, and a negative width or height would be a GL error.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            // Edges are widened to whole pixels: a clip from 10.4 to 20.2 covers 10 to 21, so 11
            // pixels.
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            // Resets the scissor, or the previous run's clip would apply to this one.
            glScissor(0, 0, m_screenWidth, m_screenHeight);
        }
        BindSampled(run.texture != nullptr ? *run.texture : *Texture2D::White(), 0);
        // The last argument is an offset in bytes: a firstIndex of 6 starts at byte 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(run.firstIndex) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    // Puts back what later passes take for granted: masks open, depth test on and no stencil test.
    // ApplyState does not touch the stencil or the colour mask.
    glScissor(0, 0, m_screenWidth, m_screenHeight);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// A run with reference 0 that only tests lies outside all masks and needs no stencil.
bool GlBackend::UsesStencil(std::span<const OverlayRun> runs)
{
    for (const OverlayRun& run : runs) {
        if (run.stencilRef != 0 || run.stencilOp == OverlayStencilOp::Push ||
            run.stencilOp == OverlayStencilOp::Pop) {
            return true;
        }
    }
    return false;
}

bool GlBackend::HasScreenStencil()
{
    // A negative value means not asked yet. The answer is kept, so the query and the warning come
    // at most once.
    if (m_screenStencilBits < 0) {
        GLint bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The default framebuffer names this attachment GL_STENCIL; GL_STENCIL_ATTACHMENT is for
        // framebuffers made by the program.
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
        // A failed query counts as no stencil bits, which selects the path without masks.
        m_screenStencilBits = glGetError() == GL_NO_ERROR ? bits : 0;
        if (m_screenStencilBits == 0) {
            LogWarning("render", "the screen has no stencil bits; UI masks clip to their rectangles only");
        }
    }
    return m_screenStencilBits > 0;
}

// Sets the stencil test, colour mask and alpha clip for one run, and returns false when the run
// should not be drawn. The stencil holds the nesting depth of masks at each pixel: 0 outside all
// of them, 1 inside one, 2 inside two.
bool GlBackend::SetOverlayStencil(const OverlayRun& run, bool stencil)
{
    const GLboolean color = run.colorWrite ? GL_TRUE : GL_FALSE;
    if (!stencil) {
        // Without a stencil, runs that only write or undo a mask have nothing to do. A Push that
        // shows its shape is still drawn as an ordinary picture.
        if (run.stencilOp == OverlayStencilOp::Pop ||
            (run.stencilOp == OverlayStencilOp::Push && !run.colorWrite)) {
            return false;
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUniform1f(m_overlayAlphaClip, -1.0f);
        return true;
    }
    switch (run.stencilOp) {
        case OverlayStencilOp::Test:
        case OverlayStencilOp::TestOutside:
            if (run.stencilRef == 0) {
                glDisable(GL_STENCIL_TEST);
            } else {
                const bool outside = run.stencilOp == OverlayStencilOp::TestOutside;
                glEnable(GL_STENCIL_TEST);
                // With reference 2, Test draws where both masks cover the pixel. TestOutside draws
                // where the count is 1: inside the outer mask but outside the inner one.
                glStencilFunc(GL_EQUAL, outside ? run.stencilRef - 1 : run.stencilRef, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                // Content only reads the counts; closing the mask keeps them intact for the runs
                // that follow.
                glStencilMask(0x00);
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glUniform1f(m_overlayAlphaClip, -1.0f);
            break;
        case OverlayStencilOp::Push:
        case OverlayStencilOp::Pop: {
            const bool push = run.stencilOp == OverlayStencilOp::Push;
            const int below = std::max(0, run.stencilRef - 1);
            glEnable(GL_STENCIL_TEST);
            // Push with reference 2 touches only pixels at 1 and raises them to 2, so an inner
            // mask cannot reach beyond its parent. Pop with reference 2 lowers those pixels back
            // to 1, so it must cover the same shape as its Push.
            glStencilFunc(GL_EQUAL, push ? below : run.stencilRef, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, push ? GL_INCR : GL_DECR);
            glStencilMask(0xFF);
            // A Push shows its shape only if colorWrite is set; a Pop never writes colour, or the
            // shape would be painted over its own contents.
            glColorMask(push ? color : GL_FALSE, push ? color : GL_FALSE, push ? color : GL_FALSE,
                        push ? color : GL_FALSE);
            // Fully transparent texels are outside the shape (the colour's alpha does not count).
            glUniform1f(m_overlayAlphaClip, 0.001f);
            break;
        }
    }
    return true;
}

}  // namespace eng
