/*
 * Evaluates a chain of cubic Bezier pieces by distance travelled instead of by curve parameter, so
 * equal steps of fraction cover roughly equal lengths. Changes made through Resize and SetPoint
 * only mark the curve dirty; the next length query makes Measure rebuild a table of cumulative
 * chord lengths. EvaluateAt turns the fraction into a distance, has Locate look it up in that
 * table and feeds the resulting piece and t to the position and derivative formulas.
 */
#include "eng/scene/BezierSpline.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace eng {

void BezierSpline::Resize(std::size_t count)
{
    if (m_points.size() != count) {
        m_points.resize(count);
        m_dirty = true;
    }
}

void BezierSpline::SetPoint(std::size_t i, const Point& p)
{
    // The index is not checked, so Resize must have made room for it first. Writing equal values
    // again keeps the length table valid.
    Point& q = m_points[i];
    if (q.position != p.position || q.handleIn != p.handleIn || q.handleOut != p.handleOut) {
        q = p;
        m_dirty = true;
    }
}

glm::vec3 BezierSpline::PiecePosition(std::size_t piece, float t) const
{
    const Point& a = m_points[piece];
    const Point& b = m_points[piece + 1];
    const glm::vec3 p1 = a.position + a.handleOut;
    const glm::vec3 p2 = b.position + b.handleIn;
    const float u = 1.0f - t;
    return u * u * u * a.position + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * b.position;
}

glm::vec3 BezierSpline::PieceDerivative(std::size_t piece, float t) const
{
    const Point& a = m_points[piece];
    const Point& b = m_points[piece + 1];
    const glm::vec3 p1 = a.position + a.handleOut;
    const glm::vec3 p2 = b.position + b.handleIn;
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - a.position) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (b.position - p2);
}

void BezierSpline::Measure() const
{
    if (!m_dirty) {
        return;
    }
    m_dirty = false;
    // With fewer than two points there is no piece and the table is the single entry 0, so Length
    // gives 0.
    const std::size_t pieces = m_points.size() < 2 ? 0 : m_points.size() - 1;
    m_table.resize(pieces * kSamplesPerPiece + 1);
    m_table[0] = 0.0f;
    float total = 0.0f;
    std::size_t k = 1;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        glm::vec3 previous = m_points[piece].position;
        for (int s = 1; s <= kSamplesPerPiece; ++s) {
            const glm::vec3 p = PiecePosition(piece, static_cast<float>(s) / kSamplesPerPiece);
            total += glm::length(p - previous);
            previous = p;
            m_table[k++] = total;
        }
    }
}

float BezierSpline::Length() const
{
    Measure();
    return m_table.back();
}

// Needs a measured table with at least one piece. With entries 0, 2, 5 and distance 3.5, k is 2,
// within is 0.5 and t is 1.5 / kSamplesPerPiece.
void BezierSpline::Locate(float distance, std::size_t& piece, float& t) const
{
    // The first sample whose cumulative length reaches the distance.
    const auto it = std::lower_bound(m_table.begin() + 1, m_table.end(), distance);
    const std::size_t k = std::min(static_cast<std::size_t>(it - m_table.begin()), m_table.size() - 1);
    const float before = m_table[k - 1];
    const float span = m_table[k] - before;
    const float within = span > 0.0f ? std::clamp((distance - before) / span, 0.0f, 1.0f) : 0.0f;
    // Entry k ends sample k - 1, so the far end of the curve gives the last piece with t = 1 and
    // piece + 1 is still a valid point.
    piece = (k - 1) / kSamplesPerPiece;
    const std::size_t sample = (k - 1) % kSamplesPerPiece;
    t = (static_cast<float>(sample) + within) / kSamplesPerPiece;
}

void BezierSpline::EvaluateAt(float fraction, glm::vec3& position, glm::vec3& tangent) const
{
    if (m_points.empty()) {
        position = glm::vec3(0.0f);
        tangent = {1.0f, 0.0f, 0.0f};
        return;
    }
    if (m_points.size() == 1) {
        position = m_points[0].position;
        tangent = {1.0f, 0.0f, 0.0f};
        return;
    }
    Measure();
    std::size_t piece = 0;
    float t = 0.0f;
    Locate(std::clamp(fraction, 0.0f, 1.0f) * m_table.back(), piece, t);
    position = PiecePosition(piece, t);
    glm::vec3 d = PieceDerivative(piece, t);
    // The derivative vanishes at a piece end whose handle is zero; the chord between the two
    // points then gives the direction.
    if (glm::dot(d, d) <= 1e-12f) {
        d = m_points[piece + 1].position - m_points[piece].position;
    }
    const float len = glm::length(d);
    tangent = len > 0.0f ? d / len : glm::vec3(1.0f, 0.0f, 0.0f);
}

glm::vec3 BezierSpline::PositionAt(float fraction) const
{
    glm::vec3 p;
    glm::vec3 t;
    EvaluateAt(fraction, p, t);
    return p;
}

glm::vec3 BezierSpline::TangentAt(float fraction) const
{
    glm::vec3 p;
    glm::vec3 t;
    EvaluateAt(fraction, p, t);
    return t;
}

}  // namespace eng
