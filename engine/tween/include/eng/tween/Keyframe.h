#pragma once

namespace eng {

// One key of an AnimationCurve. Tangents are slopes (value units per time
// unit) on the incoming and outgoing side of the key; an infinite tangent on
// either side of a segment holds the left key's value over that segment.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

}  // namespace eng
