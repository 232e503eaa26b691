#pragma once

#include "eng/tween/Keyframe.h"

#include <initializer_list>
#include <vector>

namespace eng {

// A curve through keyframes, evaluated piecewise as cubic Hermite segments
// and clamped outside its keys (the first key's value before it, the last
// key's value after it). An empty curve evaluates to 0. Used as a custom tween
// ease (sampled over its key span) and by renderers for width curves.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with a non-finite time or value are
    // dropped with a log line, and of keys sharing a time the first is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Never allocates.
    float Evaluate(float time) const;

    // Inserts in time order; returns the key's index, or -1 when a key already
    // has that time or the key is not finite (nothing is added).
    int AddKey(const Keyframe& key);
    void Clear() { m_keys.clear(); }

    const std::vector<Keyframe>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }
    // Time of the first and the last key (0 when empty).
    float startTime() const;
    float endTime() const;

private:
    std::vector<Keyframe> m_keys;  // sorted by time, times unique
};

}  // namespace eng
