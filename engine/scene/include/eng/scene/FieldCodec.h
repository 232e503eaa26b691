#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class AssetCatalogue;

// The texts the data-file readers return are "" (fine) or what was expected.
// An error found below the value that was read starts with a JSON pointer
// relative to that value: "/2/0: expected a number" (item 2, its item 0).
namespace fielderror {
// "/token" + error, or "/token: " + error when the error has no pointer yet.
std::string Nest(std::string_view token, const std::string& error);
std::string Nest(std::size_t index, const std::string& error);
// A key written as a JSON pointer token ("~" as "~0", "/" as "~1").
std::string PointerToken(std::string_view key);
// A value as it is written in JSON, for error texts (strings quoted and escaped).
std::string Show(const nlohmann::json& value);
std::string ShowNumber(double value);
}  // namespace fielderror

// What a reader needs beyond the value: the asset catalogue that asset keys
// are checked against. Without a catalogue keys are checked for their form only.
struct ReadContext {
    const AssetCatalogue* assets = nullptr;
    // "" when the key names an asset of the catalogue (of the given type when
    // the type is not empty); otherwise what was expected.
    std::string CheckAssetKey(const std::string& key, std::string_view type) const;
};

// Enums are read by name. Declare the names of an enum once, inside
// namespace eng, next to the Describe functions that use it:
//   ENG_ENUM_NAMES(BodyType2D, {"Dynamic", BodyType2D::Dynamic}, {"Static", BodyType2D::Static});
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};
template <class E>
struct EnumNames;
#define ENG_ENUM_NAMES(E, ...)                                         \
    template <>                                                        \
    struct EnumNames<E> {                                              \
        static constexpr ::eng::EnumName<E> kValues[] = {__VA_ARGS__}; \
    }
template <class E, class = void>
struct HasEnumNames : std::false_type {
};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::kValues)>> : std::true_type {
};
// "A, B, C": the names of an enum, for error texts and documentation.
template <class E>
std::string EnumNameList()
{
    std::string list;
    for (const auto& n : EnumNames<E>::kValues) {
        list += (list.empty() ? "" : ", ") + std::string(n.name);
    }
    return list;
}

// Reads one JSON value into a C++ value; "" or what was expected.
// Supported: bool, integers (range-checked), float, double (finite),
// std::string, enums (by name), glm::vec2/vec3/vec4 (arrays of numbers),
// glm::quat (Euler degrees [x, y, z]) and std::vector of any of these.
// Other libraries add their own value types (colours, curves, gradients).
template <class F, class = void>
struct FieldCodec;

// The most items one array of a data file may hold.
inline constexpr std::size_t kMaxArrayItems = 65536;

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
    static_assert(HasEnumNames<F>::value, "declare the enum's names with ENG_ENUM_NAMES");
    static std::string Read(const nlohmann::json& j, F& out)
    {
        if (j.is_string()) {
            const std::string& name = j.get_ref<const std::string&>();
            for (const auto& n : EnumNames<F>::kValues) {
                if (n.name == name) {
                    out = n.value;
                    return "";
                }
            }
            return "unknown name " + fielderror::Show(j) + ", expected one of: " + EnumNameList<F>();
        }
        return "expected one of: " + EnumNameList<F>();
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
        // A double beyond the range of F would not convert (undefined
        // behaviour, an infinity in practice): 1e300 for a float is refused too.
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<F>::max())) {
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
            // Names the item and why (a text, a number beyond float range).
            const std::string itemError = FieldCodec<float>::Read(j[static_cast<std::size_t>(i)], f);
            if (!itemError.empty()) {
                return "expected an array of " + std::to_string(N) + " numbers (item " + std::to_string(i) +
                       ": " + itemError + ")";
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
        if (j.size() > kMaxArrayItems) {
            return "more than " + std::to_string(kMaxArrayItems) + " items";
        }
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            E e{};
            std::string error = FieldCodec<E>::Read(j[i], e);
            if (!error.empty()) {
                return fielderror::Nest(i, error);
            }
            out.push_back(std::move(e));
        }
        return "";
    }
};

// --- declared fields ------------------------------------------------------------

