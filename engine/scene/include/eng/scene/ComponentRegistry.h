#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/FieldCodec.h"
#include "eng/scene/World.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class AssetCatalogue;

// Looks up objects and components of the file being read by their local id.
class LocalIdResolver {
public:
    virtual ~LocalIdResolver() = default;
    // The object or component with this id, or null.
    virtual Object* Resolve(const std::string& id) const = 0;
};

struct FieldInfo {
    std::string name;
    bool required = false;
    // Reads the JSON value into the component; returns "" or what was
    // expected (see FieldCodec.h for the form of nested errors).
    SlotReader<Component> read;
    // For an enum field: its names and their numbers (what files before
    // version 2 wrote).
    std::vector<std::pair<std::string, std::int64_t>> enumNames;
    // What the level schema shows: the value's kind (FieldKind), the default
    // a file that leaves the field out gets (null: none declared, the
    // component keeps its own value, or a kind the schema does not show) and
    // the declared checks (range, asset key).
    std::string kind;
    nlohmann::json defaultValue;
    std::shared_ptr<const FieldRules> rules;
};

struct RefInfo {
    std::string name;
    bool required = false;
    bool list = false;  // an array of references
    // Resolves {"ref": "<id>"} (or a list of them) and stores the handle(s).
    std::function<std::string(const nlohmann::json&, Component&, const LocalIdResolver&)> read;
    std::function<void(Component&, const ReferenceMap&)> remap;
};

// What the registry knows of one component type readable from data files.
struct ComponentTypeInfo {
    std::string name;
    // The ComponentRegistry::FileLimit counting this type; -1: none.
    int fileLimit = -1;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<RefInfo> refs;
    const FieldInfo* FindField(std::string_view n) const;
    const RefInfo* FindRef(std::string_view n) const;
};

// Declares the fields of a component type once; the declaration drives the
// data-file reader and the remapping of references in copies. Used from a
// static T::Describe(TypeBuilder<T>&), defined in the "<Library>Types.cpp"
// file of the component's library. Fields of a base class are declared the
// same way (member and setter pointers of a base are accepted).
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentTypeInfo& info) : m_info(info) {}

    // An optional public field: when the file leaves it out the member keeps
    // the given default.
    template <class F, class C, class D>
    FieldDecl<F> Field(const char* name, F C::*member, D defaultValue)
    {
        static_assert(std::is_base_of_v<C, T>);
        m_defaults.push_back([member, value = F(defaultValue)](T& t) { t.*member = value; });
        FieldDecl<F> decl = AddField<F>(name, false, [member](T& t, F&& v) { t.*member = std::move(v); });
        m_info.fields.back().defaultValue = FieldDefaultJson(F(defaultValue));
        return decl;
    }
    // A public field the file must give.
    template <class F, class C>
    FieldDecl<F> Required(const char* name, F C::*member)
    {
        static_assert(std::is_base_of_v<C, T>);
        return AddField<F>(name, true, [member](T& t, F&& v) { t.*member = std::move(v); });
    }
    // A property behind a getter and a setter (the setter does what the
    // component needs, such as rebuilding a collider's shape); the getter
    // names the value's type. Left out, the component keeps its own value.
    template <class R, class C, class A, class C2>
    FieldDecl<std::decay_t<R>> Property(const char* name, R (C::*)() const, void (C2::*setter)(A))
    {
        using F = std::decay_t<R>;
        static_assert(std::is_base_of_v<C2, T>);
        return AddField<F>(name, false, [setter](T& t, F&& v) { (t.*setter)(std::move(v)); });
    }
    // A property set through any function set(T&, F), for setters that take
    // several values (SetSpring(frequency, damping)) or a derived form.
    template <class F, class Set>
    FieldDecl<F> Property(const char* name, Set set)
    {
        return AddField<F>(name, false, [set](T& t, F&& v) { set(t, std::move(v)); });
    }
    // A reference to an object or component of the same file: {"ref": "<id>"}
    // or null. For a component type, an object id means that object's first
    // component of the type.
    template <class R, class C>
    void Ref(const char* name, Handle<R> C::*member, bool required = false)
    {
        static_assert(std::is_base_of_v<C, T>);
        RefInfo info;
        info.name = name;
        info.required = required;
        info.read = [member](const nlohmann::json& j, Component& c, const LocalIdResolver& r) -> std::string {
            Handle<R> h;
            std::string error = ResolveRef<R>(j, r, h);
            if (error.empty()) {
                static_cast<T&>(c).*member = h;
            }
            return error;
        };
        info.remap = [member](Component& c, const ReferenceMap& map) {
            map.Remap(static_cast<T&>(c).*member);
        };
        m_info.refs.push_back(std::move(info));
    }
    // A reference handed to a setter (set(R*), null for null). The component
    // remaps what it keeps itself (its RemapReferences).
    template <class R, class C>
    void RefProperty(const char* name, void (C::*setter)(R*), bool required = false)
    {
        static_assert(std::is_base_of_v<C, T>);
        RefInfo info;
        info.name = name;
        info.required = required;
        info.read = [setter](const nlohmann::json& j, Component& c, const LocalIdResolver& r) -> std::string {
            Handle<R> h;
            std::string error = ResolveRef<R>(j, r, h);
            if (error.empty()) {
                (static_cast<T&>(c).*setter)(h.Get());
            }
            return error;
        };
        info.remap = [](Component&, const ReferenceMap&) {};
        m_info.refs.push_back(std::move(info));
    }
    template <class R, class C>
    void RefList(const char* name, std::vector<Handle<R>> C::*member)
    {
        static_assert(std::is_base_of_v<C, T>);
        RefInfo info;
        info.name = name;
        info.list = true;
        info.read = [member](const nlohmann::json& j, Component& c, const LocalIdResolver& r) -> std::string {
            if (!j.is_array()) {
                return "expected an array of references";
            }
            if (j.size() > kMaxArrayItems) {
                return "more than " + std::to_string(kMaxArrayItems) + " items";
            }
            std::vector<Handle<R>> list;
            for (std::size_t i = 0; i < j.size(); ++i) {
                Handle<R> h;
                std::string error = ResolveRef<R>(j[i], r, h);
                if (!error.empty()) {
                    return fielderror::Nest(i, error);
                }
                list.push_back(h);
            }
            static_cast<T&>(c).*member = std::move(list);
            return "";
        };
        info.remap = [member](Component& c, const ReferenceMap& map) {
            map.Remap(static_cast<T&>(c).*member);
        };
        m_info.refs.push_back(std::move(info));
    }

