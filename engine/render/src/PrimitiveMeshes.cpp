/*
 * Builds the engine's basic meshes in code and keeps one shared copy for each set of parameters.
 * Each public method first brings its arguments into range, then asks Cached for the mesh under a
 * key made from the adjusted values. On a miss, a Builder collects vertices and triangles, with
 * LatLong supplying the rows of spheres and capsules, and Finish settles the winding and moves the
 * data into a Mesh. The shape code can therefore list corners in either direction, as long as the
 * vertex normals are right.
 */
#include "eng/render/PrimitiveMeshes.h"

#include "eng/core/Log.h"
#include "eng/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace eng {

namespace {

// The first three arrays run in parallel, one element per vertex, and t holds three vertex indices
// per triangle. Finish moves all four away, so a Builder makes one mesh.
struct Builder {
    std::vector<glm::vec3> v;
    std::vector<glm::vec3> n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> t;

    // Returns the index of the new vertex. Callers keep it as a base and work out the indices of
    // later vertices from it.
    std::uint32_t Add(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& texcoord)
    {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        t.push_back(a);
        t.push_back(b);
        t.push_back(c);
    }
    // Splits the quad along the diagonal from a to c, so the corners must go round the outline in
    // order, in either direction.
    void QuadIdx(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // Turns every triangle so that its front faces the way its vertex normals point.
    std::shared_ptr<Mesh> Finish(const char* name)
    {
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const glm::vec3& a = v[t[i]];
            const glm::vec3& b = v[t[i + 1]];
            const glm::vec3& c = v[t[i + 2]];
            // The front is the side from which a, b, c run clockwise, hence the minus sign. For
            // Quad's first triangle the cross product points to +z, so front is -z, which agrees
            // with kBack, and the order stays.
            glm::vec3 front = -glm::cross(b - a, c - a);
            glm::vec3 wanted = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            if (glm::dot(front, wanted) < 0.0f) {
                // Swapping two corners reverses the winding. A triangle without area gives a dot
                // product of zero and is left alone.
                std::swap(t[i + 1], t[i + 2]);
            }
        }
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUv(std::move(uv));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
};

// The map holds a reference to each mesh for as long as the program runs, so callers asking for
// the same key share one object and see each other's changes to it.
std::map<std::string, std::shared_ptr<Mesh>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    return cache;
}

// The key must name every value that make uses to shape the mesh; otherwise two different shapes
// would share one entry. The make function runs only when the key is new.
template <class Make>
std::shared_ptr<Mesh> Cached(const std::string& key, Make make)
{
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    auto mesh = make();
    cache.emplace(key, mesh);
    return mesh;
}

int AtLeast(int value, int minimum, const char* what)
{
    if (value < minimum) {
        LogWarning("render", Str("primitive ", what, " ", value, " is below ", minimum, "; using ", minimum));
        return minimum;
    }
    return value;
}

constexpr float kPi = glm::pi<float>();
const glm::vec3 kBack(0.0f, 0.0f, -1.0f);

}  // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::Quad()
{
    return Cached("quad", [] {
        Builder b;
        b.Add({-0.5f, -0.5f, 0}, kBack, {0, 0});
        b.Add({0.5f, -0.5f, 0}, kBack, {1, 0});
        b.Add({0.5f, 0.5f, 0}, kBack, {1, 1});
        b.Add({-0.5f, 0.5f, 0}, kBack, {0, 1});
        b.QuadIdx(0, 1, 2, 3);
        return b.Finish("Quad");
    });
}

std::shared_ptr<Mesh> PrimitiveMeshes::Circle(int segments)
{
    segments = AtLeast(segments, 3, "segments");
    return Cached(Str("circle", segments), [segments] {
        Builder b;
        std::uint32_t c = b.Add({0, 0, 0}, kBack, {0.5f, 0.5f});
        // One vertex more than segments: the last repeats the position of the first and closes the
        // fan without wrapping indices.
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec2 p(std::cos(a) * 0.5f, std::sin(a) * 0.5f);
            b.Add({p, 0}, kBack, p + 0.5f);
            // Rim vertex i has index c + 1 + i, so i = 1 joins the centre to rim vertices 0 and 1,
            // which are c + 1 and c + 2.
            if (i > 0) {
                b.Tri(c, c + static_cast<std::uint32_t>(i), c + static_cast<std::uint32_t>(i) + 1);
            }
        }
        return b.Finish("Circle");
    });
}

