#pragma once

#include <glm/glm.hpp>

namespace eng {

// Where content sits inside a rectangle: rows from the top, columns from the left.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 0.5 centre, 1 right.
inline float AnchorColumnFraction(TextAnchor a)
{
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom (measured downwards from the top).
inline float AnchorRowFraction(TextAnchor a)
{
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

// Insets of a rectangle's edges, in canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

}  // namespace eng
