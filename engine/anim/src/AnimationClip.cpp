/*
 * Builds animation clips, either through the Add calls or from JSON, and samples their curves.
 * Loading runs from LoadJsonFile through FromJson to ClipFromJson, which feeds the same Add calls
 * that code would use, so both routes keep the same rules. Each added curve or event can push the
 * derived length outwards, which is why events placed at the end of the clip are added last. A
 * clip that can't be read at all gives nullopt with an error, while a bad entry inside one is
 * skipped or defaulted with a warning in most cases. For sampling, ClipTime first folds state time
 * into the clip and SampleCurve then evaluates one curve there.
 */
#include "eng/anim/AnimationClip.h"

#include "ClipJson.h"
#include "eng/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace eng {
namespace {

constexpr const char* kChannel = "anim";

// An empty curve has no last key to ask for; 0 is harmless because Extend keeps the maximum.
float CurveEnd(const AnimationCurve& curve)
{
    return curve.empty() ? 0.0f : curve.endTime();
}

std::optional<CurveWrapMode> WrapFromName(const nlohmann::json& value)
{
    // The type is tested first because get_ref throws when the value is not a string.
    if (!value.is_string()) {
        return std::nullopt;
    }
    const auto& s = value.get_ref<const std::string&>();
    if (s == "clamp") {
        return CurveWrapMode::Clamp;
    }
    if (s == "loop") {
        return CurveWrapMode::Loop;
    }
    if (s == "pingpong") {
        return CurveWrapMode::PingPong;
    }
    return std::nullopt;
}

// Keys from [[t, v], [t, v, in, out], ...]; tangents the key does not give
// follow the interpolation.
std::optional<AnimationCurve> CurveFromJson(const nlohmann::json& keys, const std::string& interpolation,
                                            std::string_view where)
{
    if (!keys.is_array()) {
        LogWarning(kChannel, Str(where, ": \"keys\" is not an array; curve skipped"));
        return std::nullopt;
    }
    struct Parsed {
        Keyframe key;
        bool tangents;
    };
    std::vector<Parsed> parsed;
    for (const auto& k : keys) {
        // A key of three numbers is refused too: tangents come as a pair or not at all.
        const bool shapeOk = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                             std::all_of(k.begin(), k.end(), [](const auto& n) { return n.is_number(); });
        if (!shapeOk) {
            LogWarning(kChannel, Str(where, ": key ", k.dump(),
                                     " is not [time, value] or "
                                     "[time, value, in, out]; skipped"));
            continue;
        }
        Parsed p{{k[0].get<float>(), k[1].get<float>(), 0.0f, 0.0f}, k.size() == 4};
        if (p.tangents) {
            p.key.inTangent = k[2].get<float>();
            p.key.outTangent = k[3].get<float>();
        }
        parsed.push_back(p);
    }
    // The slopes below need neighbours in time order. The sort is stable so that keys sharing a
    // time keep their file order, which decides the side of a jump each one is on.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Parsed& a, const Parsed& b) { return a.key.time < b.key.time; });
    const bool linear = interpolation == "linear";
    const bool step = interpolation == "step";
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].tangents) {
            continue;
        }
        // With "smooth" neither branch below runs, so the key keeps the zero tangents it was
        // parsed with and the curve is flat at that key.
        Keyframe& key = parsed[i].key;
        if (step) {
            key.inTangent = key.outTangent = std::numeric_limits<float>::infinity();
        } else if (linear) {
            auto slope = [&](std::size_t a, std::size_t b) {
                const float dt = parsed[b].key.time - parsed[a].key.time;
                // Two keys at the same time would divide by zero; their slope counts as 0 instead.
                return dt > 0.0f ? (parsed[b].key.value - parsed[a].key.value) / dt : 0.0f;
            };
            const float left = i > 0 ? slope(i - 1, i) : 0.0f;
            const float right = i + 1 < parsed.size() ? slope(i, i + 1) : 0.0f;
            // An end key has one neighbour and uses that slope on both sides; a lone key gets 0.
            // Keys (0, 0), (2, 4), (3, 4) give slopes 2 and 0: the first key has 2 in and out, the
            // middle one 2 in and 0 out, the last 0 on both sides.
            key.inTangent = i > 0 ? left : right;
            key.outTangent = i + 1 < parsed.size() ? right : left;
        }
    }
    std::vector<Keyframe> out;
    out.reserve(parsed.size());
    for (const auto& p : parsed) {
        out.push_back(p.key);
    }
    // An empty array, or one whose keys were all skipped, still gives a curve, just without keys;
    // nullopt is kept for "keys" that is not an array.
    return AnimationCurve(std::move(out));
}

// A missing field means linear without a log line; a wrong type or an unknown word also gives
// linear but is logged.
std::string InterpolationOf(const nlohmann::json& entry, std::string_view where)
{
    const auto it = entry.find("interpolation");
    if (it == entry.end()) {
        return "linear";
    }
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "linear" || s == "smooth" || s == "step") {
            return s;
        }
    }
    LogWarning(kChannel, Str(where, ": unknown interpolation ", it->dump(), "; linear used"));
    return "linear";
}