std::shared_ptr<Mesh> PrimitiveMeshes::Ring(float innerRadius, int segments)
{
    segments = AtLeast(segments, 3, "segments");
    // The inner radius is a fraction of the outer one, which is 0.5: a value of 0.5 gives a hole
    // of radius 0.25. The upper limit keeps the ring from shrinking to nothing, and clamping
    // before the key is built lets out-of-range values share a mesh.
    float inner = std::clamp(innerRadius, 0.0f, 0.999f);
    return Cached(Str("ring", inner, "/", segments), [inner, segments] {
        Builder b;
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec2 d(std::cos(a), std::sin(a));
            b.Add({d * 0.5f, 0}, kBack, d * 0.5f + 0.5f);
            b.Add({d * 0.5f * inner, 0}, kBack, d * 0.5f * inner + 0.5f);
            if (i > 0) {
                // Outer vertices have even indices and inner ones odd. For i = 1, k is 2 and the
                // quad is 0, 2, 3, 1: outer, next outer, next inner, inner.
                auto k = static_cast<std::uint32_t>(i * 2);
                b.QuadIdx(k - 2, k, k + 1, k - 1);
            }
        }
        return b.Finish("Ring");
    });
}

// Only the corners of the x-y outline are rounded; the edges around the front and back faces stay
// sharp.
std::shared_ptr<Mesh> PrimitiveMeshes::RoundedBox(const glm::vec3& size, float radius, int cornerSegments)
{
    cornerSegments = AtLeast(cornerSegments, 1, "corner segments");
    // A minimum size keeps uvOf from dividing by zero.
    glm::vec3 s = glm::max(size, glm::vec3(1e-4f));
    // At most half the shorter side, so that the arc centres do not cross over. A 2 by 1 box with
    // radius 0.8 gets r = 0.5, which leaves half at (0.5, 0).
    float r = std::clamp(radius, 0.0f, 0.5f * std::min(s.x, s.y));
    return Cached(Str("rbox", s.x, ",", s.y, ",", s.z, "/", r, "/", cornerSegments), [s, r, cornerSegments] {
        // The outline runs counter-clockwise through four corner arcs.
        std::vector<glm::vec2> outline;
        std::vector<glm::vec2> outward;
        const glm::vec2 half(s.x * 0.5f - r, s.y * 0.5f - r);
        const glm::vec2 centres[4] = {
            {half.x, half.y}, {-half.x, half.y}, {-half.x, -half.y}, {half.x, -half.y}};
        for (int c = 0; c < 4; ++c) {
            // Both ends of each arc are included, so 4 corner segments give 20 outline points. The
            // end of one arc and the start of the next share an angle, which gives the flat side
            // between them a single normal.
            for (int i = 0; i <= cornerSegments; ++i) {
                float a =
                    (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(cornerSegments)) *
                    kPi * 0.5f;
                glm::vec2 d(std::cos(a), std::sin(a));
                outline.push_back(centres[c] + d * r);
                outward.push_back(d);
            }
        }
        Builder b;
        const float zf = -s.z * 0.5f;
        const float zb = s.z * 0.5f;
        auto uvOf = [&](const glm::vec2& p) { return glm::vec2(p.x / s.x + 0.5f, p.y / s.y + 0.5f); };
        const auto count = static_cast<std::uint32_t>(outline.size());
        for (float z : {zf, zb}) {
            glm::vec3 normal(0, 0, z < 0 ? -1.0f : 1.0f);
            std::uint32_t centre = b.Add({0, 0, z}, normal, {0.5f, 0.5f});
            for (std::uint32_t i = 0; i < count; ++i) {
                b.Add({outline[i], z}, normal, uvOf(outline[i]));
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                // The modulo joins the last outline point back to the first.
                b.Tri(centre, centre + 1 + i, centre + 1 + (i + 1) % count);
            }
        }
        float perimeter = 0.0f;
        // The side wall gets vertices of its own, because its normals point outward while those of
        // the faces point along z.
        std::uint32_t first = static_cast<std::uint32_t>(b.v.size());
        // The step i == count visits the first point again, this time with the full perimeter as
        // its u, so the texture does not run backwards across the last quad.
        for (std::uint32_t i = 0; i <= count; ++i) {
            std::uint32_t k = i % count;
            if (i > 0) {
                // The u coordinate is the distance walked along the outline in mesh units, so it
                // can go past 1.
                perimeter += glm::length(outline[k] - outline[i - 1]);
            }
            glm::vec3 normal(outward[k], 0.0f);
            b.Add({outline[k], zf}, normal, {perimeter, 0});
            b.Add({outline[k], zb}, normal, {perimeter, 1});
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t a = first + i * 2;
            b.QuadIdx(a, a + 2, a + 3, a + 1);
        }
        return b.Finish("RoundedBox");
    });
}

