#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <vector>

namespace eng {

// A curve of cubic Bezier pieces through its points. Each point carries two
// control handles, offsets from the point: `handleIn` shapes the piece that
// arrives at it, `handleOut` the piece that leaves it. Lengths are measured
// along the curve from a table of samples, rebuilt on the first query after
// a change; the table keeps its storage, so a spline whose point count does
// not change allocates nothing after its first measurement.
class BezierSpline {
public:
    struct Point {
        glm::vec3 position{0.0f};
        glm::vec3 handleIn{0.0f};
        glm::vec3 handleOut{0.0f};
    };

    // Samples per piece of the length table.
    static constexpr int kSamplesPerPiece = 24;

    std::size_t pointCount() const { return m_points.size(); }
    const Point& point(std::size_t i) const { return m_points[i]; }
    // Replaces the points; keeps storage when the count is unchanged.
    void Resize(std::size_t count);
    void SetPoint(std::size_t i, const Point& p);

    // Total length (0 with fewer than two points).
    float Length() const;
    // Position and unit tangent at a fraction (clamped to 0..1) of the
    // length. A curve of one point gives that point and the x axis; a
    // piece with no direction at that place takes its chord's.
    glm::vec3 PositionAt(float fraction) const;
    glm::vec3 TangentAt(float fraction) const;
    void EvaluateAt(float fraction, glm::vec3& position, glm::vec3& tangent) const;

    // The piece `piece` at its own parameter t (0..1).
    glm::vec3 PiecePosition(std::size_t piece, float t) const;
    glm::vec3 PieceDerivative(std::size_t piece, float t) const;

private:
    void Measure() const;
    // The piece and its parameter at a distance along the curve.
    void Locate(float distance, std::size_t& piece, float& t) const;

    std::vector<Point> m_points;
    mutable std::vector<float> m_table;  // cumulative length at each sample
    mutable bool m_dirty = true;
};

}  // namespace eng
