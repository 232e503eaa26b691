#include "eng/render/Shader.h"

#include "eng/core/Log.h"

#include "BuiltinShaders.h"
#include "GpuResources.h"

#include <map>
#include <string>
#include <unordered_map>

namespace eng {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameTable {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::vector<std::string> names;
};

NameTable& Names()
{
    static NameTable table;
    return table;
}

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry()
{
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry;
    return registry;
}

void EnsureBuiltins()
{
    static bool done = false;
    if (!done) {
        done = true;
        for (ShaderDesc& desc : BuiltinShaders::All()) {
            std::string name = desc.name;
            Registry()[name] = std::make_shared<Shader>(std::move(desc));
        }
    }
}

}  // namespace

Shader::Shader(ShaderDesc desc) : m_desc(std::move(desc)), m_resourceId(GpuResources::NextId())
{
    for (const auto& p : m_desc.properties) {
        m_propertyIds.push_back(PropertyToID(p.name));
    }
}

std::shared_ptr<Shader> Shader::Find(std::string_view name)
{
    EnsureBuiltins();
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        LogError("render", Str("shader '", name, "' not found"));
        return nullptr;
    }
    return it->second;
}

bool Shader::Exists(std::string_view name)
{
    EnsureBuiltins();
    return Registry().find(name) != Registry().end();
}

std::shared_ptr<Shader> Shader::Create(ShaderDesc desc)
{
    EnsureBuiltins();
    std::string name = desc.name;
    auto shader = std::make_shared<Shader>(std::move(desc));
    Registry()[name] = shader;
    return shader;
}

const ShaderPropertyDecl* Shader::FindProperty(int id) const
{
    for (std::size_t i = 0; i < m_propertyIds.size(); ++i) {
        if (m_propertyIds[i] == id) {
            return &m_desc.properties[i];
        }
    }
    return nullptr;
}

int Shader::PropertyToID(std::string_view name)
{
    NameTable& t = Names();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) {
        return it->second;
    }
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IdToName(int id)
{
    static const std::string empty;
    const NameTable& t = Names();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)]
                                                                    : empty;
}

PropertySheet& Shader::globals()
{
    static PropertySheet sheet;
    return sheet;
}

void Shader::SetGlobalColor(std::string_view name, const Color& color)
{
    globals().SetColor(PropertyToID(name), color);
}
void Shader::SetGlobalFloat(std::string_view name, float value)
{
    globals().SetFloat(PropertyToID(name), value);
}
void Shader::SetGlobalVector(std::string_view name, const glm::vec4& value)
{
    globals().SetVector(PropertyToID(name), value);
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture)
{
    globals().SetTexture(PropertyToID(name), std::move(texture));
}

Color Shader::GetGlobalColor(std::string_view name)
{
    const PropertyValue* v = globals().Find(PropertyToID(name));
    return v != nullptr ? Color(v->vector) : Color::Clear();
}

float Shader::GetGlobalFloat(std::string_view name)
{
    const PropertyValue* v = globals().Find(PropertyToID(name));
    return v != nullptr ? v->vector.x : 0.0f;
}

}  // namespace eng