namespace {

// Latitude rows from the top (+y) to the bottom: each row is a ring of
// segments + 1 vertices (the seam is doubled for texture coordinates).
void LatLong(Builder& b, const std::vector<float>& polar, const std::vector<float>& yOffset, float radius,
             int segments)
{
    // Entries of polar and yOffset belong together by row. The caller passes the pole angles 0 and
    // pi as the first and last rows, which the triangle cases below rely on.
    const auto ringSize = static_cast<std::uint32_t>(segments + 1);
    const auto first = static_cast<std::uint32_t>(b.v.size());
    for (std::size_t row = 0; row < polar.size(); ++row) {
        float phi = polar[row];
        for (int i = 0; i <= segments; ++i) {
            float theta = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            // The offset moves a whole row without touching its normals, which is how Capsule
            // pulls its two halves apart.
            glm::vec3 p = n * radius + glm::vec3(0, yOffset[row], 0);
            b.Add(p, n,
                  {static_cast<float>(i) / static_cast<float>(segments),
                   1.0f - static_cast<float>(row) / static_cast<float>(polar.size() - 1)});
        }
    }
    for (std::uint32_t row = 0; row + 1 < polar.size(); ++row) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            std::uint32_t a = first + row * ringSize + i;
            std::uint32_t c = a + ringSize;
            // All vertices of the first row sit on the top pole, so a full quad there would
            // contain a triangle without area. The last band has the same problem at the bottom
            // pole, so each of the two adds one triangle per segment.
            if (row == 0) {
                b.Tri(a, c, c + 1);
            } else if (row + 2 == polar.size()) {
                b.Tri(a, c, a + 1);
            } else {
                b.QuadIdx(a, c, c + 1, a + 1);
            }
        }
    }
}

}  // namespace

