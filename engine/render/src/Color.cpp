/*
 * Blends colours and converts them to and from HSV and packed hex numbers. Hue, like the channels,
 * runs from 0 to 1 rather than in degrees. Lerp limits t and leaves the work to LerpUnclamped, and
 * FromHexWithAlpha builds on FromHex in the same way.
 */
#include "eng/render/Color.h"

#include <algorithm>
#include <cmath>

namespace eng {

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

Color Color::LerpUnclamped(const Color& from, const Color& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Color Color::FromHsv(float hue, float saturation, float value)
{
    // Hue wraps round: 1.25 and 0.25 are the same colour, and -0.25 becomes 0.75.
    float h = hue - std::floor(hue);
    float s = std::clamp(saturation, 0.0f, 1.0f);
    float v = std::clamp(value, 0.0f, 1.0f);
    float sector = h * 6.0f;
    // A tiny negative hue can round up to exactly 1 above, giving sector 6; the remainder brings
    // it back to 0.
    int i = static_cast<int>(sector) % 6;
    float f = sector - std::floor(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            // Hue 0.25 at full saturation and value: sector 1.5, f 0.5, q 0.5, so (0.5, 1, 0).
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void Color::ToHsv(float& hue, float& saturation, float& value) const
{
    float maxC = std::max({r, g, b});
    float minC = std::min({r, g, b});
    float delta = maxC - minC;
    value = maxC;
    saturation = maxC > 0.0f ? delta / maxC : 0.0f;
    // Greys have no hue; 0 is reported and the division by delta avoided.
    if (delta <= 0.0f) {
        hue = 0.0f;
        return;
    }
    float h;
    if (maxC == r) {
        h = (g - b) / delta;
    } else if (maxC == g) {
        h = 2.0f + (b - r) / delta;
    } else {
        h = 4.0f + (r - g) / delta;
    }
    h /= 6.0f;
    // Negative when red leads and blue exceeds green: (1, 0, 0.5) gives -0.083, wrapped to 0.917.
    hue = h < 0.0f ? h + 1.0f : h;
}

Color Color::FromHex(unsigned int rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

Color Color::FromHexWithAlpha(unsigned int rgba)
{
    Color c = FromHex(rgba >> 8);
    c.a = static_cast<float>(rgba & 0xFF) / 255.0f;
    return c;
}

}  // namespace eng
