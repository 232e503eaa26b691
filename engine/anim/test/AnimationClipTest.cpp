/*
 * Checks curve wrapping and the animation clip: its length and clip time, sampling, and loading
 * from JSON text and from a file. Expected values are simple enough to work out by hand from the
 * keys. The loader tests separate two outcomes: input that yields no clip, and a bad entry that is
 * dropped with a log line while the rest of the clip survives. Logged text is read through a
 * LogCapture that must be alive when the message is written.
 */
#include "eng/anim/AnimationClip.h"
#include "eng/anim/CurveWrap.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "TempDir.h"

namespace {

using eng::AnimatedProperty;
using eng::AnimationClip;
using eng::AnimationCurve;
using eng::CurveWrapMode;

TEST(CurveWrapTest, WrapModesRepeatTheKeySpanOutsideIt)
{
    const AnimationCurve ramp = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 4.0f);  // value = 2 * (t - 1)
    // The ramp's keys span 1 to 3, so the span is 2. Loop at 7.5 has offset 6.5, remainder 0.5,
    // time 1.5 and value 1. PingPong at 3.5 has offset 2.5, which is past the span, so it mirrors
    // to 4 - 2.5 = 1.5, time 2.5 and value 3.
    struct Case {
        CurveWrapMode pre, post;
        float time, expected;
    } cases[] = {
        {CurveWrapMode::Clamp, CurveWrapMode::Clamp, 5.0f, 4.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::Clamp, -2.0f, 0.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::Loop, 3.5f, 1.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::Loop, 7.5f, 1.0f},
        {CurveWrapMode::Loop, CurveWrapMode::Clamp, 0.5f, 3.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::PingPong, 3.5f, 3.0f},  // on its way back
        {CurveWrapMode::Clamp, CurveWrapMode::PingPong, 5.5f, 1.0f},  // forwards again
        {CurveWrapMode::PingPong, CurveWrapMode::Clamp, 0.5f, 1.0f},
        {CurveWrapMode::Loop, CurveWrapMode::Loop, 2.0f, 2.0f},  // inside the span: untouched
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(eng::EvaluateWrapped(ramp, c.time, c.pre, c.post), c.expected, 1e-4f) << "t=" << c.time;
    }
    // One key has no span to repeat, so the wrap modes are bypassed and the curve is evaluated
    // directly.
    const AnimationCurve single({eng::Keyframe{1.0f, 7.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(eng::EvaluateWrapped(single, 9.0f, CurveWrapMode::Loop, CurveWrapMode::Loop), 7.0f);
}

TEST(AnimationClipTest, LengthAndClipTimeFollowLoopingAndExplicitLength)
{
    AnimationClip clip("c");
    clip.AddCurve("", AnimatedProperty::PositionX, AnimationCurve::Linear(0.0f, 0.0f, 0.8f, 8.0f));
    clip.AddEvent({1.0f, "late", 0.0f, 0, ""});
    EXPECT_FLOAT_EQ(clip.length(), 1.0f);  // the event lies past the last key
    // Without looping, a time past the end is held at the length.
    EXPECT_FLOAT_EQ(clip.ClipTime(1.5f), 1.0f);
    clip.SetLoop(true);
    // Two whole loops of length 1 are removed from 2.25.
    EXPECT_NEAR(clip.ClipTime(2.25f), 0.25f, 1e-5f);
    // An explicit length wins over both the last key at 0.8 and the event at 1.0, and looping then
    // wraps at 0.5.
    clip.SetLength(0.5f);
    EXPECT_FLOAT_EQ(clip.length(), 0.5f);
    EXPECT_NEAR(clip.ClipTime(0.6f), 0.1f, 1e-5f);
    // Shortening the clip leaves the keys alone: the curve still rises by 10 per second, giving 4
    // at 0.4.
    EXPECT_NEAR(clip.SampleCurve(0, 0.4f), 4.0f, 1e-4f);

    eng::LogCapture log;
    // An event with a negative time is logged and not stored, so the count stays at one.
    clip.AddEvent({-1.0f, "bad", 0.0f, 0, ""});
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(clip.events().size(), 1u);
}

TEST(AnimationClipTest, JsonReadsCurvesInterpolationColoursAndEvents)
{
    const auto clip = AnimationClip::FromJson(R"({
        "name": "Pop", "loop": false,
        "curves": [
          {"path": "Body", "property": "scale.x", "keys": [[0, 1], [0.5, 2], [1, 0]]},
          {"property": "position.y", "interpolation": "step", "keys": [[0, 3], [0.5, 5]]},
          {"property": "rotation.z", "interpolation": "smooth", "keys": [[0, 0], [1, 90]]},
          {"property": "_Fill", "keys": [[0, 0, 2, 2], [1, 2, 2, 2]]},
          {"property": "position.x", "postWrap": "loop", "keys": [[0, 0], [0.25, 1]]}
        ],
        "colors": [{"path": "", "property": "_Color", "a": [[0, 0], [1, 1]]}],
        "events": [{"time": "end", "function": "Done"}, {"time": 0.25, "function": "Hit", "int": 3, "string": "s"}]
    })",
                                              "test");
    // The checks below dereference the optional, so the test must stop here if parsing failed.
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->name(), "Pop");
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    ASSERT_EQ(clip->curves().size(), 5u);
    EXPECT_EQ(clip->curves()[0].path, "Body");
    EXPECT_EQ(clip->curves()[0].property, AnimatedProperty::ScaleX);
    EXPECT_NEAR(clip->SampleCurve(0, 0.25f), 1.5f, 1e-4f);  // linear by default
    // Halfway from the key of value 2 at 0.5 to the key of value 0 at 1.
    EXPECT_NEAR(clip->SampleCurve(0, 0.75f), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(clip->SampleCurve(1, 0.49f), 3.0f);  // step holds
    EXPECT_FLOAT_EQ(clip->SampleCurve(1, 0.5f), 5.0f);
    // Smoothstep is 3t² - 2t³; at 0.25 that is 0.15625, so the angle is 14.0625 degrees.
    EXPECT_NEAR(clip->SampleCurve(2, 0.25f), 90.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-3f);  // smoothstep
    // A property name outside the built-in ones becomes a Float curve that keeps the name for
    // lookup.
    EXPECT_EQ(clip->curves()[3].property, AnimatedProperty::Float);
    EXPECT_EQ(clip->curves()[3].propertyName, "_Fill");
    EXPECT_NEAR(clip->SampleCurve(3, 0.5f), 1.0f, 1e-4f);
    // The keys end at 0.25, so 0.375 loops to 0.125, halfway up the ramp. The clip's own length of
    // 1 does not cause this wrap.
    EXPECT_NEAR(clip->SampleCurve(4, 0.375f), 0.5f, 1e-4f);  // wrapped
    ASSERT_EQ(clip->colors().size(), 1u);
    // Only "a" has keys in the JSON; the first channel stays empty.
    EXPECT_TRUE(clip->colors()[0].channels[0].empty());
    ASSERT_EQ(clip->events().size(), 2u);
    // Events come out in time order, not in the order written: "Hit" at 0.25 precedes "Done",
    // whose "end" resolves to the clip length of 1.
    EXPECT_EQ(clip->events()[0].function, "Hit");
    EXPECT_EQ(clip->events()[0].intParameter, 3);
    EXPECT_EQ(clip->events()[0].stringParameter, "s");
    EXPECT_EQ(clip->events()[1].function, "Done");
    EXPECT_FLOAT_EQ(clip->events()[1].time, 1.0f);
}

TEST(AnimationClipTest, BadJsonIsRefusedOrSkippedWithALogLine)
{
    eng::Log::SetStderrEnabled(false);
    struct Case {
        const char* text;
        bool accepted;
        const char* logged;
    } cases[] = {
        {"not json", false, "not valid JSON"},
        {"[1, 2]", false, "must be a JSON object"},
        {R"({"curves": [{"property": "scale.x", "keys": [[0], [1, 2, 3], ["a", 1], [1, 1]]}]})", true,
         "is not [time, value]"},
        {R"({"curves": [{"keys": [[0, 1]]}]})", true, "needs \"property\""},
        {R"({"curves": [{"property": "scale.x", "interpolation": "cubic", "keys": [[0, 1]]}]})", true,
         "unknown interpolation"},
        {R"({"length": -1})", true, "\"length\" must be"},
        {R"({"events": [{"function": "x"}]})", true, "needs \"function\" and a \"time\""},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier case's message from satisfying this
        // check.
        eng::LogCapture log;
        const auto clip = AnimationClip::FromJson(c.text, "case");
        EXPECT_EQ(clip.has_value(), c.accepted) << c.text;
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
    }
    // Three of the four keys are malformed: one number, three numbers, and a time that is a
    // string. The curve is kept with what remains.
    const auto kept = AnimationClip::FromJson(
        R"({"curves": [{"property": "scale.x", "keys": [[0], [1, 2, 3], ["a", 1], [1, 1]]}]})", "kept");
    ASSERT_EQ(kept->curves().size(), 1u);
    EXPECT_EQ(kept->curves()[0].curve.keys().size(), 1u);  // the one good key
    eng::Log::SetStderrEnabled(true);
}

TEST(AnimationClipTest, LoadJsonFileNamesTheClipAfterTheFile)
{
    pbtest::TempDir dir;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "Wobble.json")
        << R"({"curves": [{"property": "scale.y", "keys": [[0, 1], [2, 3]]}]})";
    const auto clip = AnimationClip::LoadJsonFile(dir / "Wobble.json");
    ASSERT_TRUE(clip.has_value());
    // The JSON has no "name", so the file name without its extension is used.
    EXPECT_EQ(clip->name(), "Wobble");
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
    // The capture starts before the failing load, so its message is recorded even with stderr off.
    eng::LogCapture log;
    eng::Log::SetStderrEnabled(false);
    EXPECT_FALSE(AnimationClip::LoadJsonFile(dir / "missing.json").has_value());
    eng::Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("cannot open"));
}

}  // namespace
