#pragma once

#include <glm/glm.hpp>

#include <memory>

namespace eng {

class Mesh;

// Built-in meshes, centred on the origin, with normals and texture
// coordinates. Flat shapes lie in the xy plane facing -z (towards a camera
// at negative z looking along +z). The same arguments return the same shared
// mesh; do not edit the result (copy it first). Segment counts are clamped
// to sensible minimums.
class PrimitiveMeshes {
public:
    // 1 x 1 square.
    static std::shared_ptr<Mesh> Quad();
    // Disc of diameter 1.
    static std::shared_ptr<Mesh> Circle(int segments = 32);
    // Ring of outer diameter 1; innerRadius is a fraction 0..1 of the outer radius.
    static std::shared_ptr<Mesh> Ring(float innerRadius = 0.5f, int segments = 32);
    // Box of the given size whose edges along z are rounded by radius
    // (clamped to half the smaller of width and height).
    static std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size = glm::vec3(1.0f), float radius = 0.1f,
                                            int cornerSegments = 4);
    // Along y: total height 2, radius 0.5.
    static std::shared_ptr<Mesh> Capsule(int segments = 24, int rings = 8);
    // Along y: height 2, radius 0.5, capped.
    static std::shared_ptr<Mesh> Cylinder(int segments = 24);
    // Diameter 1.
    static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
    // 1 x 1 x 1 box with flat faces.
    static std::shared_ptr<Mesh> Cube();
};

}  // namespace eng
