#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/World.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace eng {

// Reads one JSON value into a C++ field; false with a message on a wrong type.
// Supported: bool, int, float, double, std::string, enums (as integers),
// glm::vec2/vec3/vec4 (arrays of numbers), glm::quat (Euler degrees [x, y, z]),
// and std::vector of any of these.
template <class F, class = void>
struct FieldCodec;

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
    // Reads the JSON value into the component; returns an error text or "".
    std::function<std::string(const nlohmann::json&, Component&)> read;
};

struct RefInfo {
    std::string name;
    bool required = false;
    // Resolves {"ref": "<id>"} (or a list of them) and stores the handle(s).
    std::function<std::string(const nlohmann::json&, Component&, const LocalIdResolver&)> read;
    std::function<void(Component&, const ReferenceMap&)> remap;
};

// What the registry knows of one component type readable from data files.
struct ComponentTypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<RefInfo> refs;
    const FieldInfo* FindField(std::string_view n) const;
    const RefInfo* FindRef(std::string_view n) const;
};

// Declares the fields of a component type once; the declaration drives the
// data-file reader and the remapping of references in copies. Used from a
// static T::Describe(TypeBuilder<T>&).
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentTypeInfo& info) : m_info(info) {}

    // An optional field: when the file leaves it out the member keeps the
    // given default.
    template <class F, class D>
    void Field(const char* name, F T::*member, D defaultValue)
    {
        AddField<F>(name, member, false, F(defaultValue));
    }
    // A field the file must give.
    template <class F>
    void Required(const char* name, F T::*member)
    {
        AddField<F>(name, member, true, F{});
    }
    // A reference to an object or component of the same file: {"ref": "<id>"}
    // or null. For a component type, an object id means that object's first
    // component of the type.
    template <class R>
    void Ref(const char* name, Handle<R> T::*member, bool required = false)
    {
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
    template <class R>
    void RefList(const char* name, std::vector<Handle<R>> T::*member)
    {
        RefInfo info;
        info.name = name;
        info.read = [member](const nlohmann::json& j, Component& c, const LocalIdResolver& r) -> std::string {
            if (!j.is_array()) {
                return "expected an array of references";
            }
            std::vector<Handle<R>> list;
            for (std::size_t i = 0; i < j.size(); ++i) {
                Handle<R> h;
                std::string error = ResolveRef<R>(j[i], r, h);
                if (!error.empty()) {
                    return "item " + std::to_string(i) + ": " + error;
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
    template <class F>
    void AddField(const char* name, F T::*member, bool required, F defaultValue)
    {
        FieldInfo info;
        info.name = name;
        info.required = required;
        info.read = [member](const nlohmann::json& j, Component& c) -> std::string {
            F value{};
            std::string error = FieldCodec<F>::Read(j, value);
            if (error.empty()) {
                static_cast<T&>(c).*member = std::move(value);
            }
            return error;
        };
        m_info.fields.push_back(std::move(info));
        m_defaults.push_back([member, defaultValue](T& t) { t.*member = defaultValue; });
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

    template <class>
    friend class TypeRegistration;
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
    // The registered type of a live component (by its TypeName), or null.
    const ComponentTypeInfo* TypeOf(const Component& c) const { return Find(c.TypeName()); }
    // Remaps the declared references of a copied component.
    void RemapDeclaredReferences(Component& c, const ReferenceMap& map) const;
    std::size_t size() const { return m_types.size(); }

private:
    void Insert(std::string name, std::unique_ptr<ComponentTypeInfo> info);
    std::unordered_map<std::string, std::unique_ptr<ComponentTypeInfo>> m_types;
};

// --- field codecs --------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static std::string Read(const nlohmann::json& j, bool& out)
    {
        if (!j.is_boolean()) {
            return "expected a boolean";
        }
        out = j.get<bool>();
        return "";
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static std::string Read(const nlohmann::json& j, F& out)
    {
        if (!j.is_number_integer()) {
            return "expected an integer";
        }
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<F>::max())) {
                return "integer out of range";
            }
            out = static_cast<F>(v);
            return "";
        }
        const auto v = j.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<F>::min()) ||
            (v > 0 &&
             static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<F>::max()))) {
            return "integer out of range";
        }
        out = static_cast<F>(v);
        return "";
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
    static std::string Read(const nlohmann::json& j, F& out)
    {
        using U = std::underlying_type_t<F>;
        U v{};
        std::string e = FieldCodec<U>::Read(j, v);
        if (e.empty()) {
            out = static_cast<F>(v);
        }
        return e;
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static std::string Read(const nlohmann::json& j, F& out)
    {
        if (!j.is_number()) {
            return "expected a number";
        }
        const double v = j.get<double>();
        if (!std::isfinite(v)) {
            return "expected a finite number";
        }
        out = static_cast<F>(v);
        return "";
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& j, std::string& out)
    {
        if (!j.is_string()) {
            return "expected a string";
        }
        out = j.get<std::string>();
        return "";
    }
};

template <int N>
struct VecCodec {
    template <class V>
    static std::string Read(const nlohmann::json& j, V& out)
    {
        if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
            return "expected an array of " + std::to_string(N) + " numbers";
        }
        for (int i = 0; i < N; ++i) {
            float f = 0;
            if (!FieldCodec<float>::Read(j[static_cast<std::size_t>(i)], f).empty()) {
                return "expected an array of " + std::to_string(N) + " numbers";
            }
            out[i] = f;
        }
        return "";
    }
};
template <>
struct FieldCodec<glm::vec2> : VecCodec<2> {
};
template <>
struct FieldCodec<glm::vec3> : VecCodec<3> {
};
template <>
struct FieldCodec<glm::vec4> : VecCodec<4> {
};

glm::quat QuatFromEuler(const glm::vec3& degrees);
template <>
struct FieldCodec<glm::quat> {
    static std::string Read(const nlohmann::json& j, glm::quat& out)
    {
        glm::vec3 e{};
        std::string error = VecCodec<3>::Read(j, e);
        if (error.empty()) {
            out = QuatFromEuler(e);
        }
        return error;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string Read(const nlohmann::json& j, std::vector<E>& out)
    {
        if (!j.is_array()) {
            return "expected an array";
        }
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            E e{};
            std::string error = FieldCodec<E>::Read(j[i], e);
            if (!error.empty()) {
                return "item " + std::to_string(i) + ": " + error;
            }
            out.push_back(std::move(e));
        }
        return "";
    }
};

}  // namespace eng
