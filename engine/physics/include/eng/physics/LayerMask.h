#pragma once

#include <cstdint>

namespace eng {

// One bit per scene-object layer (0..31): bit n set means layer n is included.
using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The mask of one layer; 0 for a layer outside 0..31.
constexpr LayerMask LayerBit(int layer)
{
    return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : LayerMask{0};
}

}  // namespace eng