// Checks a declaration adds to a field: a numeric range (for every number
// of the value: each component of a vector, each item of an array) and
// "the text is a key of the asset catalogue".
struct FieldRules {
    bool hasMin = false;
    bool hasMax = false;
    double min = 0;
    double max = 0;
    bool assetKey = false;
    std::string assetType;
};

template <class S>
class StructBuilder;

namespace detail {

template <class T>
struct IsVector : std::false_type {
};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
};

template <class T>
struct IsGlmVec : std::false_type {
};
template <glm::length_t N, class E, glm::qualifier Q>
struct IsGlmVec<glm::vec<N, E, Q>> : std::true_type {
};

}  // namespace detail

// A small struct read as a JSON object, with the same declarations as a
// component: give the struct a static Describe(StructBuilder<S>&), or, for
// a struct of another library, specialise StructFields<S>.
template <class S>
struct StructFields;
template <class S, class = void>
struct HasOwnStructDescribe : std::false_type {
};
template <class S>
struct HasOwnStructDescribe<S, std::void_t<decltype(S::Describe(std::declval<StructBuilder<S>&>()))>>
    : std::true_type {
};
template <class S, class = void>
struct HasStructFields : HasOwnStructDescribe<S> {
};
template <class S>
struct HasStructFields<S, std::void_t<decltype(StructFields<S>::Describe(std::declval<StructBuilder<S>&>()))>>
    : std::true_type {
};

template <class F>
constexpr bool IsRangeable()
{
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
        return true;
    } else if constexpr (detail::IsGlmVec<F>::value) {
        return true;
    } else if constexpr (detail::IsVector<F>::value) {
        return IsRangeable<typename F::value_type>();
    } else {
        return false;
    }
}

template <class F>
constexpr bool IsKeyText()
{
    if constexpr (std::is_same_v<F, std::string>) {
        return true;
    } else if constexpr (detail::IsVector<F>::value) {
        return IsKeyText<typename F::value_type>();
    } else {
        return false;
    }
}

namespace detail {
template <class C, class = void>
struct HasKindName : std::false_type {
};
template <class C>
struct HasKindName<C, std::void_t<decltype(C::kKind)>> : std::true_type {
};

// A float as the shortest decimal that reads back as the same float (0.1f
// is 0.1, not 0.100000001490116).
double ShortestDouble(float value);
}  // namespace detail

// The kind of a declared value as the level schema names it: "bool", "int",
// "number", "string", "enum", "vec2", "vec3", "vec4", "euler" (a rotation
// as Euler degrees), "object" (a declared struct), "array of <kind>", or the
// kKind of another library's codec ("color", "curve", "gradient").
template <class F>
std::string FieldKind()
{
    if constexpr (detail::IsVector<F>::value) {
        return "array of " + FieldKind<typename F::value_type>();
    } else if constexpr (std::is_same_v<F, bool>) {
        return "bool";
    } else if constexpr (std::is_enum_v<F>) {
        return "enum";
    } else if constexpr (std::is_integral_v<F>) {
        return "int";
    } else if constexpr (std::is_floating_point_v<F>) {
        return "number";
    } else if constexpr (std::is_same_v<F, std::string>) {
        return "string";
    } else if constexpr (detail::IsGlmVec<F>::value) {
        return "vec" + std::to_string(F::length());
    } else if constexpr (std::is_same_v<F, glm::quat>) {
        return "euler";
    } else if constexpr (HasStructFields<F>::value) {
        return "object";
    } else if constexpr (detail::HasKindName<FieldCodec<F>>::value) {
        return std::string(FieldCodec<F>::kKind);
    } else {
        return "value";
    }
}

// A declared default as it would be written in a data file, or null when
// the schema does not show defaults of its kind (structs, colours, curves).
template <class F>
nlohmann::json FieldDefaultJson(const F& value)
{
    if constexpr (std::is_same_v<F, bool> || std::is_integral_v<F> || std::is_same_v<F, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<F, float>) {
        return detail::ShortestDouble(value);
    } else if constexpr (std::is_floating_point_v<F>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_enum_v<F>) {
        for (const auto& n : EnumNames<F>::kValues) {
            if (n.value == value) {
                return std::string(n.name);
            }
        }
        return nullptr;
    } else if constexpr (detail::IsGlmVec<F>::value) {
        nlohmann::json items = nlohmann::json::array();
        for (glm::length_t i = 0; i < F::length(); ++i) {
            items.push_back(FieldDefaultJson(value[i]));
        }
        return items;
    } else if constexpr (detail::IsVector<F>::value) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : value) {
            nlohmann::json j = FieldDefaultJson(item);
            if (j.is_null()) {
                return nullptr;
            }
            items.push_back(std::move(j));
        }
        return items;
    } else {
        return nullptr;
    }
}

