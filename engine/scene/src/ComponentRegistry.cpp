/*
 * Keeps the descriptions of component types by name and answers questions from them. Insert fills
 * the table, and LimitPerFile then links types that are already registered to a shared limit by
 * its index. Schema writes the types and limits out as JSON, while RemapDeclaredReferences uses
 * the same descriptions to redirect a component's references through a ReferenceMap.
 */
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
    // Allocated once and never deleted, so the registry can still be used while other static
    // objects are destroyed at exit.
    static ComponentRegistry* registry = new ComponentRegistry();
    return *registry;
}

void ComponentRegistry::Insert(std::string name, std::unique_ptr<ComponentTypeInfo> info)
{
    if (m_types.count(name) != 0) {
        LogWarning("scene", Str("component type '", name, "' registered twice; the later one is used"));
    }
    // A second registration replaces the whole description, including any fileLimit set on the
    // earlier one. The name is moved from here, so the warning has to come first.
    m_types[std::move(name)] = std::move(info);
}

void ComponentRegistry::LimitPerFile(std::string what, std::size_t max,
                                     std::initializer_list<std::string_view> typeNames)
{
    // The index the new entry will get when it is appended below: 0 for the first call, 1 for the
    // second. A type holds one index, so a later call naming it again overrides the earlier limit.
    const int index = static_cast<int>(m_fileLimits.size());
    for (std::string_view typeName : typeNames) {
        const auto it = m_types.find(std::string(typeName));
        if (it == m_types.end()) {
            LogWarning("scene",
                       Str("a per-file limit names the unregistered component type '", typeName, "'"));
            // An unknown name is only skipped; the limit is still added and applies to the other
            // names.
            continue;
        }
        it->second->fileLimit = index;
    }
    m_fileLimits.push_back({std::move(what), max});
}

nlohmann::json ComponentRegistry::Schema() const
{
    nlohmann::json types = nlohmann::json::array();
    for (const ComponentTypeInfo* info : Types()) {
        nlohmann::json fields = nlohmann::json::array();
        for (const FieldInfo& f : info->fields) {
            nlohmann::json field = {{"name", f.name}, {"kind", f.kind}};
            // Optional keys are written only when they apply, so a reader must take a missing key
            // as not set.
            if (f.required) {
                field["required"] = true;
            }
            if (!f.defaultValue.is_null()) {
                field["default"] = f.defaultValue;
            }
            if (f.rules) {
                if (f.rules->hasMin) {
                    field["min"] = f.rules->min;
                }
                if (f.rules->hasMax) {
                    field["max"] = f.rules->max;
                }
                if (f.rules->assetKey) {
                    field["assetKey"] = f.rules->assetType;
                }
            }
            if (!f.enumNames.empty()) {
                nlohmann::json names = nlohmann::json::array();
                // Only the names are exported; the numbers behind them stay out of the schema.
                for (const auto& [name, number] : f.enumNames) {
                    names.push_back(name);
                }
                field["enum"] = std::move(names);
            }
            fields.push_back(std::move(field));
        }
        nlohmann::json refs = nlohmann::json::array();
        for (const RefInfo& r : info->refs) {
            nlohmann::json ref = {{"name", r.name}};
            if (r.required) {
                ref["required"] = true;
            }
            if (r.list) {
                ref["list"] = true;
            }
            refs.push_back(std::move(ref));
        }
        nlohmann::json type = {
            {"type", info->name}, {"fields", std::move(fields)}, {"refs", std::move(refs)}};
        // A negative index means the type has no limit; testing the sign first keeps the cast from
        // turning it into a huge value.
        if (info->fileLimit >= 0 && static_cast<std::size_t>(info->fileLimit) < m_fileLimits.size()) {
            type["fileLimit"] = m_fileLimits[static_cast<std::size_t>(info->fileLimit)].what;
        }
        types.push_back(std::move(type));
    }
    nlohmann::json limits = nlohmann::json::array();
    for (const FileLimit& limit : m_fileLimits) {
        limits.push_back({{"what", limit.what}, {"max", limit.max}});
    }
    return {{"types", std::move(types)}, {"fileLimits", std::move(limits)}};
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
    // Sorting by name makes the schema's type order independent of how the map orders its entries.
    std::sort(list.begin(), list.end(),
              [](const ComponentTypeInfo* a, const ComponentTypeInfo* b) { return a->name < b->name; });
    return list;
}

void ComponentRegistry::RemapDeclaredReferences(Component& c, const ReferenceMap& map) const
{
    // A component whose type is not found here is left untouched.
    if (const ComponentTypeInfo* info = TypeOf(c)) {
        for (const RefInfo& r : info->refs) {
            r.remap(c, map);
        }
    }
}

}  // namespace eng
