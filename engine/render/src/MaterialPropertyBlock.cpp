/*
 * Holds a loose set of property values, each stored in m_sheet under the id of its name. Unlike a
 * material it has no shader behind it, so reads see just what was set here and do not fall back to
 * declared defaults or globals.
 */
#include "eng/render/MaterialPropertyBlock.h"

#include "eng/render/Shader.h"
#include "eng/render/Texture.h"

namespace eng {

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& c)
{
    m_sheet.SetColor(Shader::PropertyToID(name), c);
}
void MaterialPropertyBlock::SetFloat(std::string_view name, float v)
{
    m_sheet.SetFloat(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetVector(std::string_view name, const glm::vec4& v)
{
    m_sheet.SetVector(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture> t)
{
    m_sheet.SetTexture(Shader::PropertyToID(name), std::move(t));
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const
{
    const PropertyValue* v = m_sheet.Find(Shader::PropertyToID(name));
    // An unset colour reads as Color::Clear(); use Has to tell that from a colour set to the same
    // value.
    return v != nullptr ? Color(v->vector) : Color::Clear();
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const
{
    const PropertyValue* v = m_sheet.Find(Shader::PropertyToID(name));
    return v != nullptr ? v->vector.x : 0.0f;
}

glm::vec4 MaterialPropertyBlock::GetVector(std::string_view name) const
{
    const PropertyValue* v = m_sheet.Find(Shader::PropertyToID(name));
    // Unset reads as zero, with no identity special case for "_ST" names.
    return v != nullptr ? v->vector : glm::vec4(0.0f);
}

bool MaterialPropertyBlock::Has(std::string_view name) const
{
    return m_sheet.Has(Shader::PropertyToID(name));
}

}  // namespace eng
