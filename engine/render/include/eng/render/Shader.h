#pragma once

#include "eng/render/Color.h"
#include "eng/render/PropertySheet.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Texture;

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Off, Back, Front };

// Render queue values: lower queues draw first. Queues above
// kTransparentThreshold are sorted back to front and draw without depth writes
// unless the shader says otherwise.
struct RenderQueue {
    static constexpr int kBackground = 1000;
    static constexpr int kGeometry = 2000;
    static constexpr int kAlphaTest = 2450;
    static constexpr int kTransparentThreshold = 2500;
    static constexpr int kTransparent = 3000;
    static constexpr int kOverlay = 4000;
};

// A property a shader reads, with the value a material without it gets.
struct ShaderPropertyDecl {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    glm::vec4 defaultValue{0.0f};  // textures: unused (an unset texture samples white)
};

// What makes a shader: GLSL 330 core sources and the fixed render state.
// Sources see the attributes a_Position (0), a_Normal (1), a_UV (2),
// a_Color (3) and the per-instance a_Model (4..7), a_InstColor (8),
// a_InstLightColor (9), a_InstShadowColor (10), a_InstTexST (11); the
// uniforms u_ViewProj, u_View, u_LightDir (towards the light), u_LightColor,
// u_Ambient, u_ShadowsOn, u_ShadowMap, u_LightViewProj, u_Time (x: seconds);
// and every material, block or global property under its own name. The
// per-instance attributes carry "_Color", "_LightColor", "_ShadowColor" and
// "_MainTex_ST", so renderers differing only there share one draw call.
struct ShaderDesc {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;
    int renderQueue = RenderQueue::kGeometry;
    std::vector<ShaderPropertyDecl> properties;
};

// A shader program and its render state. The built-in shaders are
// "Unlit" (colour times texture times vertex colour), "Lit" (that colour
// shaded between "_ShadowColor" and "_LightColor" by one directional light,
// plus ambient, with optional shadows), "Unlit/Transparent", "Sprite",
// "Particles" and "Particles/Additive", "Line", and the image-effect shaders
// "Hidden/Blit", "Hidden/BlurTap" and "Hidden/MotionBlur". Shaders live for
// the process. Main thread only.
class Shader {
public:
    explicit Shader(ShaderDesc desc);

    // The built-in or created shader with this name; null (logged) otherwise.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Whether a shader of this name is built in or created; never logs.
    static bool Exists(std::string_view name);
    // Registers a shader under its name, replacing one of the same name. The
    // null back end never compiles the sources; the GL back end logs a
    // shader that does not compile and draws nothing with it.
    static std::shared_ptr<Shader> Create(ShaderDesc desc);

    const std::string& name() const { return m_desc.name; }
    const ShaderDesc& desc() const { return m_desc; }
    int renderQueue() const { return m_desc.renderQueue; }
    const ShaderPropertyDecl* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    // Whether the sources declare a uniform of this property's name (true
    // for every name when they declare a uniform block, whose members are
    // not looked into). A value the sources do not declare changes nothing
    // in a draw, so a property block holding only such values and
    // per-instance ones keeps its renderer in the shared instanced draw.
    bool ReadsUniform(int id) const;
    std::uint64_t resourceId() const { return m_resourceId; }

    // Stable small ids for property names (the same name, the same id).
    static int PropertyToID(std::string_view name);
    static const std::string& IdToName(int id);

    // Properties every material sees when neither it nor a property block
    // sets them.
    static void SetGlobalColor(std::string_view name, const Color& color);
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, const glm::vec4& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
    static Color GetGlobalColor(std::string_view name);
    static float GetGlobalFloat(std::string_view name);
    static PropertySheet& globals();

private:
    ShaderDesc m_desc;
    std::vector<int> m_propertyIds;  // parallel to m_desc.properties
    std::vector<int> m_uniformIds;   // sorted: the uniforms the sources declare
    bool m_readsAnyName = false;     // a uniform block, or a declaration not understood
    std::uint64_t m_resourceId;
};

}  // namespace eng
