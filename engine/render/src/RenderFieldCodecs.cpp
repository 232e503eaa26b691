/*
 * Reads colours, animation curves and gradients from JSON. Each Read returns an empty string on
 * success or a message on failure, and assigns out as its last step, so bad input leaves the old
 * value in place. Curves and gradients are first read into plain structs, checked there, and only
 * then built.
 */
#include "eng/render/RenderFieldCodecs.h"

#include <cctype>

namespace eng {
namespace {

// A staging form, so that keys can be checked before an AnimationCurve takes them over.
struct CurveText {
    std::vector<Keyframe> keys;
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;
    static void Describe(StructBuilder<CurveText>& s)
    {
        s.Required("keys", &CurveText::keys);
        s.Field("preWrapMode", &CurveText::preWrapMode);
        s.Field("postWrapMode", &CurveText::postWrapMode);
    }
};

struct GradientText {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;
    static void Describe(StructBuilder<GradientText>& s)
    {
        s.Required("colorKeys", &GradientText::colorKeys);
        s.Field("alphaKeys", &GradientText::alphaKeys);
        s.Field("mode", &GradientText::mode);
    }
};

constexpr const char* kColorExpected =
    "expected a colour: [r, g, b] or [r, g, b, a] from 0 to 1, or \"#RRGGBB\"";

// Returns -1 for anything but a hex digit. The cast matters because tolower is undefined for
// negative char values.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

}  // namespace

std::string FieldCodec<Color>::Read(const nlohmann::json& j, Color& out)
{
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        // Seven characters are #RRGGBB and nine are #RRGGBBAA; without the last pair, alpha stays
        // 1.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return kColorExpected;
        }
        float parts[4] = {0, 0, 0, 1};
        // Each step reads the two digits after position i: "#FF8000" gives 255, 128 and 0, stored
        // as 1, about 0.502 and 0.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) {
                return kColorExpected;
            }
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(parts[0], parts[1], parts[2], parts[3]);
        return "";
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        return kColorExpected;
    }
    float parts[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Both ends of the range are allowed. The error carries the index of the bad component.
        if (!FieldCodec<float>::Read(j[i], parts[i]).empty() || parts[i] < 0.0f || parts[i] > 1.0f) {
            return fielderror::Nest(i, kColorExpected);
        }
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
    return "";
}

std::string FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out)
{
    CurveText text;
    std::string error = ReadValue(j, text, ReadContext{});
    if (!error.empty()) {
        return error;
    }
    // Checks every pair, since the keys may come in any order. Times are compared exactly, and the
    // later key is the one reported: times 0, 1, 0 name index 2.
    for (std::size_t a = 0; a < text.keys.size(); ++a) {
        for (std::size_t b = a + 1; b < text.keys.size(); ++b) {
            if (text.keys[a].time == text.keys[b].time) {
                return fielderror::Nest(
                    "keys",
                    fielderror::Nest(b, "a second key at time " + fielderror::ShowNumber(text.keys[b].time)));
            }
        }
    }
    AnimationCurve curve(std::move(text.keys));
    curve.preWrapMode = text.preWrapMode;
    curve.postWrapMode = text.postWrapMode;
    out = std::move(curve);
    return "";
}

std::string FieldCodec<Gradient>::Read(const nlohmann::json& j, Gradient& out)
{
    GradientText text;
    std::string error = ReadValue(j, text, ReadContext{});
    if (!error.empty()) {
        return error;
    }
    // A list that is present can still be empty, so this is checked apart from the reading.
    if (text.colorKeys.empty()) {
        return fielderror::Nest("colorKeys", "expected at least one colour key");
    }
    Gradient gradient(std::move(text.colorKeys), std::move(text.alphaKeys));
    gradient.mode = text.mode;
    out = std::move(gradient);
    return "";
}

}  // namespace eng