// Returned by the declarations of a field, to add checks:
//   t.Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass).Range(0.0001, 1e6);
//   t.Field("material", &Renderer::materialKey, "").AssetKey("material");
template <class F>
class FieldDecl {
public:
    explicit FieldDecl(std::shared_ptr<FieldRules> rules) : m_rules(std::move(rules)) {}
    FieldDecl& Range(double lo, double hi)
    {
        static_assert(IsRangeable<F>(), "a range applies to numbers, vectors and arrays of them");
        m_rules->hasMin = m_rules->hasMax = true;
        m_rules->min = lo;
        m_rules->max = hi;
        return *this;
    }
    FieldDecl& Min(double lo)
    {
        static_assert(IsRangeable<F>(), "a range applies to numbers, vectors and arrays of them");
        m_rules->hasMin = true;
        m_rules->min = lo;
        return *this;
    }
    // The text (or each text of the array) is the key of an asset of the
    // catalogue, of this catalogue type when it is not empty. Never a path.
    FieldDecl& AssetKey(std::string type = "")
    {
        static_assert(IsKeyText<F>(), "an asset key is a string");
        m_rules->assetKey = true;
        m_rules->assetType = std::move(type);
        return *this;
    }

private:
    std::shared_ptr<FieldRules> m_rules;
};

template <class Owner>
using SlotReader = std::function<std::string(const nlohmann::json&, Owner&, const ReadContext&)>;

template <class Owner>
struct FieldSlot {
    std::string name;
    bool required = false;
    SlotReader<Owner> read;
};

template <class F>
std::string ReadValue(const nlohmann::json& j, F& out, const ReadContext& ctx);

template <class S>
const std::vector<FieldSlot<S>>& StructSlots();

// Reads a JSON object into an existing owner through its declared slots:
// unknown keys and missing required ones are refused.
template <class Owner>
std::string ReadFields(const std::vector<FieldSlot<Owner>>& slots, const nlohmann::json& j, Owner& out,
                       const ReadContext& ctx)
{
    if (!j.is_object()) {
        return "expected an object";
    }
    for (const auto& [key, value] : j.items()) {
        const FieldSlot<Owner>* slot = nullptr;
        for (const FieldSlot<Owner>& s : slots) {
            if (s.name == key) {
                slot = &s;
                break;
            }
        }
        if (slot == nullptr) {
            std::string known;
            for (const FieldSlot<Owner>& s : slots) {
                known += (known.empty() ? "" : ", ") + s.name;
            }
            return fielderror::Nest(fielderror::PointerToken(key), "unknown key, expected one of: " + known);
        }
        std::string error = slot->read(value, out, ctx);
        if (!error.empty()) {
            return fielderror::Nest(fielderror::PointerToken(key), error);
        }
    }
    for (const FieldSlot<Owner>& s : slots) {
        if (s.required && !j.contains(s.name)) {
            return fielderror::Nest(s.name, "missing required field");
        }
    }
    return "";
}

// Reads any declared value: plain codecs, declared structs and arrays of
// either (arrays of arrays too).
template <class F>
std::string ReadValue(const nlohmann::json& j, F& out, const ReadContext& ctx)
{
    if constexpr (detail::IsVector<F>::value) {
        if (!j.is_array()) {
            return "expected an array";
        }
        if (j.size() > kMaxArrayItems) {
            return "more than " + std::to_string(kMaxArrayItems) + " items";
        }
        F list;
        list.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename F::value_type e{};
            std::string error = ReadValue(j[i], e, ctx);
            if (!error.empty()) {
                return fielderror::Nest(i, error);
            }
            list.push_back(std::move(e));
        }
        out = std::move(list);
        return "";
    } else if constexpr (HasStructFields<F>::value) {
        F value{};
        std::string error = ReadFields(StructSlots<F>(), j, value, ctx);
        if (error.empty()) {
            out = std::move(value);
        }
        return error;
    } else {
        return FieldCodec<F>::Read(j, out);
    }
}

