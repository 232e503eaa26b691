#pragma once

#include "eng/render/Color.h"
#include "eng/render/PropertySheet.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Shader;
class Texture;

// A shader plus named values. Renderers share materials through
// std::shared_ptr (sharedMaterial) or own a copy (Renderer::material).
// Reading a property the material does not set gives the shader's default,
// then the global value, then zero (colours: transparent black, textures:
// null). Texture offsets and scales are stored as "<name>_ST"
// (scale x, scale y, offset x, offset y). Main thread only.
class Material {
public:
    // A null shader falls back to "Unlit" (logged).
    explicit Material(std::shared_ptr<Shader> shader, std::string name = "Material");
    // A copy: same shader, queue and values, a new identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = "Material");

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::shared_ptr<Shader>& shader() const { return m_shader; }
    void SetShader(std::shared_ptr<Shader> shader);

    // The material's queue, or the shader's while none was set (-1).
    int renderQueue() const;
    void SetRenderQueue(int queue) { m_renderQueue = queue; }

    // Materials with instancing off never share a draw call.
    bool enableInstancing = true;

    // "_Color" and "_MainTex" shorthands.
    Color color() const { return GetColor(kColorId()); }
    void SetColor(const Color& c) { SetColor(kColorId(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTexId()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTexId(), std::move(t)); }
    glm::vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const glm::vec2& o) { SetTextureOffset("_MainTex", o); }
    glm::vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const glm::vec2& s) { SetTextureScale("_MainTex", s); }

    void SetColor(std::string_view name, const Color& c);
    void SetColor(int id, const Color& c);
    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v);
    void SetVector(std::string_view name, const glm::vec4& v);
    void SetVector(int id, const glm::vec4& v);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetTextureOffset(std::string_view name, const glm::vec2& offset);
    void SetTextureScale(std::string_view name, const glm::vec2& scale);

    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    glm::vec4 GetVector(std::string_view name) const;
    glm::vec4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    glm::vec2 GetTextureOffset(std::string_view name) const;  // (0, 0) when unset
    glm::vec2 GetTextureScale(std::string_view name) const;   // (1, 1) when unset

    // True when the shader declares the property or the material sets it.
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    // Colours, floats and vectors set in both a and b (or declared by this
    // material's shader) become their blend by t (0..1, clamped); textures
    // and other properties are left as they are.
    void Lerp(const Material& a, const Material& b, float t);
    // Takes every value of the other material (the shader stays).
    void CopyPropertiesFrom(const Material& other);

    const PropertySheet& properties() const { return m_properties; }
    // Identity for batching; never reused in a process.
    std::uint64_t resourceId() const { return m_resourceId; }

    static int kColorId();
    static int kMainTexId();

private:
    const PropertyValue* Lookup(int id, PropertyValue& scratch) const;

    std::string m_name;
    std::shared_ptr<Shader> m_shader;
    PropertySheet m_properties;
    int m_renderQueue = -1;
    std::uint64_t m_resourceId;
};

}  // namespace eng