// A field of the wrong type reads the same as a missing one, so callers that require the field
// need only test for an empty string.
std::string StringField(const nlohmann::json& entry, const char* name)
{
    const auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void AnimationClip::SetLength(float seconds)
{
    // NaN, infinity, zero and negative lengths are all stored as 0.
    m_length = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void AnimationClip::Extend(float time)
{
    // Only ever grows. A NaN time leaves the length alone, since std::max returns its first
    // argument when the comparison is false.
    m_derivedLength = std::max(m_derivedLength, time);
}

void AnimationClip::AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve,
                             CurveWrapMode preWrap, CurveWrapMode postWrap)
{
    // Must come before the curve is moved into the binding, as its end time is read here.
    Extend(CurveEnd(curve));
    m_curves.push_back(CurveBinding{std::move(path), property, {}, std::move(curve), preWrap, postWrap});
}

void AnimationClip::AddPropertyCurve(std::string path, std::string propertyName, AnimationCurve curve)
{
    Extend(CurveEnd(curve));
    // The property name travels in the binding because the kind is just Float; these curves always
    // clamp outside their keys.
    m_curves.push_back(CurveBinding{std::move(path), AnimatedProperty::Float, std::move(propertyName),
                                    std::move(curve), CurveWrapMode::Clamp, CurveWrapMode::Clamp});
}

void AnimationClip::AddColorCurves(std::string path, std::string propertyName, AnimationCurve r,
                                   AnimationCurve g, AnimationCurve b, AnimationCurve a)
{
    // The four channels may end at different times and the latest one counts; a channel without
    // keys adds nothing.
    for (const AnimationCurve* c : {&r, &g, &b, &a}) {
        Extend(CurveEnd(*c));
    }
    m_colors.push_back(ColorBinding{
        std::move(path), std::move(propertyName), {std::move(r), std::move(g), std::move(b), std::move(a)}});
}

void AnimationClip::AddEvent(AnimationEvent event)
{
    // Besides making no sense as a time, a NaN would break the ordering that the binary search
    // below relies on.
    if (!std::isfinite(event.time) || event.time < 0.0f) {
        LogWarning(kChannel, Str("clip ", m_name, ": event \"", event.function, "\" at time ", event.time,
                                 " refused (needs a finite time of 0 or more)"));
        return;
    }
    Extend(event.time);
    // Keeps the events sorted by time. upper_bound lands after equal times, so events at the same
    // moment stay in the order they were added.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    m_events.insert(at, std::move(event));
}

float AnimationClip::ClipTime(float stateSeconds) const
{
    const float len = length();
    // Also guards the fmod below, which would give NaN for a length of 0.
    if (!(len > 0.0f)) {
        return 0.0f;
    }
    if (m_loop) {
        float r = std::fmod(stateSeconds, len);
        // fmod keeps the sign of its input, so negative times are shifted up. With a length of 2,
        // 5 gives 1, -0.5 gives 1.5, and exactly 2 gives 0: a looping clip shows its start, not
        // its end, at the seam.
        return r < 0.0f ? r + len : r;
    }
    return std::clamp(stateSeconds, 0.0f, len);
}

float AnimationClip::SampleCurve(std::size_t index, float clipTime) const
{
    if (index >= m_curves.size()) {
        return 0.0f;
    }
    const CurveBinding& b = m_curves[index];
    // The wrap modes matter when the keys cover only part of the clip, such as a curve ending at 1
    // second in a clip of 3.
    return EvaluateWrapped(b.curve, clipTime, b.preWrap, b.postWrap);
}

std::optional<AnimationClip> ClipFromJson(const nlohmann::json& value, std::string_view origin,
                                          std::string_view fallbackName)
{
    if (!value.is_object()) {
        LogError(kChannel, Str(origin, ": an animation clip must be a JSON object; clip refused"));
        return std::nullopt;
    }
    // The fallback holds only until the JSON gives a non-empty name. The name is settled first
    // because the warnings below quote it.
    AnimationClip clip(std::string{fallbackName});
    if (auto name = StringField(value, "name"); !name.empty()) {
        clip.SetName(std::move(name));
    }
    const std::string where = Str(origin, " (clip ", clip.name(), ")");
    if (auto it = value.find("length"); it != value.end()) {
        if (it->is_number() && it->get<float>() > 0.0f) {
            clip.SetLength(it->get<float>());
        } else {
            LogWarning(kChannel, Str(where, ": \"length\" must be a number above 0; derived length used"));
        }
    }
    if (auto it = value.find("loop"); it != value.end()) {
        if (it->is_boolean()) {
            clip.SetLoop(it->get<bool>());
        } else {
            LogWarning(kChannel, Str(where, ": \"loop\" must be true or false; not looping"));
        }
    }

    const auto wrapOf = [&](const nlohmann::json& entry, const char* field) {
        const auto it = entry.find(field);
        if (it == entry.end()) {
            return CurveWrapMode::Clamp;
        }
        if (auto mode = WrapFromName(*it)) {
            return *mode;
        }
        LogWarning(kChannel, Str(where, ": unknown ", field, " ", it->dump(), "; clamp used"));
        return CurveWrapMode::Clamp;
    };

    if (auto curves = value.find("curves"); curves != value.end() && curves->is_array()) {
        for (const auto& entry : *curves) {
            const std::string property = entry.is_object() ? StringField(entry, "property") : std::string();
            // A non-object entry has an empty property by now and stops at the first test. The
            // "keys" test is needed because operator[] on a const object requires the key to
            // exist.
            if (property.empty() || !entry.contains("keys")) {
                LogWarning(kChannel,
                           Str(where, ": curve ", entry.dump(), " needs \"property\" and \"keys\"; skipped"));
                continue;
            }
            auto curve = CurveFromJson(entry["keys"], InterpolationOf(entry, where), where);
            if (!curve) {
                continue;
            }
            const AnimatedProperty kind = AnimatedPropertyFromName(property);
            // Any name outside the built-in list arrives here as Float. Wrap fields are read for
            // the built-in properties only.
            if (kind == AnimatedProperty::Float) {
                clip.AddPropertyCurve(StringField(entry, "path"), property, std::move(*curve));
            } else {
                clip.AddCurve(StringField(entry, "path"), kind, std::move(*curve), wrapOf(entry, "preWrap"),
                              wrapOf(entry, "postWrap"));
            }
        }
    } else if (curves != value.end()) {
        LogWarning(kChannel, Str(where, ": \"curves\" is not an array; ignored"));
    }

    if (auto colors = value.find("colors"); colors != value.end() && colors->is_array()) {
        for (const auto& entry : *colors) {
            const std::string property = entry.is_object() ? StringField(entry, "property") : std::string();
            if (property.empty()) {
                LogWarning(kChannel,
                           Str(where, ": colour curve ", entry.dump(), " needs \"property\"; skipped"));
                continue;
            }
            const std::string interpolation = InterpolationOf(entry, where);
            std::array<AnimationCurve, 4> channels;
            static constexpr const char* kChannels[] = {"r", "g", "b", "a"};
            for (int c = 0; c < 4; ++c) {
                if (auto it = entry.find(kChannels[c]); it != entry.end()) {
                    // A channel that is absent or unusable stays an empty curve, and the colour is
                    // still added with the others.
                    if (auto curve = CurveFromJson(*it, interpolation, where)) {
                        channels[c] = std::move(*curve);
                    }
                }
            }
            clip.AddColorCurves(StringField(entry, "path"), property, std::move(channels[0]),
                                std::move(channels[1]), std::move(channels[2]), std::move(channels[3]));
        }
    }

    // Events last, and those "at the end" after all others: they need the length.
    std::vector<AnimationEvent> atEndEvents;
    if (auto events = value.find("events"); events != value.end() && events->is_array()) {
        for (const auto& entry : *events) {
            const std::string function = entry.is_object() ? StringField(entry, "function") : std::string();
            // For a non-object, end() stands for "no time", so the tests below need no separate
            // case.
            const auto time = entry.is_object() ? entry.find("time") : entry.end();
            const bool atEnd =
                time != entry.end() && time->is_string() && time->get_ref<const std::string&>() == "end";
            if (function.empty() || time == entry.end() || !(time->is_number() || atEnd)) {
                LogWarning(kChannel, Str(where, ": event ", entry.dump(),
                                         " needs \"function\" and a \"time\" (seconds or \"end\"); skipped"));
                continue;
            }
            AnimationEvent event;
            // The -1 is only a placeholder: AddEvent would refuse it, so the real time is filled
            // in after the loop.
            event.time = atEnd ? -1.0f : time->get<float>();
            event.function = function;
            if (auto it = entry.find("float"); it != entry.end() && it->is_number()) {
                event.floatParameter = it->get<float>();
            }
            // A fractional number is ignored here and leaves 0, while "float" above accepts whole
            // numbers as well.
            if (auto it = entry.find("int"); it != entry.end() && it->is_number_integer()) {
                event.intParameter = it->get<int>();
            }
            event.stringParameter = StringField(entry, "string");
            if (atEnd) {
                atEndEvents.push_back(std::move(event));
            } else {
                clip.AddEvent(std::move(event));
            }
        }
    }
    for (auto& event : atEndEvents) {
        // Curves and timed events are all in by now. Without a given length, a curve ending at 1.5
        // and an event at 2 put these events at 2, behind the one already there.
        event.time = clip.length();
        clip.AddEvent(std::move(event));
    }
    return clip;
}

std::optional<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string_view origin)
{
    // The false turns off exceptions, so a syntax error comes back as a discarded value to test
    // for.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        LogError(kChannel, Str(origin, ": not valid JSON; clip refused"));
        return std::nullopt;
    }
    return ClipFromJson(value, origin, {});
}

std::optional<AnimationClip> AnimationClip::LoadJsonFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError(kChannel, Str(path.string(), ": cannot open the clip file"));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto clip = FromJson(text.str(), path.string());
    // Only a clip whose JSON gives no name takes the file's, without folder or last extension:
    // walk.json becomes "walk".
    if (clip && clip->name().empty()) {
        clip->SetName(path.stem().string());
    }
    return clip;
}

}  // namespace eng
