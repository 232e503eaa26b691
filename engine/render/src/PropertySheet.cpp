/*
 * Holds shader property values in a plain list that is searched by id from the front. Set and
 * SetTexture overwrite the entry with that id or append one, so an id occurs at most once. The
 * version goes up on each such call, even if the value is the same, but Remove and Clear raise it
 * only when they take something out.
 */
#include "eng/render/PropertySheet.h"

#include <algorithm>

namespace eng {

void PropertySheet::Set(int id, ShaderPropertyType type, const glm::vec4& value)
{
    ++m_version;
    for (auto& e : m_entries) {
        if (e.id == id) {
            e.value.type = type;
            e.value.vector = value;
            // Drops the sheet's hold on a texture that was stored under this id before.
            e.value.texture.reset();
            return;
        }
    }
    m_entries.push_back({id, PropertyValue{type, value, nullptr}});
}

void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> texture)
{
    ++m_version;
    for (auto& e : m_entries) {
        if (e.id == id) {
            e.value.type = ShaderPropertyType::Texture;
            e.value.vector = glm::vec4(0.0f);
            e.value.texture = std::move(texture);
            return;
        }
    }
    m_entries.push_back(
        {id, PropertyValue{ShaderPropertyType::Texture, glm::vec4(0.0f), std::move(texture)}});
}

// The pointer leads into the entry list, so it must not be kept across a call that adds or removes
// entries.
const PropertyValue* PropertySheet::Find(int id) const
{
    for (const auto& e : m_entries) {
        if (e.id == id) {
            return &e.value;
        }
    }
    return nullptr;
}

bool PropertySheet::Remove(int id)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == m_entries.end()) {
        return false;
    }
    m_entries.erase(it);
    ++m_version;
    return true;
}

void PropertySheet::Clear()
{
    if (!m_entries.empty()) {
        m_entries.clear();
        ++m_version;
    }
}

// Order and version do not count. Ids are unique within a sheet, so with equal sizes it is enough
// to find each entry of a in b. Textures are compared by pointer.
bool operator==(const PropertySheet& a, const PropertySheet& b)
{
    if (a.m_entries.size() != b.m_entries.size()) {
        return false;
    }
    for (const auto& e : a.m_entries) {
        const PropertyValue* v = b.Find(e.id);
        if (v == nullptr || v->type != e.value.type || v->vector != e.value.vector ||
            v->texture != e.value.texture) {
            return false;
        }
    }
    return true;
}

}  // namespace eng
