/*
 * Collects a collider's circles, polygons and edges in local units, then maps them into body space
 * with Place, which leaves out what is too small to simulate. Equality of elements compares their
 * exact values, while SameStructure looks only at the kinds and their order, so it still holds
 * when shapes merely move or resize.
 */
#include "ColliderGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace eng::detail {

namespace {

// Below these sizes Box2D cannot build a stable shape (its welding distance
// is half a linear slop, 0.0025 units).
constexpr float kMinRadius = 0.001f;
constexpr float kMinLength = 0.005f;
constexpr float kMinArea = 0.0001f;

// Signed area by the shoelace sum: positive for counter-clockwise corners, negative for clockwise
// ones. A counter-clockwise unit square sums to 2 and returns 1.
float PolygonArea(const glm::vec2* p, int n)
{
    float twice = 0.0f;
    for (int i = 0; i < n; ++i) {
        const glm::vec2& a = p[i];
        const glm::vec2& b = p[(i + 1) % n];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twice;
}

}  // namespace

float Affine2::MaxScale() const
{
    return std::max(glm::length(x), glm::length(y));
}

bool operator==(const ShapeElement& a, const ShapeElement& b)
{
    if (a.kind != b.kind || a.count != b.count || a.radius != b.radius) {
        return false;
    }
    // Only the first count points are compared; entries beyond them do not matter.
    for (int i = 0; i < a.count; ++i) {
        if (a.points[static_cast<std::size_t>(i)] != b.points[static_cast<std::size_t>(i)]) {
            return false;
        }
    }
    return true;
}

void ColliderGeometry::AddCircle(const glm::vec2& center, float radius)
{
    ShapeElement p;
    p.kind = ShapeElement::Kind::Circle;
    p.points[0] = center;
    p.count = 1;
    p.radius = radius;
    m_elements.push_back(p);
}

void ColliderGeometry::AddPolygon(const glm::vec2* points, int count)
{
    ShapeElement p;
    p.kind = ShapeElement::Kind::Polygon;
    // Corners beyond kMaxPoints are dropped silently, so callers must split larger outlines first.
    p.count = std::min(count, ShapeElement::kMaxPoints);
    std::copy(points, points + p.count, p.points.begin());
    m_elements.push_back(p);
}

void ColliderGeometry::AddBox(const glm::vec2& c, const glm::vec2& h)
{
    // Counter-clockwise for positive half extents.
    const glm::vec2 corners[4] = {
        {c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    AddPolygon(corners, 4);
}

void ColliderGeometry::AddEdge(const glm::vec2& a, const glm::vec2& b, float radius)
{
    ShapeElement p;
    p.kind = ShapeElement::Kind::Edge;
    p.points[0] = a;
    p.points[1] = b;
    p.count = 2;
    p.radius = radius;
    m_elements.push_back(p);
}

bool ColliderGeometry::SameStructure(const ColliderGeometry& other) const
{
    if (m_elements.size() != other.m_elements.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (m_elements[i].kind != other.m_elements[i].kind) {
            return false;
        }
    }
    return true;
}

// `out` is cleared before `local` is read, so the two must be different objects. It can end up
// with fewer elements than `local`, or none, so the structure may change with scale alone.
void ColliderGeometry::Place(const ColliderGeometry& local, const Affine2& toBody, ColliderGeometry& out)
{
    out.m_elements.clear();
    const float scale = toBody.MaxScale();
    for (const ShapeElement& shape : local.m_elements) {
        ShapeElement placed = shape;
        for (int i = 0; i < shape.count; ++i) {
            placed.points[static_cast<std::size_t>(i)] =
                toBody.Apply(shape.points[static_cast<std::size_t>(i)]);
        }
        // A circle stays a circle under uneven scale: with axis scales 2 and 1, a radius of 0.5
        // becomes 1.
        placed.radius = shape.radius * scale;
        switch (shape.kind) {
            case ShapeElement::Kind::Circle:
                if (placed.radius < kMinRadius) {
                    // This continues the outer loop and so skips the push_back below, while break
                    // only leaves the switch and keeps the shape.
                    continue;
                }
                break;
            case ShapeElement::Kind::Edge:
                if (glm::length(placed.points[1] - placed.points[0]) < kMinLength) {
                    continue;
                }
                break;
            case ShapeElement::Kind::Polygon: {
                // The absolute value lets mirrored polygons through, whose area is negative here.
                // A box of 0.01 by 0.009 has area 0.00009 and is left out, though its corners are
                // far enough apart.
                if (std::abs(PolygonArea(placed.points.data(), placed.count)) < kMinArea) {
                    continue;
                }
                // Box2D welds corners closer than this; a shape that loses corners
                // that way could collapse, so it is left out instead.
                bool tooClose = false;
                // Tests every pair, not just neighbours, since corners across a thin shape can be
                // close too.
                for (int i = 0; i < placed.count && !tooClose; ++i) {
                    for (int j = i + 1; j < placed.count; ++j) {
                        if (glm::length(placed.points[static_cast<std::size_t>(i)] -
                                        placed.points[static_cast<std::size_t>(j)]) < kMinLength) {
                            tooClose = true;
                            break;
                        }
                    }
                }
                if (tooClose) {
                    continue;
                }
                // A mirroring transform flips the winding; reversing the used points restores the
                // order they had in local space.
                if (toBody.Det() < 0.0f) {
                    std::reverse(placed.points.begin(), placed.points.begin() + placed.count);
                }
                break;
            }
        }
        out.m_elements.push_back(placed);
    }
}

}  // namespace eng::detail