namespace {

std::shared_ptr<Mesh> BuildSphere(int segments, int rings)
{
    Builder b;
    std::vector<float> polar;
    std::vector<float> offset;
    // One row more than rings: 4 rings give angles of 0, 45, 90, 135 and 180 degrees.
    for (int r = 0; r <= rings; ++r) {
        polar.push_back(kPi * static_cast<float>(r) / static_cast<float>(rings));
        offset.push_back(0.0f);
    }
    LatLong(b, polar, offset, 0.5f, segments);
    return b.Finish("Sphere");
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::Sphere(int segments, int rings)
{
    segments = AtLeast(segments, 3, "segments");
    rings = AtLeast(rings, 2, "rings");
    return Cached(Str("sphere", segments, "/", rings), [segments, rings] {
        std::shared_ptr<Mesh> sphere = BuildSphere(segments, rings);
        // Coarser spheres for small sizes on screen: n segments keep the
        // outline within half a pixel of a true circle up to a radius of
        // 0.5 / (1 - cos(pi / n)) pixels. Rings keep about the requested
        // proportion and stay even, so that every detail has the equator
        // (and the same bounds); odd ring counts get no coarser details.
        std::vector<Mesh::ScreenDetail> coarser;
        for (const int n : {8, 12, 16}) {
            // A detail is worth having only if it is coarser than the sphere itself, and since the
            // counts rise, the first that is not ends the search.
            if (n >= segments || rings % 2 != 0) {
                break;
            }
            // Rounds half the proportional ring count to the nearest whole number, then doubles it
            // to keep it even. With 24 segments and 16 rings, n = 8 gives (128 + 24) / 48 = 3 and
            // so 6 rings.
            const int r = 2 * std::max(1, (rings * n + segments) / (2 * segments));
            // The limits grow with n: about 6.6 pixels for 8 segments, 14.7 for 12 and 26 for 16.
            coarser.push_back({0.5f / (1.0f - std::cos(kPi / static_cast<float>(n))), BuildSphere(n, r)});
        }
        sphere->SetScreenDetails(std::move(coarser));
        return sphere;
    });
}

std::shared_ptr<Mesh> PrimitiveMeshes::Capsule(int segments, int rings)
{
    segments = AtLeast(segments, 3, "segments");
    rings = AtLeast(rings, 2, "rings");
    // Rings per half. The key uses this value, so 4 and 5 rings both give 2 and share one mesh.
    const int half = std::max(1, rings / 2);
    return Cached(Str("capsule", segments, "/", half), [segments, half] {
        Builder b;
        std::vector<float> polar;
        std::vector<float> offset;
        for (int r = 0; r <= half; ++r) {
            polar.push_back(0.5f * kPi * static_cast<float>(r) / static_cast<float>(half));
            offset.push_back(0.5f);
        }
        // The equator row comes a second time, now shifted down. The quads between the two equator
        // rows form the straight wall, from y = 0.5 to -0.5, and the caps extend the capsule to y
        // = 1 and -1.
        for (int r = 0; r <= half; ++r) {
            polar.push_back(0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(half));
            offset.push_back(-0.5f);
        }
        LatLong(b, polar, offset, 0.5f, segments);
        return b.Finish("Capsule");
    });
}

std::shared_ptr<Mesh> PrimitiveMeshes::Cylinder(int segments)
{
    segments = AtLeast(segments, 3, "segments");
    return Cached(Str("cylinder", segments), [segments] {
        Builder b;
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            glm::vec3 n(std::cos(a), 0, std::sin(a));
            float u = static_cast<float>(i) / static_cast<float>(segments);
            b.Add(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1});
            b.Add(n * 0.5f + glm::vec3(0, -1, 0), n, {u, 0});
            if (i > 0) {
                // Top vertices have even indices and bottom ones odd, so i = 1 gives the quad 0,
                // 1, 3, 2.
                auto k = static_cast<std::uint32_t>(i * 2);
                b.QuadIdx(k - 2, k - 1, k + 1, k);
            }
        }
        for (float y : {1.0f, -1.0f}) {
            glm::vec3 n(0, y, 0);
            std::uint32_t c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
            // The caps do not reuse the wall's vertices, because their normals are vertical and
            // the rim has to stay sharp. Their texture is laid flat across the disc, so no doubled
            // seam is needed and the modulo below closes the fan.
            for (int i = 0; i < segments; ++i) {
                float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
                glm::vec2 d(std::cos(a), std::sin(a));
                b.Add({d.x * 0.5f, y, d.y * 0.5f}, n, d * 0.5f + 0.5f);
            }
            for (int i = 0; i < segments; ++i) {
                b.Tri(c, c + 1 + static_cast<std::uint32_t>(i),
                      c + 1 + static_cast<std::uint32_t>((i + 1) % segments));
            }
        }
        return b.Finish("Cylinder");
    });
}

std::shared_ptr<Mesh> PrimitiveMeshes::Cube()
{
    return Cached("cube", [] {
        Builder b;
        // Each face adds four vertices of its own, 24 in all, since a corner shared by three faces
        // could carry only one normal.
        const glm::vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
        for (const glm::vec3& n : normals) {
            // Two axes spanning the face.
            glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(-n.z, 0, n.x);
            if (std::fabs(n.x) < 0.5f && std::fabs(n.y) < 0.5f) {
                u = glm::vec3(1, 0, 0);
            }
            // With n and u perpendicular and of length 1, w has length 1 too, so half steps along
            // u and w from the face centre land on the corners of a unit cube.
            glm::vec3 w = glm::cross(n, u);
            glm::vec3 c = n * 0.5f;
            std::uint32_t a = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
            b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
            b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
            b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
            b.QuadIdx(a, a + 1, a + 2, a + 3);
        }
        return b.Finish("Cube");
    });
}

}  // namespace eng
