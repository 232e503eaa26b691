#pragma once

#include "eng/anim/AnimationBinding.h"
#include "eng/anim/AnimationEvent.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Key-framed values over time: float curves bound to transforms, active flags
// and named properties, colour curves, and events. Built in C++ or read from
// JSON; once handed to a controller it is shared and not changed.
//
// JSON form (every field but "curves" optional):
//   {
//     "name": "Pop", "length": 0.5, "loop": false,
//     "curves": [
//       {"path": "Body", "property": "scale.x", "interpolation": "linear",
//        "preWrap": "clamp", "postWrap": "loop",
//        "keys": [[0, 1], [0.25, 1.2], [0.5, 1, 0, 0]]}
//     ],
//     "colors": [
//       {"path": "", "property": "_Color", "r": [[0, 1]], "a": [[0, 0], [0.5, 1]]}
//     ],
//     "events": [{"time": 0.25, "function": "Hit", "int": 1, "float": 0.5, "string": "x"},
//                {"time": "end", "function": "Done"}]
//   }
// A key is [time, value] or [time, value, inTangent, outTangent]. Without
// explicit tangents "interpolation" sets them: "linear" (the default: straight
// segments), "smooth" (flat tangents, an S between keys) or "step" (hold each
// key until the next). "property" is a name as AnimatedPropertyFromName reads
// it. Wrap modes are "clamp", "loop" or "pingpong". Without "length" the clip
// lasts until its last key or event. Bad entries are skipped with a log line.
class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Seconds. The explicit length when one was set (above 0), otherwise the
    // time of the last key or event over all curves.
    float length() const { return m_length > 0.0f ? m_length : m_derivedLength; }
    // 0 or less: back to the derived length.
    void SetLength(float seconds);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    void AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve,
                  CurveWrapMode preWrap = CurveWrapMode::Clamp,
                  CurveWrapMode postWrap = CurveWrapMode::Clamp);
    void AddPropertyCurve(std::string path, std::string propertyName, AnimationCurve curve);
    void AddColorCurves(std::string path, std::string propertyName, AnimationCurve r, AnimationCurve g,
                        AnimationCurve b, AnimationCurve a);
    // Kept in time order; a negative or non-finite time is refused with a log line.
    void AddEvent(AnimationEvent event);

    const std::vector<CurveBinding>& curves() const { return m_curves; }
    const std::vector<ColorBinding>& colors() const { return m_colors; }
    const std::vector<AnimationEvent>& events() const { return m_events; }

    // The clip time a state that has played for stateSeconds samples: wrapped
    // into the length for a looping clip, clamped to it otherwise.
    float ClipTime(float stateSeconds) const;
    // The value of curve number index at a clip time (wrap modes applied).
    float SampleCurve(std::size_t index, float clipTime) const;

    // Null (logged with the origin, e.g. a file name) for text that is not a
    // JSON object; bad entries inside are skipped with a log line.
    static std::optional<AnimationClip> FromJson(std::string_view text, std::string_view origin);
    static std::optional<AnimationClip> LoadJsonFile(const std::filesystem::path& path);

private:
    void Extend(float time);

    std::string m_name;
    float m_length = 0.0f;
    float m_derivedLength = 0.0f;
    bool m_loop = false;
    std::vector<CurveBinding> m_curves;
    std::vector<ColorBinding> m_colors;
    std::vector<AnimationEvent> m_events;
};

}  // namespace eng
