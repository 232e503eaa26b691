#pragma once

// How colours, curves and gradients are written in data files (see
// docs/prefab-format.md). Included by the Describe files that declare
// fields of these types.
#include "eng/render/AnimationCurve.h"
#include "eng/render/Color.h"
#include "eng/render/Gradient.h"
#include "eng/scene/FieldCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

ENG_ENUM_NAMES(WrapMode, {"Clamp", WrapMode::Clamp}, {"Loop", WrapMode::Loop},
               {"PingPong", WrapMode::PingPong});
ENG_ENUM_NAMES(GradientMode, {"Blend", GradientMode::Blend}, {"Fixed", GradientMode::Fixed});

// [r, g, b] or [r, g, b, a] with components 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static constexpr std::string_view kKind = "color";
    static std::string Read(const nlohmann::json& j, Color& out);
};

template <>
struct StructFields<Keyframe> {
    static void Describe(StructBuilder<Keyframe>& s)
    {
        s.Required("time", &Keyframe::time);
        s.Required("value", &Keyframe::value);
        s.Field("inTangent", &Keyframe::inTangent);
        s.Field("outTangent", &Keyframe::outTangent);
    }
};

template <>
struct StructFields<GradientColorKey> {
    static void Describe(StructBuilder<GradientColorKey>& s)
    {
        s.Required("color", &GradientColorKey::color);
        s.Required("time", &GradientColorKey::time).Range(0, 1);
    }
};

template <>
struct StructFields<GradientAlphaKey> {
    static void Describe(StructBuilder<GradientAlphaKey>& s)
    {
        s.Required("alpha", &GradientAlphaKey::alpha).Range(0, 1);
        s.Required("time", &GradientAlphaKey::time).Range(0, 1);
    }
};

// {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, ...],
//  "preWrapMode": "Clamp", "postWrapMode": "Clamp"}; two keys at one time
// are refused.
template <>
struct FieldCodec<AnimationCurve> {
    static constexpr std::string_view kKind = "curve";
    static std::string Read(const nlohmann::json& j, AnimationCurve& out);
};

// {"colorKeys": [{"color": [1, 0, 0], "time": 0}, ...],
//  "alphaKeys": [{"alpha": 1, "time": 0}, ...], "mode": "Blend"}.
template <>
struct FieldCodec<Gradient> {
    static constexpr std::string_view kKind = "gradient";
    static std::string Read(const nlohmann::json& j, Gradient& out);
};

}  // namespace eng
