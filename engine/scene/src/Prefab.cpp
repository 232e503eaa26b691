/*
 * Turns prefab JSON into a tree of template objects owned by a Prefab, which can be instantiated
 * or, through BuildSceneFromFile, made live itself. Load checks the version, upgrades an older
 * document in memory and then runs Reader in two phases: objects, components and plain fields
 * first, references second. The first failure ends the load, destroys what was built so far and
 * comes back as one text naming the file and the place in it. The destructor destroys the template
 * tree unless it was released before.
 */
#include "eng/scene/Prefab.h"

#include "PrefabVersions.h"
#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>

namespace eng {

static_assert(Prefab::kVersion == prefabversion::kCurrent);

namespace {

using nlohmann::json;

// A reference met in phase one and read in phase two. info points into the registry and value into
// the JSON document, so both must stay alive and unchanged until ResolveRefs has run.
struct PendingRef {
    Component* component;
    const RefInfo* info;
    const json* value;
    std::string path;
};

// Holds the state of one load: ids, pending references, counts and the first error. Call
// BuildObject for the root, then ResolveRefs, once per instance; reference readers are given the
// Reader itself to look up ids.
class Reader : public LocalIdResolver {
public:
    Reader(World& world, const ComponentRegistry& registry, std::string_view fileName)
        : m_world(world), m_registry(registry), m_fileName(fileName)
    {
    }

    Object* Resolve(const std::string& id) const override
    {
        auto it = m_ids.find(id);
        return it == m_ids.end() ? nullptr : it->second.Get();
    }

    // Phase one: objects, components and plain fields. Returns the root or null.
    SceneObject* BuildObject(const json& j, const std::string& path, SceneObject* parent, int depth)
    {
        // The root has depth 0, so a tree may have kMaxDepth + 1 levels. This and the object count
        // are tested before anything is created.
        if (depth > Prefab::kMaxDepth) {
            return Fail(path, "objects nested deeper than " + std::to_string(Prefab::kMaxDepth));
        }
        if (++m_objectCount > Prefab::kMaxObjects) {
            return Fail(path, "more than " + std::to_string(Prefab::kMaxObjects) + " objects");
        }
        if (!j.is_object()) {
            return Fail(path, "expected an object");
        }
        for (const auto& [key, value] : j.items()) {
            if (key != "name" && key != "id" && key != "active" && key != "layer" && key != "tag" &&
                key != "transform" && key != "components" && key != "children") {
                return Fail(
                    path + "/" + fielderror::PointerToken(key),
                    "unknown key, expected one of: name, id, active, layer, tag, transform, components, "
                    "children");
            }
        }
        std::string name = "Object";
        if (j.contains("name") && !ReadInto(j["name"], path + "/name", name)) {
            return nullptr;
        }
        SceneObject& o = m_world.CreateTemplate(name);
        // Set before a later step can fail, so that Load can find and destroy a half-built tree.
        if (m_root == nullptr) {
            m_root = &o;
        }
        // Attached before the rest is read, so that after a failure this object goes away along
        // with the root. Passing false keeps the local values and lets the world position follow
        // the parent.
        if (parent != nullptr) {
            o.transform().SetParent(&parent->transform(), false);
        }
        if (j.contains("id") && !AddId(j["id"], path + "/id", &o)) {
            return nullptr;
        }
        if (j.contains("active")) {
            bool active = true;
            if (!ReadInto(j["active"], path + "/active", active)) {
                return nullptr;
            }
            o.SetActive(active);
        }
        if (j.contains("layer") && !ReadLayer(j["layer"], path + "/layer", o)) {
            return nullptr;
        }
        if (j.contains("tag")) {
            std::string tag;
            if (!ReadInto(j["tag"], path + "/tag", tag)) {
                return nullptr;
            }
            o.SetTag(tag);
        }
        if (j.contains("transform") && !ReadTransform(j["transform"], path + "/transform", o.transform())) {
            return nullptr;
        }
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) {
                return Fail(path + "/components", "expected an array");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!BuildComponent(list[i], path + "/components/" + std::to_string(i), o)) {
                    return nullptr;
                }
            }
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) {
                return Fail(path + "/children", "expected an array");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (BuildObject(list[i], path + "/children/" + std::to_string(i), &o, depth + 1) == nullptr) {
                    return nullptr;
                }
            }
        }
        return &o;
    }

    // Phase two: references, now that every id of the file exists.
    bool ResolveRefs()
    {
        // A reference may name an object that comes later in the file, so none is read while the
        // tree is still growing.
        for (const PendingRef& p : m_refs) {
            std::string error = p.info->read(*p.value, *p.component, *this);
            if (!error.empty()) {
                Fail(p.path, error);
                return false;
            }
        }
        return true;
    }

    SceneObject* root() const { return m_root; }
    const std::string& error() const { return m_error; }

