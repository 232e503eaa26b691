// The replay file format of tests/replays: what is refused with which
// reason, and that a written replay reads back the same.
#include "LevelReplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pbtest::Replay;
using pbtest::ReplayInput;

// Each row must fail to parse with a message that contains its reason. Only a fragment is searched
// for, so the full message may say more than the table does.
TEST(LevelReplayFormatTest, RefusesMalformedReplaysWithTheirReason)
{
    // One refused replay: the JSON text given to the parser, and the part of the error message
    // that must come back.
    struct Case {
        const char* text;
        const char* reason;
    };
    // A row with empty inputs still gets as far as its expect block, so an empty list is not
    // refused by itself. Some rules have several rows: a missing "at" and an "at" of -1 share one
    // reason, and so do neither and two of the input kinds. A digest is refused when outcomeFrame
    // is absent, when ballsInPot is -1 and when outcomeFrame is 1.5.
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {R"({"inputs": []})", "level must name a level"},
        {R"({"level": "Level_1"})", "inputs must be an array"},
        {R"({"level": "Level_1", "inputs": [{"pull": "Pin"}]})", "inputs[0].at must be a number"},
        {R"({"level": "Level_1", "inputs": [{"at": -1, "pull": "Pin"}]})", "inputs[0].at must be a number"},
        {R"({"level": "Level_1", "inputs": [{"at": 1}]})", "needs exactly one of"},
        {R"({"level": "Level_1", "inputs": [{"at": 1, "pull": "A", "press": "B"}]})", "needs exactly one of"},
        {R"({"level": "Level_1", "inputs": [{"at": 1, "pull": ""}]})", "inputs[0].pull must name an object"},
        {R"({"level": "Level_1", "inputs": [{"at": 1, "tap": [1]}]})",
         "inputs[0].tap must be a screen point"},
        {R"({"level": "Level_1", "inputs": [{"at": 1, "drag": "S"}]})",
         "inputs[0].by must be a world offset"},
        {R"({"level": "Level_1", "inputs": [{"at": 1, "drag": "S", "by": [0, 1], "frames": 0}]})",
         "inputs[0].frames must be a whole number"},
        {R"({"level": "Level_1", "inputs": [], "expect": {"outcome": "won"}})", "expect.outcome must be"},
        {R"({"level": "Level_1", "inputs": [], "expect": {"minStars": 4}})",
         "expect.minStars must be 0 to 3"},
        {R"({"level": "Level_1", "inputs": [], "expect": {"digest": 3}})", "expect.digest must hold"},
        {R"({"level": "Level_1", "inputs": [], "expect": {"digest": {"ballsInPot": 3}}})",
         "expect.digest must hold"},
        {R"({"level": "Level_1", "inputs": [], "expect": {"digest": {"ballsInPot": -1, "outcomeFrame": 9}}})",
         "expect.digest must hold"},
        {R"({"level": "Level_1", "inputs": [], "expect": {"digest": {"ballsInPot": 2, "outcomeFrame": 1.5}}})",
         "expect.digest must hold"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
}

// The inputs stand in the text at times 4.5, 2, 3, 6 and 5, and must come out sorted: pull (2),
// tapUi (3), drag (4.5), press (5), tap (6).
TEST(LevelReplayFormatTest, AWrittenReplayReadsBackInTimeOrder)
{
    std::string error;
    const auto replay = Replay::Parse(R"({"level": "Level_3", "inputs": [
        {"at": 4.5, "drag": "Slider/Handle", "by": [0, 2.5], "frames": 12},
        {"at": 2, "pull": "Pins/Pin_2"},
        {"at": 3, "tapUi": "TapStartOverlay"},
        {"at": 6, "tap": [270, 480]},
        {"at": 5, "press": "Button"}],
        "expect": {"outcome": "notEnough", "minStars": 0, "digest": {"ballsInPot": 7, "outcomeFrame": 412}}})",
                                      error);
    // Stops here on failure, because the next step dereferences the replay.
    ASSERT_TRUE(replay.has_value()) << error;
    const auto again = Replay::Parse(replay->ToJson(), error);
    ASSERT_TRUE(again.has_value()) << error;
    // The same checks run on the parsed replay and on its written copy, so a field that ToJson()
    // drops or alters fails on the second pass only.
    for (const Replay* r : {&*replay, &*again}) {
        EXPECT_EQ(r->level, "Level_3");
        EXPECT_EQ(r->expectOutcome, "notEnough");
        EXPECT_EQ(r->expectMinStars, 0);
        ASSERT_TRUE(r->expectDigest.has_value());
        EXPECT_EQ(r->expectDigest->ballsInPot, 7);
        EXPECT_EQ(r->expectDigest->outcomeFrame, 412);
        // The size must hold before the entries are indexed below.
        ASSERT_EQ(r->inputs.size(), 5U);
        EXPECT_EQ(r->inputs[0].kind, ReplayInput::Kind::Pull);
        EXPECT_EQ(r->inputs[0].target, "Pins/Pin_2");
        EXPECT_EQ(r->inputs[1].kind, ReplayInput::Kind::TapUi);
        EXPECT_EQ(r->inputs[2].kind, ReplayInput::Kind::Drag);
        // Exact comparison works because 0 and 2.5 have exact float values.
        EXPECT_EQ(r->inputs[2].by, glm::vec2(0.0f, 2.5f));
        EXPECT_EQ(r->inputs[2].frames, 12);
        EXPECT_EQ(r->inputs[3].kind, ReplayInput::Kind::Press);
        EXPECT_EQ(r->inputs[4].kind, ReplayInput::Kind::Tap);
        EXPECT_EQ(r->inputs[4].point, glm::vec2(270.0f, 480.0f));
    }
}

}  // namespace
