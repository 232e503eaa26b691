#pragma once

namespace Core {

class Mathf1 {
public:
    // (value - a) / (b - a), unclamped; a itself when a and b differ by at
    // most the smallest positive float.
    static float InverseLerpUnclamped(float a, float b, float value);
};

}  // namespace Core
