/*
 * Turns one closed outline into convex pieces in four stages. It cleans the corner list and makes
 * it counter-clockwise, rejects outlines without area or with crossing sides, and returns an
 * already convex outline of allowed size whole. Other outlines are cut into triangles by ear
 * clipping, and neighbours are then merged greedily while the union stays convex and within
 * maxCorners. Pieces reach `out` only on success, so a failure leaves it as it was.
 */
#include "ConvexDecomposition.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace eng::detail {

namespace {

using Poly = std::vector<glm::vec2>;

// Twice the signed area of triangle o, a, b: positive when the turn is to the left. The convexity,
// crossing and triangle tests here rest on this sign.
float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const Poly& p)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec2& a = p[i];
        const glm::vec2& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twice;
}

bool IsConvex(const Poly& p, float eps)
{
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -eps) {
            return false;
        }
    }
    return true;
}

bool SegmentsCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d)
{
    // Each segment's ends must lie strictly on opposite sides of the other. An end that just
    // touches gives zero and does not count as a crossing.
    const float d1 = Cross(c, d, a);
    const float d2 = Cross(c, d, b);
    const float d3 = Cross(a, b, c);
    const float d4 = Cross(a, b, d);
    return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
           ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c)
{
    // Expects a counter-clockwise triangle; points on its border count as inside.
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Joins two counter-clockwise polygons that share an edge (in opposite
// directions); returns false when they share none.
bool Join(const Poly& a, const Poly& b, Poly& joined)
{
    const std::size_t na = a.size();
    const std::size_t nb = b.size();
    for (std::size_t k = 0; k < na; ++k) {
        const glm::vec2& p = a[k];
        const glm::vec2& q = a[(k + 1) % na];
        for (std::size_t m = 0; m < nb; ++m) {
            // Both polygons run the same way round, so a shared edge p-q of one appears as q-p in
            // the other. The exact comparison works because triangles copy their corners from one
            // ring.
            if (b[m] == q && b[(m + 1) % nb] == p) {
                joined.clear();
                // Takes a from q round to p, then b without the two shared corners: two triangles
                // give 3 + 1 = 4 corners.
                for (std::size_t i = 0; i < na; ++i) {
                    joined.push_back(a[(k + 1 + i) % na]);
                }
                for (std::size_t i = 2; i < nb; ++i) {
                    joined.push_back(b[(m + i) % nb]);
                }
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool DecomposeConvex(std::span<const glm::vec2> outline, int maxCorners,
                     std::vector<std::vector<glm::vec2>>& out, std::string& problem)
{
    Poly p;
    for (const glm::vec2& v : outline) {
        if (p.empty() || glm::length(v - p.back()) > 1e-5f) {
            p.push_back(v);
        }
    }
    while (p.size() > 1 && glm::length(p.front() - p.back()) <= 1e-5f) {
        p.pop_back();
    }
    // Collinear corners add nothing and break ear tests.
    for (bool removed = true; removed && p.size() >= 3;) {
        removed = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const glm::vec2& prev = p[(i + p.size() - 1) % p.size()];
            const glm::vec2& next = p[(i + 1) % p.size()];
            // Cross divided by this product is the sine of the angle at prev, so the tolerance
            // does not depend on the outline's size.
            const float scale = glm::length(next - prev) * glm::length(p[i] - prev);
            if (std::abs(Cross(prev, p[i], next)) <= 1e-6f * std::max(scale, 1e-12f)) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // Removing a corner changes its neighbours' angles, so the scan starts over.
                break;
            }
        }
    }
    if (p.size() < 3) {
        problem = "fewer than three distinct corners";
        return false;
    }
    const float area = SignedArea(p);
    if (std::abs(area) < 1e-8f) {
        problem = "no area";
        return false;
    }
    if (area < 0.0f) {
        std::reverse(p.begin(), p.end());
    }
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            // The first and last sides share a corner and are not tested against each other.
            if (i == 0 && j == n - 1) {
                continue;
            }
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) {
                problem = "the outline crosses itself";
                return false;
            }
        }
    }
    if (static_cast<int>(n) <= maxCorners && IsConvex(p, 0.0f)) {
        out.push_back(std::move(p));
        return true;
    }

    // Ear clipping into triangles.
    std::vector<Poly> shapes;
    Poly ring = p;
    while (ring.size() > 3) {
        bool clipped = false;
        const std::size_t m = ring.size();
        for (std::size_t i = 0; i < m; ++i) {
            const glm::vec2& a = ring[(i + m - 1) % m];
            const glm::vec2& b = ring[i];
            const glm::vec2& c = ring[(i + 1) % m];
            // A reflex or flat corner cannot be an ear.
            if (Cross(a, b, c) <= 0.0f) {
                continue;
            }
            bool empty = true;
            for (std::size_t k = 0; k < m && empty; ++k) {
                const glm::vec2& v = ring[k];
                // Compared by value, so another corner at the same place as one of the triangle's
                // does not block the ear.
                if (v == a || v == b || v == c) {
                    continue;
                }
                empty = !InTriangle(v, a, b, c);
            }
            if (!empty) {
                continue;
            }
            shapes.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            problem = "no convex corner to split at";
            return false;
        }
    }
    shapes.push_back(ring);

    // Merge neighbours while the union stays convex and small enough.
    Poly joined;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < shapes.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < shapes.size() && !merged; ++j) {
                // The union has the corners of both less the two shared ones: with maxCorners 8, a
                // pentagon and a quad give 5 + 4 - 2 = 7 and may be joined.
                if (shapes[i].size() + shapes[j].size() - 2 > static_cast<std::size_t>(maxCorners)) {
                    continue;
                }
                if (Join(shapes[i], shapes[j], joined) && IsConvex(joined, 1e-7f)) {
                    shapes[i] = joined;
                    shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    for (Poly& shape : shapes) {
        out.push_back(std::move(shape));
    }
    return true;
}

}  // namespace eng::detail