private:
    bool BuildComponent(const json& j, const std::string& path, SceneObject& o)
    {
        if (!j.is_object()) {
            return Fail(path, "expected an object") != nullptr;
        }
        for (const auto& [key, value] : j.items()) {
            if (key != "type" && key != "id" && key != "fields") {
                return Fail(path + "/" + fielderror::PointerToken(key),
                            "unknown key, expected one of: type, id, fields") != nullptr;
            }
        }
        if (!j.contains("type") || !j["type"].is_string()) {
            return Fail(path + "/type", "missing component type") != nullptr;
        }
        const std::string type = j["type"].get<std::string>();
        const ComponentTypeInfo* info = m_registry.Find(type);
        if (info == nullptr) {
            return Fail(path + "/type", "unknown component type '" + type + "'") != nullptr;
        }
        // A negative fileLimit means no limit, and types with the same index are counted together.
        // With a max of 4, the fifth component is refused before it is created.
        if (info->fileLimit >= 0) {
            const auto index = static_cast<std::size_t>(info->fileLimit);
            const ComponentRegistry::FileLimit& limit = m_registry.fileLimits()[index];
            m_limitCounts.resize(m_registry.fileLimits().size(), 0);
            if (++m_limitCounts[index] > limit.max) {
                return Fail(path, "more than " + std::to_string(limit.max) + " " + limit.what +
                                      " in one file (the most one level may hold)") != nullptr;
            }
        }
        Component& c = o.AddComponentInstance(info->create());
        if (j.contains("id") && !AddId(j["id"], path + "/id", &c)) {
            return false;
        }
        // Being a named object, kEmpty lets the conditional below yield a reference into the
        // document. A temporary in its place would turn the result into a copy, and the value
        // pointers kept in m_refs would dangle once this method returns.
        static const json kEmpty = json::object();
        const json& fields = j.contains("fields") ? j["fields"] : kEmpty;
        if (!fields.is_object()) {
            return Fail(path + "/fields", "expected an object") != nullptr;
        }
        for (const auto& [key, value] : fields.items()) {
            const std::string fieldPath = path + "/fields/" + fielderror::PointerToken(key);
            // A plain field is read right away, while a reference is noted for ResolveRefs.
            if (const FieldInfo* f = info->FindField(key)) {
                std::string error = f->read(value, c, m_registry.readContext());
                if (!error.empty()) {
                    return Fail(fieldPath, error) != nullptr;
                }
            } else if (const RefInfo* r = info->FindRef(key)) {
                m_refs.push_back({&c, r, &value, fieldPath});
            } else {
                std::string known;
                for (const FieldInfo& fi : info->fields) {
                    known += (known.empty() ? "" : ", ") + fi.name;
                }
                for (const RefInfo& ri : info->refs) {
                    known += (known.empty() ? "" : ", ") + ri.name;
                }
                return Fail(fieldPath, "unknown field of " + type + ", expected one of: " + known) != nullptr;
            }
        }
        // Checked after the loop, so a misspelled required field is reported as unknown, with the
        // list of known names, and not as missing.
        for (const FieldInfo& f : info->fields) {
            if (f.required && !fields.contains(f.name)) {
                return Fail(path + "/fields/" + f.name, "missing required field") != nullptr;
            }
        }
        for (const RefInfo& r : info->refs) {
            if (r.required && !fields.contains(r.name)) {
                return Fail(path + "/fields/" + r.name, "missing required reference") != nullptr;
            }
        }
        return true;
    }

    // A number is stored as its text, so 7 and "7" in one file are duplicates. Objects and
    // components share the same set of ids.
    bool AddId(const json& j, const std::string& path, Object* target)
    {
        std::string id;
        if (j.is_number_integer()) {
            id = std::to_string(j.get<std::int64_t>());
        } else if (!ReadInto(j, path, id)) {
            return false;
        }
        if (!m_ids.emplace(id, Handle<Object>(target)).second) {
            return Fail(path, "duplicate id '" + id + "'") != nullptr;
        }
        return true;
    }

    bool ReadLayer(const json& j, const std::string& path, SceneObject& o)
    {
        int layer = -1;
        if (j.is_string()) {
            layer = m_world.NameToLayer(j.get<std::string>());
            if (layer < 0) {
                return Fail(path, "unknown layer name '" + j.get<std::string>() + "'") != nullptr;
            }
        } else if (!ReadInto(j, path, layer)) {
            return false;
        }
        // SetLayer would merely log a bad number and the load would go on with the old layer;
        // testing here makes it a load error.
        if (layer < 0 || layer > 31) {
            return Fail(path, "layer out of range 0..31") != nullptr;
        }
        o.SetLayer(layer);
        return true;
    }

    bool ReadTransform(const json& j, const std::string& path, Transform& t)
    {
        std::string error = ReadFields(StructSlots<Transform>(), j, t, m_registry.readContext());
        return error.empty() || Fail(path, error) != nullptr;
    }

    template <class F>
    bool ReadInto(const json& j, const std::string& path, F& out)
    {
        std::string error = FieldCodec<F>::Read(j, out);
        if (!error.empty()) {
            return Fail(path, error) != nullptr;
        }
        return true;
    }

    // message may begin with a pointer below path (FieldCodec.h).
    SceneObject* Fail(const std::string& path, const std::string& message)
    {
        // The first error is kept. Path "/root/transform" with message "/scale: bad" gives
        // "a.json#/root/transform/scale: bad", while a plain "bad" gives "a.json#/root/transform:
        // bad".
        if (m_error.empty()) {
            m_error =
                m_fileName + "#" + path + (!message.empty() && message.front() == '/' ? "" : ": ") + message;
        }
        // Callers that return an object pass this null on; those that return bool compare it with
        // nullptr to get false.
        return nullptr;
    }

    World& m_world;
    const ComponentRegistry& m_registry;
    std::string m_fileName;
    std::unordered_map<std::string, Handle<Object>> m_ids;
    std::vector<PendingRef> m_refs;
    SceneObject* m_root = nullptr;
    std::size_t m_objectCount = 0;
    // Components counted per registry FileLimit.
    std::vector<std::size_t> m_limitCounts;
    std::string m_error;
};

}  // namespace