private:
    template <class F, class Apply>
    FieldDecl<F> AddField(const char* name, bool required, Apply apply)
    {
        auto rules = std::make_shared<FieldRules>();
        SlotReader<T> read = detail::MakeReader<F, T>(rules, std::move(apply));
        FieldInfo info;
        info.name = name;
        info.required = required;
        info.read = [read = std::move(read)](const nlohmann::json& j, Component& c, const ReadContext& ctx) {
            return read(j, static_cast<T&>(c), ctx);
        };
        info.kind = FieldKind<F>();
        info.rules = rules;
        if constexpr (std::is_enum_v<F>) {
            for (const auto& n : EnumNames<F>::kValues) {
                info.enumNames.emplace_back(std::string(n.name), static_cast<std::int64_t>(n.value));
            }
        }
        m_info.fields.push_back(std::move(info));
        return FieldDecl<F>(rules);
    }

    template <class R>
    static std::string ResolveRef(const nlohmann::json& j, const LocalIdResolver& r, Handle<R>& out)
    {
        if (j.is_null()) {
            out = Handle<R>();
            return "";
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
            return "expected {\"ref\": \"<id>\"} or null";
        }
        const std::string id = j["ref"].get<std::string>();
        Object* target = r.Resolve(id);
        if (target == nullptr) {
            return "dangling reference '" + id + "'";
        }
        if (R* direct = dynamic_cast<R*>(target)) {
            out = Handle<R>(direct);
            return "";
        }
        if constexpr (std::is_base_of_v<Component, R>) {
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                if (R* c = object->GetComponent<R>()) {
                    out = Handle<R>(c);
                    return "";
                }
            }
        }
        return "reference '" + id + "' is of the wrong type";
    }

    friend class ComponentRegistry;
    ComponentTypeInfo& m_info;
    std::vector<std::function<void(T&)>> m_defaults;
};

// The table of component type names readable from data files. The game fills
// it explicitly at start-up (and every test fixture does the same); nothing
// registers itself.
class ComponentRegistry {
public:
    static ComponentRegistry& Main();

    // T must be default-constructible and have a static Describe(TypeBuilder<T>&).
    template <class T>
    void Add(std::string typeName)
    {
        auto info = std::make_unique<ComponentTypeInfo>();
        info->name = typeName;
        TypeBuilder<T> builder(*info);
        T::Describe(builder);
        auto defaults = std::make_shared<std::vector<std::function<void(T&)>>>(std::move(builder.m_defaults));
        info->create = [defaults]() -> std::unique_ptr<Component> {
            auto t = std::make_unique<T>();
            for (const auto& apply : *defaults) {
                apply(*t);
            }
            return t;
        };
        Insert(std::move(typeName), std::move(info));
    }

    const ComponentTypeInfo* Find(std::string_view typeName) const;
    // Every registered type, sorted by name (for tools and documentation).
    std::vector<const ComponentTypeInfo*> Types() const;

    // The catalogue that asset-key fields are checked against (not owned;
    // null checks keys for their form only).
    void SetAssetCatalogue(const AssetCatalogue* catalogue) { m_context.assets = catalogue; }
    const ReadContext& readContext() const { return m_context; }
    // The registered type of a live component (by its TypeName), or null.
    const ComponentTypeInfo* TypeOf(const Component& c) const { return Find(c.TypeName()); }
    // Remaps the declared references of a copied component.
    void RemapDeclaredReferences(Component& c, const ReferenceMap& map) const;
    std::size_t size() const { return m_types.size(); }

    // The level schema: every registered type (sorted by name) with its
    // fields (name, kind, required, default, range, asset key, enum names)
    // and references, and the per-file limits. Generated from the
    // declarations, so the tools and the documentation read what the reader
    // reads (docs/level-format.md, "The level schema").
    nlohmann::json Schema() const;

    // How many components of some types one data file may hold, together
    // ("balls": the ball types): the prefab reader refuses a file with more.
    struct FileLimit {
        std::string what;
        std::size_t max = 0;
    };
    // The named types (registered before this call) count towards a new
    // limit; a type counts towards one limit only, the last given.
    void LimitPerFile(std::string what, std::size_t max, std::initializer_list<std::string_view> typeNames);
    const std::vector<FileLimit>& fileLimits() const { return m_fileLimits; }

private:
    void Insert(std::string name, std::unique_ptr<ComponentTypeInfo> info);
    std::unordered_map<std::string, std::unique_ptr<ComponentTypeInfo>> m_types;
    std::vector<FileLimit> m_fileLimits;
    ReadContext m_context;
};

}  // namespace eng
