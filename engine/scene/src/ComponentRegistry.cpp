#include "eng/scene/ComponentRegistry.h"

#include "eng/core/Log.h"

#include <algorithm>

namespace eng {

const FieldInfo* ComponentTypeInfo::FindField(std::string_view n) const
{
    for (const FieldInfo& f : fields) {
        if (f.name == n) {
            return &f;
        }
    }
    return nullptr;
}

const RefInfo* ComponentTypeInfo::FindRef(std::string_view n) const
{
    for (const RefInfo& r : refs) {
        if (r.name == n) {
            return &r;
        }
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Main()
{
    static ComponentRegistry* registry = new ComponentRegistry();
    return *registry;
}

void ComponentRegistry::Insert(std::string name, std::unique_ptr<ComponentTypeInfo> info)
{
    if (m_types.count(name) != 0) {
        LogWarning("scene", Str("component type '", name, "' registered twice; the later one is used"));
    }
    m_types[std::move(name)] = std::move(info);
}

void ComponentRegistry::LimitPerFile(std::string what, std::size_t max,
                                     std::initializer_list<std::string_view> typeNames)
{
    const int index = static_cast<int>(m_fileLimits.size());
    for (std::string_view typeName : typeNames) {
        const auto it = m_types.find(std::string(typeName));
        if (it == m_types.end()) {
            LogWarning("scene", Str("a per-file limit names the unregistered component type '", typeName, "'"));
            continue;
        }
        it->second->fileLimit = index;
    }
    m_fileLimits.push_back({std::move(what), max});
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view typeName) const
{
    auto it = m_types.find(std::string(typeName));
    return it == m_types.end() ? nullptr : it->second.get();
}

std::vector<const ComponentTypeInfo*> ComponentRegistry::Types() const
{
    std::vector<const ComponentTypeInfo*> list;
    list.reserve(m_types.size());
    for (const auto& [name, info] : m_types) {
        list.push_back(info.get());
    }
    std::sort(list.begin(), list.end(),
              [](const ComponentTypeInfo* a, const ComponentTypeInfo* b) { return a->name < b->name; });
    return list;
}

void ComponentRegistry::RemapDeclaredReferences(Component& c, const ReferenceMap& map) const
{
    if (const ComponentTypeInfo* info = TypeOf(c)) {
        for (const RefInfo& r : info->refs) {
            r.remap(c, map);
        }
    }
}

}  // namespace eng
