#pragma once

#include "eng/tween/Keyframe.h"

#include <initializer_list>
#include <vector>

namespace eng {

// What a curve gives before its first and after its last key: the end key's
// value (Clamp), the curve repeated (Loop) or played back and forth (PingPong).
enum class WrapMode { Clamp, Loop, PingPong };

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

    // The same value from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Never allocates.
    float Evaluate(float time) const;

    // Inserts in time order; returns the key's index, or -1 when a key already
    // has that time or the key is not finite (nothing is added).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Removes the key at index; an index out of range does nothing.
    void RemoveKey(int index);
    void Clear() { m_keys.clear(); }
    void ClearKeys() { m_keys.clear(); }
    int length() const { return static_cast<int>(m_keys.size()); }

    const std::vector<Keyframe>& keys() const { return m_keys; }
    bool empty() const { return m_keys.empty(); }
    // Time of the first and the last key (0 when empty).
    float startTime() const;
    float endTime() const;

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    std::vector<Keyframe> m_keys;  // sorted by time, times unique
};

}  // namespace eng
