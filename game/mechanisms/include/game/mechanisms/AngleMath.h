#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Mechanisms::AngleMath {

// t wrapped into 0..length.
inline float Repeat(float t, float length)
{
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// t bounced between 0 and length (a triangle wave).
inline float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The shortest signed turn from a to b, degrees in -180..180.
inline float DeltaAngle(float a, float b)
{
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

// From a towards b along the shorter arc, t clamped to 0..1.
inline float LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f);
}

inline glm::quat AboutZ(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// A rotation from Euler degrees in the transforms' order (z, then x, then y).
inline glm::quat FromEuler(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace Game::Mechanisms::AngleMath
