/*
 * Holds outlines as they were given and, beside them, the convex pieces cut from them. Changing a
 * path cuts the pieces anew, and BuildGeometry then hands them out, shifted by the offset.
 */
#include "eng/physics/PolygonCollider2D.h"

#include "ColliderGeometry.h"
#include "ConvexDecomposition.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"

#include <algorithm>

namespace eng {

PolygonCollider2D::PolygonCollider2D()
{
    m_paths.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    Split();
}

void PolygonCollider2D::SetPath(std::size_t index, std::vector<glm::vec2> points)
{
    // Setting index 3 when one path exists leaves paths 1 and 2 empty.
    if (index >= m_paths.size()) {
        m_paths.resize(index + 1);
    }
    m_paths[index] = std::move(points);
    // Must come before ShapeChanged, so that a rebuild reads the new pieces.
    Split();
    ShapeChanged();
}

void PolygonCollider2D::SetPaths(std::vector<std::vector<glm::vec2>> paths)
{
    m_paths = std::move(paths);
    Split();
    ShapeChanged();
}

// The constructor calls this too, so the object's name is only used once the component is awoken.
void PolygonCollider2D::Split()
{
    m_shapes.clear();
    std::string problem;
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        if (!detail::DecomposeConvex(m_paths[i], detail::ShapeElement::kMaxPoints, m_shapes, problem)) {
            LogWarning("physics",
                       Str("PolygonCollider2D", awoken() ? " on '" + gameObject().name() + "'" : "",
                           ": path ", i, " is skipped (", problem, ")"));
        }
    }
}

void PolygonCollider2D::BuildGeometry(detail::ColliderGeometry& out) const
{
    for (const ConvexShape& shape : m_shapes) {
        glm::vec2 points[detail::ShapeElement::kMaxPoints];
        // Keeps the copy within the fixed-size array.
        const int count =
            static_cast<int>(std::min<std::size_t>(shape.size(), detail::ShapeElement::kMaxPoints));
        for (int i = 0; i < count; ++i) {
            points[i] = shape[static_cast<std::size_t>(i)] + offset();
        }
        out.AddPolygon(points, count);
    }
}

}  // namespace eng
