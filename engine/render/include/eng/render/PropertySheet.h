#pragma once

#include "eng/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Texture;

enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct PropertyValue {
    ShaderPropertyType type = ShaderPropertyType::Float;
    glm::vec4 vector{0.0f};  // colour, float (in x) or vector
    std::shared_ptr<Texture> texture;
};

// Named shader values keyed by property id (Shader::PropertyToID): the
// storage behind materials, property blocks and the global properties.
// Setting a name again replaces its value and type.
class PropertySheet {
public:
    struct Entry {
        int id;
        PropertyValue value;
    };

    void SetColor(int id, const Color& color) { Set(id, ShaderPropertyType::Color, color.ToVec4()); }
    void SetFloat(int id, float value) { Set(id, ShaderPropertyType::Float, {value, 0, 0, 0}); }
    void SetVector(int id, const glm::vec4& value) { Set(id, ShaderPropertyType::Vector, value); }
    void SetTexture(int id, std::shared_ptr<Texture> texture);

    const PropertyValue* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    bool Remove(int id);
    void Clear();
    bool empty() const { return m_entries.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    // Counts every change.
    std::uint32_t version() const { return m_version; }

    friend bool operator==(const PropertySheet& a, const PropertySheet& b);

private:
    void Set(int id, ShaderPropertyType type, const glm::vec4& value);
    std::vector<Entry> m_entries;
    std::uint32_t m_version = 0;
};

}  // namespace eng