namespace detail {

std::string RangeError(double value, const FieldRules& rules);

template <class F>
std::string CheckRules(const F& value, const FieldRules& rules, const ReadContext& ctx)
{
    if constexpr (detail::IsVector<F>::value) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string error = CheckRules(value[i], rules, ctx);
            if (!error.empty()) {
                return fielderror::Nest(i, error);
            }
        }
        return "";
    } else if constexpr (detail::IsGlmVec<F>::value) {
        for (glm::length_t i = 0; i < F::length(); ++i) {
            std::string error = CheckRules(value[i], rules, ctx);
            if (!error.empty()) {
                return fielderror::Nest(static_cast<std::size_t>(i), error);
            }
        }
        return "";
    } else if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
        const double v = static_cast<double>(value);
        if ((rules.hasMin && v < rules.min) || (rules.hasMax && v > rules.max)) {
            return RangeError(v, rules);
        }
        return "";
    } else if constexpr (std::is_same_v<F, std::string>) {
        return rules.assetKey ? ctx.CheckAssetKey(value, rules.assetType) : std::string();
    } else {
        return "";
    }
}

// A slot reader that reads an F and hands it to apply(owner, F&&).
template <class F, class Owner, class Apply>
SlotReader<Owner> MakeReader(std::shared_ptr<FieldRules> rules, Apply apply)
{
    return [rules, apply](const nlohmann::json& j, Owner& owner, const ReadContext& ctx) -> std::string {
        F value{};
        std::string error = ReadValue(j, value, ctx);
        if (error.empty()) {
            error = CheckRules(value, *rules, ctx);
        }
        if (error.empty()) {
            apply(owner, std::move(value));
        }
        return error;
    };
}

}  // namespace detail

// Declares the fields of a small struct (or of the transform) once; see
// TypeBuilder for the meaning of each declaration. A field the file leaves
// out keeps the struct's own default.
template <class S>
class StructBuilder {
public:
    template <class F, class C>
    FieldDecl<F> Field(const char* name, F C::*member)
    {
        static_assert(std::is_base_of_v<C, S>);
        return Add<F>(name, false, [member](S& s, F&& v) { s.*member = std::move(v); });
    }
    template <class F, class C>
    FieldDecl<F> Required(const char* name, F C::*member)
    {
        static_assert(std::is_base_of_v<C, S>);
        return Add<F>(name, true, [member](S& s, F&& v) { s.*member = std::move(v); });
    }
    // A value set through a setter (the getter names the value's type).
    template <class R, class C, class A, class C2>
    FieldDecl<std::decay_t<R>> Property(const char* name, R (C::*)() const, void (C2::*setter)(A))
    {
        using F = std::decay_t<R>;
        static_assert(std::is_base_of_v<C2, S>);
        return Add<F>(name, false, [setter](S& s, F&& v) { (s.*setter)(std::move(v)); });
    }
    // A value set through any function set(S&, F).
    template <class F, class Set>
    FieldDecl<F> Property(const char* name, Set set)
    {
        return Add<F>(name, false, [set](S& s, F&& v) { set(s, std::move(v)); });
    }

    std::vector<FieldSlot<S>> slots;

private:
    template <class F, class Apply>
    FieldDecl<F> Add(const char* name, bool required, Apply apply)
    {
        auto rules = std::make_shared<FieldRules>();
        slots.push_back({name, required, detail::MakeReader<F, S>(rules, apply)});
        return FieldDecl<F>(rules);
    }
};

// The declared slots of a struct, built once.
template <class S>
const std::vector<FieldSlot<S>>& StructSlots()
{
    static const std::vector<FieldSlot<S>> slots = [] {
        StructBuilder<S> b;
        if constexpr (HasOwnStructDescribe<S>::value) {
            S::Describe(b);
        } else {
            StructFields<S>::Describe(b);
        }
        return std::move(b.slots);
    }();
    return slots;
}

}  // namespace eng
