#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class AnimationCurve;
class Gradient;
class Mesh;

// Camera-facing strips for line and trail renderers.
class StripBuilder {
public:
    // Rebuilds mesh (reusing its storage) through world points; fractions
    // (0..1 per point) pick widths from the curve and colours from the
    // gradient. Fewer than two points give an empty mesh.
    static void Build(Mesh& mesh, const std::vector<glm::vec3>& points, const std::vector<float>& fractions,
                      const glm::vec3& eye, const glm::vec3& viewForward, bool orthographic,
                      const AnimationCurve& widthCurve, float widthMultiplier, const Gradient& gradient);
    // Empties the mesh's lists (keeping their storage) for a run of Append calls.
    static void Begin(Mesh& mesh);
    // Adds one more strip to the mesh's lists, its colours the gradient's
    // times tint; the caller applies the mesh once every strip is in.
    static void Append(Mesh& mesh, const std::vector<glm::vec3>& points, const std::vector<float>& fractions,
                       const glm::vec3& eye, const glm::vec3& viewForward, bool orthographic,
                       const AnimationCurve& widthCurve, float widthMultiplier, const Gradient& gradient,
                       const glm::vec4& tint);
    // Fractions by length along the points (all 0 for a zero-length run).
    static void LengthFractions(const std::vector<glm::vec3>& points, std::vector<float>& fractions);
};

}  // namespace eng
