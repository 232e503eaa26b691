#pragma once

#include <glm/glm.hpp>

namespace eng {

// An axis-aligned box in world units, as a centre and half sizes. A default
// Bounds is empty (no volume at the origin); Encapsulate on an empty box
// takes the other point or box as it is.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    bool empty = true;

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f), empty(false) {}
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);  // grows every side by amount / 2
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // The box around this box after the affine transform (8 corners).
    Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace eng
