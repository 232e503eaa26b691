#pragma once

#include "eng/physics/Collider2D.h"

#include <array>
#include <vector>

namespace eng {

// One or more closed outlines (paths), each convex or concave, in either
// winding. Concave outlines are split into convex shapes of at most eight
// corners; the collider still raises one enter and one exit per contact. A
// path that crosses itself or has fewer than three distinct corners is
// skipped with a log line.
class PolygonCollider2D : public Collider2D {
public:
    ENG_COMPONENT(PolygonCollider2D)
    static void Describe(TypeBuilder<PolygonCollider2D>& t);  // PhysicsTypes.cpp

    PolygonCollider2D();

    std::size_t pathCount() const { return m_paths.size(); }
    const std::vector<glm::vec2>& path(std::size_t index) const { return m_paths.at(index); }
    void SetPath(std::size_t index, std::vector<glm::vec2> points);
    void SetPaths(std::vector<std::vector<glm::vec2>> paths);

    // Convex shapes built from the paths (local units), for tests and debug drawing.
    using ConvexShape = std::vector<glm::vec2>;
    const std::vector<ConvexShape>& convexShapes() const { return m_shapes; }

private:
    void BuildGeometry(detail::ColliderGeometry& out) const override;
    void Split();
    std::vector<std::vector<glm::vec2>> m_paths;
    std::vector<ConvexShape> m_shapes;
};

}  // namespace eng