// Returns null on failure, after logging the text and storing it in error if that is given.
// Upgrade must come before Reader, because an upgrade rewrites the document that Reader keeps
// pointers into.
std::unique_ptr<Prefab> Prefab::Load(std::string_view jsonText, std::string_view fileName, World& world,
                                     const ComponentRegistry& registry, std::string* error)
{
    auto fail = [&](const std::string& message) -> std::unique_ptr<Prefab> {
        LogError("scene", Str("refused prefab ", message));
        if (error != nullptr) {
            *error = message;
        }
        return nullptr;
    };
    json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) {
        // Parsed again to learn where it went wrong, as a line and column.
        std::size_t byte = 0;
        try {
            // Throws: the same text just failed.
            const json again = json::parse(jsonText);
            byte = again.size();
        } catch (const json::parse_error& e) {
            byte = e.byte;
        } catch (const json::exception&) {
            // A number too large for a double (1e999) fails without a position.
            return fail(Str(fileName, "#: not valid JSON (a number out of range)"));
        }
        const std::size_t at = std::min(byte > 0 ? byte - 1 : 0, jsonText.size());
        const std::string_view before = jsonText.substr(0, at);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        return fail(Str(fileName, "#: not valid JSON (at line ", line, ", column ", column, ")"));
    }
    if (!doc.is_object()) {
        return fail(Str(fileName, "#: expected a JSON object, found ", doc.type_name()));
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "version" && key != "root") {
            return fail(std::string(fileName) + "#/" + fielderror::PointerToken(key) + ": unknown key");
        }
    }
    const std::string file(fileName);
    if (!doc.contains("version") || !doc["version"].is_number_integer()) {
        return fail(file + "#/version: missing version, expected an integer from 1 to " +
                    std::to_string(kVersion));
    }
    const std::int64_t version = doc["version"].get<std::int64_t>();
    if (version > kVersion) {
        return fail(file + "#/version: version " + std::to_string(version) +
                    " is newer than this reader (it reads versions 1 to " + std::to_string(kVersion) +
                    "); a newer game wrote it");
    }
    if (version < 1) {
        return fail(file + "#/version: expected an integer from 1 to " + std::to_string(kVersion) + ", got " +
                    std::to_string(version));
    }
    // The two checks above keep version from 1 to kVersion, so the cast to int loses nothing and
    // the step index in Upgrade stays in range.
    if (version < kVersion) {
        const std::string upgradeError = prefabversion::Upgrade(doc, static_cast<int>(version), registry);
        if (!upgradeError.empty()) {
            return fail(file + "#" + upgradeError);
        }
    }
    if (!doc.contains("root")) {
        return fail(std::string(fileName) + "#/root: missing root object");
    }
    Reader reader(world, registry, fileName);
    SceneObject* root = reader.BuildObject(doc["root"], "/root", nullptr, 0);
    if (root == nullptr || !reader.ResolveRefs()) {
        // reader.root() is used because root is null when BuildObject fails halfway, although a
        // partial tree exists.
        if (reader.root() != nullptr) {
            world.DestroyImmediate(reader.root());
        }
        return fail(reader.error());
    }
    return std::unique_ptr<Prefab>(new Prefab(world, Handle<SceneObject>(root), std::string(fileName)));
}

