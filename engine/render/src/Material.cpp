/*
 * Keeps a material's shader values in m_properties, keyed by integer id, together with its shader
 * and an optional render queue. The overloads that take a name turn it into an id and forward to
 * the id overloads. Reads meet in Lookup, which tries the material's own value, then the shader's
 * declared default, then the shader globals. A null shader is swapped for Unlit in the main
 * constructor and in SetShader, since the other methods use m_shader without a check.
 */
#include "eng/render/Material.h"

#include "eng/core/Log.h"
#include "eng/render/Shader.h"
#include "eng/render/Texture.h"

#include "GpuResources.h"

#include <algorithm>
#include <string>

namespace eng {

namespace {

std::shared_ptr<Shader> OrUnlit(std::shared_ptr<Shader> shader)
{
    if (shader == nullptr) {
        LogWarning("render", "material made without a shader; using Unlit");
        return Shader::Find("Unlit");
    }
    return shader;
}

int StId(std::string_view textureName)
{
    // The buffer is shared between calls, so two threads must not be in here at once. "_MainTex"
    // becomes "_MainTex_ST".
    static std::string buffer;  // keeps its capacity: no allocation per call
    buffer.assign(textureName);
    buffer += "_ST";
    return Shader::PropertyToID(buffer);
}

}  // namespace

int Material::kColorId()
{
    // Looked up on the first call rather than at program start, then kept.
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

int Material::kMainTexId()
{
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : m_name(std::move(name)), m_shader(OrUnlit(std::move(shader))), m_resourceId(GpuResources::NextId())
{
}

// The copy uses the same shader object but has its own property sheet, so later sets on one do not
// show on the other. It takes a fresh resource id instead of the source's.
Material::Material(const Material& other)
    : enableInstancing(other.enableInstancing),
      m_name(other.m_name),
      m_shader(other.m_shader),
      m_properties(other.m_properties),
      m_renderQueue(other.m_renderQueue),
      m_resourceId(GpuResources::NextId())
{
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name)
{
    return std::make_shared<Material>(Shader::Find(shaderName), std::move(name));
}

void Material::SetShader(std::shared_ptr<Shader> shader)
{
    // Values already set stay in m_properties, including those the new shader does not declare.
    m_shader = OrUnlit(std::move(shader));
}

int Material::renderQueue() const
{
    // A negative queue means "use the shader's", so 0 counts as an explicit choice.
    return m_renderQueue >= 0 ? m_renderQueue : m_shader->renderQueue();
}

void Material::SetColor(std::string_view name, const Color& c)
{
    SetColor(Shader::PropertyToID(name), c);
}
void Material::SetColor(int id, const Color& c)
{
    m_properties.SetColor(id, c);
}
void Material::SetFloat(std::string_view name, float v)
{
    SetFloat(Shader::PropertyToID(name), v);
}
void Material::SetFloat(int id, float v)
{
    m_properties.SetFloat(id, v);
}
void Material::SetVector(std::string_view name, const glm::vec4& v)
{
    SetVector(Shader::PropertyToID(name), v);
}
void Material::SetVector(int id, const glm::vec4& v)
{
    m_properties.SetVector(id, v);
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t)
{
    SetTexture(Shader::PropertyToID(name), std::move(t));
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t)
{
    m_properties.SetTexture(id, std::move(t));
}

void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset)
{
    int id = StId(name);
    // Offset and scale share one vector, so the half that is not being set has to be read first.
    // With nothing set it reads (1, 1, 0, 0), and an offset of (0.5, 0) stores (1, 1, 0.5, 0). A
    // scale found in the shader defaults or globals becomes the material's own value this way.
    glm::vec4 st = GetVector(id);
    m_properties.SetVector(id, {st.x, st.y, offset.x, offset.y});
}

void Material::SetTextureScale(std::string_view name, const glm::vec2& scale)
{
    int id = StId(name);
    glm::vec4 st = GetVector(id);
    m_properties.SetVector(id, {scale.x, scale.y, st.z, st.w});
}

// The result may point into the property sheet, the globals or the caller's scratch, so use it
// before any of them changes or goes away. Null means that no source has a value.
const PropertyValue* Material::Lookup(int id, PropertyValue& scratch) const
{
    if (const PropertyValue* v = m_properties.Find(id)) {
        return v;
    }
    if (const ShaderPropertyDecl* d = m_shader->FindProperty(id)) {
        scratch.type = d->type;
        scratch.vector = d->defaultValue;
        scratch.texture.reset();
        // A declared texture carries no default texture, so the search goes on to the globals.
        if (d->type != ShaderPropertyType::Texture) {
            return &scratch;
        }
    }
    return Shader::globals().Find(id);
}

Color Material::GetColor(std::string_view name) const
{
    return GetColor(Shader::PropertyToID(name));
}
Color Material::GetColor(int id) const
{
    PropertyValue scratch;
    const PropertyValue* v = Lookup(id, scratch);
    return v != nullptr ? Color(v->vector) : Color::Clear();
}
float Material::GetFloat(std::string_view name) const
{
    return GetFloat(Shader::PropertyToID(name));
}
float Material::GetFloat(int id) const
{
    PropertyValue scratch;
    const PropertyValue* v = Lookup(id, scratch);
    // A float is held in the x component of the stored vector.
    return v != nullptr ? v->vector.x : 0.0f;
}
glm::vec4 Material::GetVector(std::string_view name) const
{
    return GetVector(Shader::PropertyToID(name));
}
glm::vec4 Material::GetVector(int id) const
{
    PropertyValue scratch;
    const PropertyValue* v = Lookup(id, scratch);
    if (v != nullptr) {
        return v->vector;
    }
    // An unset "<name>_ST" reads as the identity scale and offset.
    const std::string& n = Shader::IdToName(id);
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0) {
        return {1, 1, 0, 0};
    }
    return glm::vec4(0.0f);
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const
{
    return GetTexture(Shader::PropertyToID(name));
}
std::shared_ptr<Texture> Material::GetTexture(int id) const
{
    PropertyValue scratch;
    const PropertyValue* v = Lookup(id, scratch);
    return v != nullptr ? v->texture : nullptr;
}
glm::vec2 Material::GetTextureOffset(std::string_view name) const
{
    glm::vec4 st = GetVector(StId(name));
    return {st.z, st.w};
}
glm::vec2 Material::GetTextureScale(std::string_view name) const
{
    glm::vec4 st = GetVector(StId(name));
    return {st.x, st.y};
}

bool Material::HasProperty(std::string_view name) const
{
    return HasProperty(Shader::PropertyToID(name));
}
bool Material::HasProperty(int id) const
{
    // Globals are left out here, so a getter can return a global value for an id this denies.
    return m_properties.Has(id) || m_shader->HasProperty(id);
}

// Blends into this material, giving a at t = 0 and b at t = 1. Textures and properties that either
// side lacks keep their present value here.
void Material::Lerp(const Material& a, const Material& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    auto blend = [&](int id, ShaderPropertyType type) {
        if (type == ShaderPropertyType::Texture || !a.HasProperty(id) || !b.HasProperty(id)) {
            return;
        }
        glm::vec4 va = a.GetVector(id);
        glm::vec4 vb = b.GetVector(id);
        // Values 2 and 6 at t = 0.25 give 2 + 4 * 0.25 = 3.
        glm::vec4 v = va + (vb - va) * t;
        switch (type) {
            case ShaderPropertyType::Color:
                m_properties.SetColor(id, Color(v));
                break;
            case ShaderPropertyType::Float:
                m_properties.SetFloat(id, v.x);
                break;
            default:
                m_properties.SetVector(id, v);
                break;
        }
    };
    for (const auto& decl : m_shader->desc().properties) {
        blend(Shader::PropertyToID(decl.name), decl.type);
    }
    for (const auto& e : a.m_properties.entries()) {
        // Declared properties were blended in the first loop; this adds the extras set on a. An
        // extra found only in b's sheet is not visited.
        if (!m_shader->HasProperty(e.id)) {
            blend(e.id, e.value.type);
        }
    }
}

void Material::CopyPropertiesFrom(const Material& other)
{
    // Replaces the whole sheet, dropping values that other does not have; shader and name stay.
    m_properties = other.m_properties;
    m_renderQueue = other.m_renderQueue;
}

}  // namespace eng
