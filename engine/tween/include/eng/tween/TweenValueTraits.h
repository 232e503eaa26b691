#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace eng {

// How a tweened value is interpolated: component-wise for numbers and vectors
// (Int is tweened as a float and rounded to the nearest integer, halves away
// from zero, before it reaches the setter), spherically along the shortest arc
// for quaternions.
enum class TweenValueKind { Float, Int, Vec2, Vec3, Vec4, Quat };

// Packs each tweenable type into the glm::vec4 the manager stores. Only the
// specializations below exist; TweenManager::To rejects other types at
// compile time.
template <class T>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
    static constexpr TweenValueKind kKind = TweenValueKind::Float;
    static glm::vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static float Unpack(const glm::vec4& v) { return v.x; }
};

template <>
struct TweenValueTraits<int> {
    static constexpr TweenValueKind kKind = TweenValueKind::Int;
    static glm::vec4 Pack(int v) { return {static_cast<float>(v), 0.0f, 0.0f, 0.0f}; }
    static int Unpack(const glm::vec4& v) { return static_cast<int>(std::lround(v.x)); }
};

template <>
struct TweenValueTraits<glm::vec2> {
    static constexpr TweenValueKind kKind = TweenValueKind::Vec2;
    static glm::vec4 Pack(const glm::vec2& v) { return {v.x, v.y, 0.0f, 0.0f}; }
    static glm::vec2 Unpack(const glm::vec4& v) { return {v.x, v.y}; }
};

template <>
struct TweenValueTraits<glm::vec3> {
    static constexpr TweenValueKind kKind = TweenValueKind::Vec3;
    static glm::vec4 Pack(const glm::vec3& v) { return {v.x, v.y, v.z, 0.0f}; }
    static glm::vec3 Unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};

template <>
struct TweenValueTraits<glm::vec4> {
    static constexpr TweenValueKind kKind = TweenValueKind::Vec4;
    static glm::vec4 Pack(const glm::vec4& v) { return v; }
    static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};

template <>
struct TweenValueTraits<glm::quat> {
    static constexpr TweenValueKind kKind = TweenValueKind::Quat;
    static glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
    static glm::quat Unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
};

template <class T>
concept TweenableValue = requires(const T& value, const glm::vec4& packed)
{
    {TweenValueTraits<T>::Pack(value)};
    {TweenValueTraits<T>::Unpack(packed)};
};

}  // namespace eng
