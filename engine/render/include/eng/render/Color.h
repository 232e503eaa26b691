#pragma once

#include <glm/glm.hpp>

namespace eng {

// A colour with straight (not premultiplied) alpha; components 0..1 in the
// colour space the shaders draw in (no gamma conversion anywhere).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    friend bool operator==(const Color&, const Color&) = default;

    // Linear blend of every component, t clamped to 0..1.
    static Color Lerp(const Color& from, const Color& to, float t);
    static Color LerpUnclamped(const Color& from, const Color& to, float t);
    // Hue, saturation and value all 0..1 (hue wraps); alpha 1.
    static Color FromHsv(float hue, float saturation, float value);
    // Writes hue, saturation and value in 0..1 (hue 0 for greys).
    void ToHsv(float& hue, float& saturation, float& value) const;
    // From 0xRRGGBB (alpha 1) or 0xRRGGBBAA.
    static Color FromHex(unsigned int rgb);
    static Color FromHexWithAlpha(unsigned int rgba);

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

}  // namespace eng
