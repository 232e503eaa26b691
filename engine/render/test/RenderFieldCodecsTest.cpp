/*
 * Parses short JSON texts into colours, animation curves and gradients and checks the values read
 * or the error returned. Both tests go through one helper that hands back the reader's message,
 * which is empty on success. The first test covers accepted forms, while the second walks tables
 * of refused texts, each paired with a fragment its message must contain.
 */
#include "eng/render/RenderFieldCodecs.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The type of `out` selects what is read. The text must be well-formed JSON, since json::parse
// throws on a syntax error instead of returning a message.
template <class F>
std::string Read(const char* text, F& out)
{
    return eng::ReadValue(json::parse(text), out, eng::ReadContext{});
}

TEST(RenderFieldCodecs, ReadsColoursCurvesAndGradients)
{
    eng::Color c;
    ASSERT_EQ(Read("[1, 0.5, 0]", c), "");
    EXPECT_EQ(c, eng::Color(1, 0.5f, 0, 1));
    // Eight digits carry alpha last: 0x80 is 128, so alpha is 128/255, about 0.5.
    ASSERT_EQ(Read("\"#FF000080\"", c), "");
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);

    eng::AnimationCurve curve;
    // The keys are listed out of time order, yet evaluating at time 1 must still give that key's
    // value, 2.
    ASSERT_EQ(Read(R"({"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 0}], "postWrapMode": "Loop"})",
                   curve),
              "");
    EXPECT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.postWrapMode, eng::WrapMode::Loop);

    eng::Gradient g;
    ASSERT_EQ(Read(R"({"colorKeys": [{"color": "#0000FF", "time": 0}, {"color": [1, 0, 0], "time": 1}],
                      "alphaKeys": [{"alpha": 0.5, "time": 0}], "mode": "Fixed"})",
                   g),
              "");
    EXPECT_EQ(g.colorKeys().size(), 2u);
    EXPECT_EQ(g.mode, eng::GradientMode::Fixed);
    EXPECT_FLOAT_EQ(g.Evaluate(0.0f).a, 0.5f);
}

TEST(RenderFieldCodecs, RefusesBadValuesWithThePointerBelowTheField)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A bad component is named by its zero-based index, so the 2 in [1, 2, 0] gives /1. A wrong
    // form or length blames the whole value and has no pointer.
    const Case colours[] = {
        {"[1, 2, 0]", "/1: expected a colour"},
        {"\"#12345\"", "expected a colour"},
        {"\"red\"", "expected a colour"},
        {"[1, 1]", "expected a colour"},
    };
    for (const Case& c : colours) {
        eng::Color out;
        EXPECT_NE(Read(c.text, out).find(c.expected), std::string::npos) << c.text;
    }
    const Case curves[] = {
        {R"({"keys": [{"time": 0, "value": 1}, {"time": 0, "value": 2}]})",
         "/keys/1: a second key at time 0"},
        {R"({"keys": [{"value": 1}]})", "/keys/0/time: missing required field"},
        {R"({"keys": [], "preWrapMode": "Bounce"})",
         "/preWrapMode: unknown name \"Bounce\", expected one of: Clamp, Loop, PingPong"},
        {R"([0, 1])", "expected an object"},
    };
    for (const Case& c : curves) {
        eng::AnimationCurve out;
        // Read runs a second time only when the check fails, to print the actual message.
        EXPECT_NE(Read(c.text, out).find(c.expected), std::string::npos)
            << c.text << " -> " << Read(c.text, out);
    }
    const Case gradients[] = {
        {R"({"colorKeys": []})", "/colorKeys: expected at least one colour key"},
        {R"({"colorKeys": [{"color": [1, 1, 1], "time": 2}]})",
         "/colorKeys/0/time: expected a number from 0 to 1, got 2"},
        {R"({"colorKeys": [{"color": [1, 1, 1], "time": 0}], "alphaKeys": [{"alpha": -1, "time": 0}]})",
         "/alphaKeys/0/alpha: expected a number from 0 to 1"},
    };
    for (const Case& c : gradients) {
        eng::Gradient out;
        EXPECT_NE(Read(c.text, out).find(c.expected), std::string::npos)
            << c.text << " -> " << Read(c.text, out);
    }
}

}  // namespace
