/*
 * Axis-aligned boxes held as a centre and half sizes, with a flag for the empty box. Growing an
 * empty box takes over the first point or box given, and tests against an empty box are false.
 */
#include "eng/render/Bounds.h"

#include <cmath>

namespace eng {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max)
{
    return Bounds((min + max) * 0.5f, max - min);
}

void Bounds::Encapsulate(const glm::vec3& point)
{
    if (empty) {
        *this = Bounds(point, glm::vec3(0.0f));
        return;
    }
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other)
{
    if (other.empty) {
        return;
    }
    if (empty) {
        *this = other;
        return;
    }
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

void Bounds::Expand(float amount)
{
    // Half on each side, so Expand(2) moves every face out by 1 and the full size grows by 2.
    extents += glm::vec3(amount * 0.5f);
}

bool Bounds::Contains(const glm::vec3& p) const
{
    glm::vec3 lo = min();
    glm::vec3 hi = max();
    return !empty && p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const
{
    if (empty || other.empty) {
        return false;
    }
    // Boxes overlap when their centres are no further apart on each axis than the half sizes
    // together. Touching counts.
    glm::vec3 d = glm::abs(center - other.center);
    glm::vec3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const
{
    if (empty) {
        return {};
    }
    // The new extents are the absolute matrix applied to the old ones.
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    // Turning half sizes (1, 1, 1) by 45 degrees about z gives about (1.41, 1.41, 1).
    glm::vec3 e(0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            e[row] += std::fabs(m[col][row]) * extents[col];
        }
    }
    Bounds out;
    out.center = c;
    out.extents = e;
    out.empty = false;
    return out;
}

}  // namespace eng
