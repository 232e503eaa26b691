/*
 * Holds shaders by name, gives property names integer ids, and works out which uniforms a shader's
 * GLSL declares. The built-in shaders enter the registry on the first Find, Exists or Create, so a
 * lookup does not depend on start-up order. On construction a shader turns its declared properties
 * and scanned uniforms into ids from the shared name table, and later queries compare integers
 * only. Global values live in one PropertySheet keyed by the same ids.
 */
#include "eng/render/Shader.h"

#include "eng/core/Log.h"

#include "BuiltinShaders.h"
#include "GpuResources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <unordered_map>

namespace eng {

namespace {

// The transparent hash, with std::equal_to<>, lets the table be searched by string_view without
// building a std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The two members mirror each other: names[id] is the text whose entry in ids is id.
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
            // Copied before the move below, which may leave desc.name empty.
            std::string name = desc.name;
            Registry()[name] = std::make_shared<Shader>(std::move(desc));
        }
    }
}

bool IsIdentifierChar(char c)
{
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The GLSL source as identifiers and single punctuation characters, without
// comments and preprocessor lines.
std::vector<std::string_view> Tokens(std::string_view src)
{
    // The tokens are views into src, so they are valid only as long as its text. "uniform vec4
    // a[2];" gives uniform, vec4, a, [, 2, ] and ;.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    bool lineStart = true;
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
        } else if (lineStart && c == '#') {
            while (i < src.size() && src[i] != '\n') {
                ++i;
            }
        } else if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') {
                ++i;
            }
        } else if (src.compare(i, 2, "/*") == 0) {
            const std::size_t end = src.find("*/", i + 2);
            // An unterminated comment swallows the rest of the source.
            i = end == std::string_view::npos ? src.size() : end + 2;
        } else if (IsIdentifierChar(c)) {
            const std::size_t start = i;
            while (i < src.size() && IsIdentifierChar(src[i])) {
                ++i;
            }
            out.push_back(src.substr(start, i - start));
            lineStart = false;
        } else {
            out.push_back(src.substr(i, 1));
            lineStart = false;
            ++i;
        }
    }
    return out;
}

bool IsName(std::string_view token)
{
    return !token.empty() && IsIdentifierChar(token.front()) &&
           std::isdigit(static_cast<unsigned char>(token.front())) == 0;
}

// Adds the names of the source's uniform declarations ("uniform [precision]
// type name[, name...];"); false when it meets one it does not understand
// (a uniform block among them).
bool CollectUniforms(std::string_view src, std::vector<std::string_view>& names)
{
    // Traced on "uniform vec4 a[2], b;": vec4 is passed over as the type, a is taken, the 2 is
    // ignored at depth 1, the comma asks for another name, and b is taken. Names found before a
    // false return stay in the list.
    const std::vector<std::string_view> tokens = Tokens(src);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "uniform") {
            continue;
        }
        std::size_t k = i + 1;
        while (k < tokens.size() && (tokens[k] == "lowp" || tokens[k] == "mediump" || tokens[k] == "highp")) {
            ++k;
        }
        if (k + 1 >= tokens.size() || !IsName(tokens[k])) {
            return false;
        }
        ++k;  // the type
        bool expectName = true;
        int depth = 0;
        for (; k < tokens.size() && tokens[k] != ";"; ++k) {
            const std::string_view t = tokens[k];
            // In a uniform block the block's name was taken for the type, and the brace follows
            // it.
            if (t == "{") {
                return false;
            }
            // Depth keeps commas inside an array size or an initialiser such as vec3(1, 2, 3) from
            // announcing a new name.
            if (t == "[" || t == "(") {
                ++depth;
            } else if (t == "]" || t == ")") {
                --depth;
            } else if (depth == 0 && t == ",") {
                expectName = true;
            } else if (depth == 0 && expectName) {
                if (!IsName(t)) {
                    return false;
                }
                names.push_back(t);
                expectName = false;
            }
        }
        // The source ended before the closing semicolon.
        if (k == tokens.size()) {
            return false;
        }
        // Resumes after this declaration's semicolon.
        i = k;
    }
    return true;
}

}  // namespace

Shader::Shader(ShaderDesc desc) : m_desc(std::move(desc)), m_resourceId(GpuResources::NextId())
{
    for (const auto& p : m_desc.properties) {
        m_propertyIds.push_back(PropertyToID(p.name));
    }
    // These views point into the sources held by m_desc, not into the moved-from parameter.
    std::vector<std::string_view> names;
    // If the vertex source is not understood, the fragment source is not scanned at all. That
    // loses nothing, as ReadsUniform then answers true for every id.
    m_readsAnyName =
        !CollectUniforms(m_desc.vertexSource, names) || !CollectUniforms(m_desc.fragmentSource, names);
    for (std::string_view name : names) {
        m_uniformIds.push_back(PropertyToID(name));
    }
    // Sorted for the binary search in ReadsUniform; a uniform declared in both stages is kept
    // once.
    std::sort(m_uniformIds.begin(), m_uniformIds.end());
    m_uniformIds.erase(std::unique(m_uniformIds.begin(), m_uniformIds.end()), m_uniformIds.end());
}

bool Shader::ReadsUniform(int id) const
{
    // Errs towards true: when the scan failed, a uniform is reported as read rather than wrongly
    // left out.
    return m_readsAnyName || std::binary_search(m_uniformIds.begin(), m_uniformIds.end(), id);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name)
{
    EnsureBuiltins();
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        // A miss is logged here, so callers that merely want to test for a name use Exists.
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
    // A shader of the same name is replaced in the registry, while holders of the earlier one keep
    // it alive and unchanged.
    Registry()[name] = shader;
    return shader;
}

const ShaderPropertyDecl* Shader::FindProperty(int id) const
{
    // m_propertyIds has one entry per declared property in the same order, so the index fits both
    // lists. The pointer returned refers into this shader's own description.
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
    // Ids count up from 0 in order of first use, so they may differ between runs and should not be
    // stored.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IdToName(int id)
{
    static const std::string empty;
    const NameTable& t = Names();
    // The reference points into the names vector, so copy the string if PropertyToID may add a
    // name while it is in use.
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
    // Asking for an unknown name still gives it an id; the result is then the clear colour.
    const PropertyValue* v = globals().Find(PropertyToID(name));
    return v != nullptr ? Color(v->vector) : Color::Clear();
}

float Shader::GetGlobalFloat(std::string_view name)
{
    const PropertyValue* v = globals().Find(PropertyToID(name));
    // Floats are read from the x component of the stored vector.
    return v != nullptr ? v->vector.x : 0.0f;
}

}  // namespace eng
