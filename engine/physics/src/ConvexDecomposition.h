#pragma once

#include <glm/vec2.hpp>

#include <span>
#include <string>
#include <vector>

namespace eng::detail {

// Splits one closed outline (convex or concave, either winding, no
// self-crossing) into counter-clockwise convex shapes of at most maxCorners
// corners, appended to `out`. Repeated and collinear corners are dropped
// first. Returns false with a reason when the outline cannot be split.
bool DecomposeConvex(std::span<const glm::vec2> outline, int maxCorners,
                     std::vector<std::vector<glm::vec2>>& out, std::string& problem);

}  // namespace eng::detail
