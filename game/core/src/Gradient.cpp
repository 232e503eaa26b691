/*
 * Blends two gradients by sampling both at the key times they use and building a new gradient from
 * the blended samples. The three public variants differ only in whose key times are sampled.
 */
#include "game/core/Gradient.h"

#include <algorithm>
#include <vector>

namespace Util {

namespace {

void AddTime(std::vector<float>& times, float time)
{
    // Compared exactly, so a time shared by both gradients gives one key, while 0.5 and 0.5001
    // give two.
    if (std::find(times.begin(), times.end(), time) == times.end()) {
        times.push_back(time);
    }
}

}  // namespace

eng::Gradient Gradient::Lerp(const eng::Gradient& a, const eng::Gradient& b, float t)
{
    return Lerp(a, b, t, false, false);
}

eng::Gradient Gradient::LerpNoAlpha(const eng::Gradient& a, const eng::Gradient& b, float t)
{
    // Only the times of the alpha keys are left out: alpha is still blended, but sampled at the
    // colour key times.
    return Lerp(a, b, t, true, false);
}

eng::Gradient Gradient::LerpNoColor(const eng::Gradient& a, const eng::Gradient& b, float t)
{
    return Lerp(a, b, t, false, true);
}

eng::Gradient Gradient::Lerp(const eng::Gradient& a, const eng::Gradient& b, float t, bool noAlpha,
                             bool noColor)
{
    std::vector<float> times;
    if (!noColor) {
        for (const auto& key : a.colorKeys()) {
            AddTime(times, key.time);
        }
        for (const auto& key : b.colorKeys()) {
            AddTime(times, key.time);
        }
    }
    if (!noAlpha) {
        for (const auto& key : a.alphaKeys()) {
            AddTime(times, key.time);
        }
        for (const auto& key : b.alphaKeys()) {
            AddTime(times, key.time);
        }
    }
    std::vector<eng::GradientColorKey> colorKeys;
    std::vector<eng::GradientAlphaKey> alphaKeys;
    colorKeys.reserve(times.size());
    alphaKeys.reserve(times.size());
    for (float time : times) {
        // Clamping keeps the result between the two gradients: a t of 1.5 acts as 1 and gives b.
        const eng::Color color =
            eng::Color::Lerp(a.Evaluate(time), b.Evaluate(time), std::clamp(t, 0.0f, 1.0f));
        colorKeys.push_back({color, time});
        alphaKeys.push_back({color.a, time});
    }
    return eng::Gradient(std::move(colorKeys), std::move(alphaKeys));
}

}  // namespace Util
