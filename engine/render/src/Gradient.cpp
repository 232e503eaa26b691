/*
 * Evaluates a color over time from two separate key lists, one for rgb and one for alpha, which
 * need not share times or length. SetKeys sorts both by time, and Evaluate relies on that order
 * when it samples each list through the same template. Lerp builds a new gradient by evaluating
 * two others at their key times.
 */
#include "eng/render/Gradient.h"

#include <algorithm>

namespace eng {

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
{
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::TwoColors(const Color& from, const Color& to)
{
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
{
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
    // A stable sort keeps keys with equal times in the order given. With two keys at 0.5, times up
    // to 0.5 blend towards the first and later ones start from the second, giving a hard step.
    std::stable_sort(m_colorKeys.begin(), m_colorKeys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(m_alphaKeys.begin(), m_alphaKeys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {

template <class Key, class Get, class Value>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Value fallback)
{
    if (keys.empty()) {
        return fallback;
    }
    if (t <= keys.front().time) {
        return get(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // Fixed takes the value of the key that ends the span: with keys at 0 and 1, a t of
            // 0.3 already gives the second.
            if (mode == GradientMode::Fixed) {
                return get(keys[i]);
            }
            float span = keys[i].time - keys[i - 1].time;
            // Keys at 0.2 and 0.6 with t = 0.3 give u = 0.1 / 0.4 = 0.25.
            float u = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            Value a = get(keys[i - 1]);
            Value b = get(keys[i]);
            return a + (b - a) * u;
        }
    }
    return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const
{
    float t = std::clamp(time, 0.0f, 1.0f);
    glm::vec3 rgb = Sample(
        m_colorKeys, t, mode,
        [](const GradientColorKey& k) { return glm::vec3(k.color.r, k.color.g, k.color.b); },
        glm::vec3(1.0f));
    float alpha = Sample(
        m_alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
    return {rgb.r, rgb.g, rgb.b, alpha};
}

Gradient Gradient::Lerp(const Gradient& a, const Gradient& b, float t)
{
    std::vector<float> colorTimes;
    std::vector<float> alphaTimes;
    for (const auto& g : {&a, &b}) {
        for (const auto& k : g->m_colorKeys) {
            colorTimes.push_back(k.time);
        }
        for (const auto& k : g->m_alphaKeys) {
            alphaTimes.push_back(k.time);
        }
    }
    auto unique = [](std::vector<float>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        // With no keys in either gradient, a single key at 0 records Evaluate's fallback, white or
        // full alpha.
        if (v.empty()) {
            v.push_back(0.0f);
        }
    };
    unique(colorTimes);
    unique(alphaTimes);
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    for (float time : colorTimes) {
        Color c = Color::Lerp(a.Evaluate(time), b.Evaluate(time), t);
        colorKeys.push_back({Color(c.r, c.g, c.b, 1.0f), time});
    }
    for (float time : alphaTimes) {
        float alpha =
            a.Evaluate(time).a + (b.Evaluate(time).a - a.Evaluate(time).a) * std::clamp(t, 0.0f, 1.0f);
        alphaKeys.push_back({alpha, time});
    }
    Gradient out(std::move(colorKeys), std::move(alphaKeys));
    out.mode = a.mode;
    return out;
}

}  // namespace eng