Prefab::~Prefab()
{
    if (SceneObject* r = m_root.Get()) {
        m_world->DestroyImmediate(r);
    }
}

SceneObject* Prefab::Instantiate(Transform* parent) const
{
    SceneObject* r = m_root.Get();
    return r ? &m_world->Instantiate(*r, parent) : nullptr;
}

SceneObject* Prefab::Instantiate(const glm::vec3& position, const glm::quat& rotation,
                                 Transform* parent) const
{
    SceneObject* r = m_root.Get();
    return r ? &m_world->Instantiate(*r, position, rotation, parent) : nullptr;
}

// A failed load is logged by Load and leaves nothing to activate; the caller gets no result to
// test.
void BuildSceneFromFile(std::string_view jsonText, std::string_view fileName, World& world,
                        const ComponentRegistry& registry, bool keepRoot)
{
    std::unique_ptr<Prefab> prefab = Prefab::Load(jsonText, fileName, world, registry);
    if (!prefab) {
        return;
    }
    SceneObject* root = prefab->root();
    if (keepRoot) {
        // Without this, the destructor of prefab would destroy the root on return, just after it
        // was made live.
        prefab->Release();  // the root becomes the live scene object
        world.Activate(*root);
        return;
    }
    // Here the file's root is a mere container: its children become scene roots in file order and
    // keep their local transforms, so the container's own transform no longer acts on them.
    // Detaching shortens the list, which makes index 0 the next child. The emptied root is
    // destroyed with prefab on return.
    while (root->transform().childCount() > 0) {
        Transform* child = root->transform().GetChild(0);
        child->SetParent(nullptr, false);
        world.Activate(child->gameObject());
    }
}

}  // namespace eng
