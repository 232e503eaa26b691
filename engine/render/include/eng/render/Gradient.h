#pragma once

#include "eng/render/Color.h"

#include <vector>

namespace eng {

struct GradientColorKey {
    Color color;
    float time = 0.0f;  // 0..1
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;  // 0..1
};

enum class GradientMode { Blend, Fixed };

// Colour over a 0..1 range, from colour keys and separate alpha keys. Without
// keys the gradient is opaque white. Blend interpolates between neighbouring
// keys; Fixed takes the first key at or after the time.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    // A gradient from one colour to another (alpha included).
    static Gradient TwoColors(const Color& from, const Color& to);

    // Keys are sorted by time on setting.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return m_alphaKeys; }

    Color Evaluate(float time) const;

    // A gradient sampled from both at the union of their key times and
    // blended by t (0 gives a, 1 gives b).
    static Gradient Lerp(const Gradient& a, const Gradient& b, float t);

    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
};

}  // namespace eng
