#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <vector>

namespace eng::detail {

// The 2D linear map plus shift that takes collider-local points into the
// space of the body the collider is attached to.
struct Affine2 {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 t{0.0f, 0.0f};

    glm::vec2 Apply(const glm::vec2& p) const { return x * p.x + y * p.y + t; }
    float Det() const { return x.x * y.y - x.y * y.x; }
    // The largest stretch of a unit length along the local axes.
    float MaxScale() const;
    friend bool operator==(const Affine2&, const Affine2&) = default;
};

struct ShapeElement {
    enum class Kind { Circle, Polygon, Edge };
    static constexpr int kMaxPoints = 8;

    Kind kind = Kind::Circle;
    std::array<glm::vec2, kMaxPoints> points{};  // circle: [0] centre; edge: [0], [1]
    int count = 0;
    float radius = 0.0f;  // circle radius, edge thickness

    friend bool operator==(const ShapeElement& a, const ShapeElement& b);
};

// A collider's shape as a list of simple shapes (what one Box2D fixture can
// hold). Buffers keep their capacity between rebuilds.
class ColliderGeometry {
public:
    void Clear() { m_elements.clear(); }
    void AddCircle(const glm::vec2& center, float radius);
    // At most ShapeElement::kMaxPoints points, convex, either winding.
    void AddPolygon(const glm::vec2* points, int count);
    void AddBox(const glm::vec2& center, const glm::vec2& halfExtents);
    void AddEdge(const glm::vec2& a, const glm::vec2& b, float radius);

    const std::vector<ShapeElement>& elements() const { return m_elements; }
    bool SameStructure(const ColliderGeometry& other) const;
    friend bool operator==(const ColliderGeometry& a, const ColliderGeometry& b)
    {
        return a.m_elements == b.m_elements;
    }

    // Writes `local` mapped by `toBody` into `out`, leaving out shapes too
    // small for the simulation (zero scale, zero area, zero length).
    static void Place(const ColliderGeometry& local, const Affine2& toBody, ColliderGeometry& out);

private:
    std::vector<ShapeElement> m_elements;
};

}  // namespace eng::detail
