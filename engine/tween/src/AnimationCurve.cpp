/*
 * Keeps keyframes sorted by unique time and evaluates the cubic Hermite segment around a given
 * time. The constructors and AddKey establish that order, and Evaluate's binary search depends on
 * it. A time outside the keys is first folded into their span when the wrap mode on that side asks
 * for it, then either matched to an end key or interpolated between its two neighbours.
 */
#include "eng/tween/AnimationCurve.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Both the constructor and AddKey filter through this, so no NaN time can upset the ordering
// comparisons.
bool IsFiniteKey(const Keyframe& k)
{
    // Tangents may be infinite (a held segment), never NaN.
    return std::isfinite(k.time) && std::isfinite(k.value) && !std::isnan(k.inTangent) &&
           !std::isnan(k.outTangent);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys))
{
    const std::size_t before = m_keys.size();
    std::erase_if(m_keys, [](const Keyframe& k) { return !IsFiniteKey(k); });
    if (m_keys.size() != before) {
        LogWarning("tween", Str("animation curve: dropped ", before - m_keys.size(),
                                " key(s) with a non-finite time or value"));
    }
    // Sorting makes equal times adjacent, which std::unique needs. Stability keeps them in input
    // order, so the key that survives is the one given first.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    const std::size_t sorted = m_keys.size();
    m_keys.erase(std::unique(m_keys.begin(), m_keys.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                 m_keys.end());
    if (m_keys.size() != sorted) {
        LogWarning("tween", Str("animation curve: dropped ", sorted - m_keys.size(),
                                " key(s) sharing a time with an earlier key"));
    }
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys))
{
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // Equal times would divide by zero in the slope, so the result is a single key holding the end
    // value v1.
    if (t0 == t1) {
        return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
    }
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    // Without this case the constructor would drop the second key as a duplicate and keep v0
    // instead of v1.
    if (t0 == t1) {
        return AnimationCurve({Keyframe{t0, v1, 0.0f, 0.0f}});
    }
    return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

namespace {

// Folds t into [start, end]. A span without length, as with a single key, or a non-finite t gives
// start.
float Wrap(float t, float start, float end, WrapMode mode)
{
    const float length = end - start;
    if (!(length > 0.0f) || !std::isfinite(t)) {
        return start;
    }
    switch (mode) {
        case WrapMode::Clamp:
            return std::clamp(t, start, end);
        case WrapMode::Loop: {
            // fmod keeps the sign of t - start, so a negative remainder is moved up by one length.
            // With keys from 0 to 2, t = 5 gives 1 and t = -0.5 gives 1.5.
            const float u = std::fmod(t - start, length);
            return start + (u < 0.0f ? u + length : u);
        }
        case WrapMode::PingPong: {
            // One period is there and back, twice the length, and its second half is mirrored.
            // With keys from 0 to 2, t = 3 gives 4 - 3 = 1.
            float u = std::fmod(t - start, 2.0f * length);
            if (u < 0.0f) {
                u += 2.0f * length;
            }
            return start + (u <= length ? u : 2.0f * length - u);
        }
    }
    return t;
}

}  // namespace

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}});
}

void AnimationCurve::RemoveKey(int index)
{
    if (index >= 0 && index < length()) {
        m_keys.erase(m_keys.begin() + index);
    }
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_keys.empty()) {
        return 0.0f;
    }
    if (time < m_keys.front().time && preWrapMode != WrapMode::Clamp) {
        time = Wrap(time, m_keys.front().time, m_keys.back().time, preWrapMode);
    } else if (time > m_keys.back().time && postWrapMode != WrapMode::Clamp) {
        time = Wrap(time, m_keys.front().time, m_keys.back().time, postWrapMode);
    }
    if (!(time > m_keys.front().time)) {  // NaN reads as the start
        return m_keys.front().value;
    }
    if (time >= m_keys.back().time) {
        return m_keys.back().value;
    }
    // The two end checks above leave time strictly between the first and last key, so next is
    // neither begin nor end and next - 1 is valid.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Must precede the blend, where an infinite tangent would make the result infinite or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    // Tangents are slopes per time unit, so they are scaled by dt to match the normalized s. From
    // key (0, 0) to (2, 10) with flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and a value
    // of 1.5625.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    if (!IsFiniteKey(key)) {
        return -1;
    }
    // The first key not earlier than the new one is both the only possible duplicate and the
    // insertion point that keeps the order. Adding time 2 to keys at 0, 1 and 3 returns index 2.
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    if (at != m_keys.end() && at->time == key.time) {
        return -1;
    }
    return static_cast<int>(m_keys.insert(at, key) - m_keys.begin());
}

float AnimationCurve::startTime() const
{
    return m_keys.empty() ? 0.0f : m_keys.front().time;
}

float AnimationCurve::endTime() const
{
    return m_keys.empty() ? 0.0f : m_keys.back().time;
}

}  // namespace eng
