/*
 * Builds small asset trees in temporary folders, runs CheckLevelFiles on them and compares the
 * report's errors and warnings with the expected text. Each test writes its data files and a
 * catalogue.json through Write before the check, because the check reads everything from disk.
 * Messages are mostly compared whole, so a change to their wording, JSON pointers or order in the
 * checker has to be made here too.
 */
#include "LevelCheck.h"
#include "TempDir.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The parent folders come first because an ofstream creates the file but not its directories. The
// stream is a temporary, so it is flushed and closed when the statement ends and the text is on
// disk before the check reads it.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(LevelCheck, ReportsEachBadOrUnlistedFileWithItsPointerAndChecksTheRest)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    Write(dir / "levels/Good.json",
          R"({"version": 2, "root": {"components": [{"type": "CircleCollider2D"}]}})");
    Write(
        dir / "chunks/Chunk_Top_1.json",
        R"({"version": 2, "root": {"components": [{"type": "CircleCollider2D", "fields": {"radius": "big"}}]}})");
    Write(
        dir / "decor/Decor.json",
        R"({"version": 2, "root": {"components": [{"type": "AudioSource", "fields": {"clip": "nothing"}}]}})");
    Write(dir / "decor/Forgotten.json", R"({"version": 2, "root": {}})");
    // Lies outside levels, chunks and decor, so its "config" entry below brings no error, unlike
    // Oddity, which has the same type but points into levels.
    Write(dir / "config/c.json", "{}");
    Write(dir / "catalogue.json", R"({"version": 1, "assets": [
        {"key": "Good", "type": "prefab", "labels": ["levelLabel"], "file": "levels/Good.json"},
        {"key": "Chunk_Top_1", "type": "prefab", "file": "chunks/Chunk_Top_1.json"},
        {"key": "Decor", "type": "prefab", "file": "decor/Decor.json"},
        {"key": "Oddity", "type": "config", "file": "levels/Good.json"},
        {"key": "Settings", "type": "config", "file": "config/c.json"}]})");
    const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
    // Five entries give three checked files: Oddity adds an error but no file, and Settings is
    // passed over.
    EXPECT_EQ(report.filesChecked, 3u);
    // The order counts: faults of catalogue entries in catalogue order, then the unlisted file,
    // though Forgotten.json is itself well formed.
    const std::vector<std::string> expected = {
        "chunks/Chunk_Top_1.json#/root/components/0/fields/radius: expected a number",
        "decor/Decor.json#/root/components/0/fields/clip: unknown asset key \"nothing\" (not in the asset "
        "catalogue)",
        "levels/Good.json: catalogue entry \"Oddity\" is of type \"config\", expected \"prefab\"",
        "decor/Forgotten.json: not listed in catalogue.json, so the game cannot load it",
    };
    // Stops the test on a different count, so the loop below can't index past the end of errors.
    ASSERT_EQ(report.errors.size(), expected.size()) << ::testing::PrintToString(report.errors);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.errors[i], expected[i]);
    }
}

TEST(LevelCheck, WarnsAboutScreenTextsWithNoCanvasAbove)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    // A gate's number as a screen text straight in the level (never drawn),
    // one under a canvas of the level, and one drawn in the world.
    Write(dir / "levels/Numbers.json", R"({"version": 2, "root": {"name": "Level", "children": [
        {"name": "Gate", "children": [{"name": "Number", "components": [{"type": "Text"}]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}],
         "children": [{"name": "Deep", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]},
        {"name": "WorldNumber", "components": [{"type": "TextRenderer"}]}]}})");
    Write(dir / "catalogue.json", R"({"version": 1, "assets": [
        {"key": "Numbers", "type": "prefab", "labels": ["levelLabel"], "file": "levels/Numbers.json"}]})");
    const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
    EXPECT_TRUE(report.errors.empty()) << ::testing::PrintToString(report.errors);
    // Comparing the whole vector also proves that the other two texts bring no warning. Label's
    // Canvas is two levels up, on Hud, so any ancestor counts and not just the parent.
    EXPECT_EQ(report.warnings, std::vector<std::string>{
                                   "levels/Numbers.json#/root/children/0/children/0: the screen-space text "
                                   "\"Number\" has no Canvas above it, so it is never drawn"});
}

// A level of n objects, each with a ball's three components.
std::string LevelOfBalls(int n)
{
    // Objects are joined by commas with none before the first, so n = 0 still gives a valid empty
    // array. BallObject is the third component, hence components/2 in the expected pointers.
    std::string children;
    for (int i = 0; i < n; ++i) {
        children +=
            std::string(i == 0 ? "" : ",") +
            R"({"components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}, {"type": "BallObject"}]})";
    }
    return R"({"version": 2, "root": {"children": [)" + children + "]}}";
}

TEST(LevelCheck, ALevelWithMoreBallsThanTheGameCanHoldIsRefused)
{
    eng::Log::SetStderrEnabled(false);
    struct Case {
        int balls;
        std::string error;
    };
    // Indices start at 0, so children/150 is the 151st ball. With 401 balls the limit of 400
    // bodies is passed as well, yet the ball fault is the one error, since it is reached first.
    const Case cases[] = {
        {150, ""},
        {151,
         "levels/Many.json#/root/children/150/components/2: more than 150 balls in one file (the most one "
         "level may hold)"},
        {401,
         "levels/Many.json#/root/children/150/components/2: more than 150 balls in one file (the most one "
         "level may hold)"},
        {19000,
         "levels/Many.json#/root/children/150/components/2: more than 150 balls in one file (the most one "
         "level may hold)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balls);
        pbtest::TempDir dir;
        Write(dir / "levels/Many.json", LevelOfBalls(c.balls));
        Write(dir / "catalogue.json", R"({"version": 1, "assets": [
            {"key": "Many", "type": "prefab", "labels": ["levelLabel"], "file": "levels/Many.json"}]})");
        const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
        if (c.error.empty()) {
            EXPECT_TRUE(report.errors.empty()) << ::testing::PrintToString(report.errors);
        } else {
            ASSERT_EQ(report.errors.size(), 1u) << ::testing::PrintToString(report.errors);
            EXPECT_EQ(report.errors[0], c.error);
        }
    }
    // Bodies and joints have their own bounds.
    std::string bodies;
    // Without BallObject the ball limit stays out of play. Body 401 has index 400 and is the first
    // one refused.
    for (int i = 0; i < 401; ++i) {
        bodies += std::string(i == 0 ? "" : ",") + R"({"components": [{"type": "Rigidbody2D"}]})";
    }
    pbtest::TempDir dir;
    Write(dir / "levels/Bodies.json", R"({"version": 2, "root": {"children": [)" + bodies + "]}}");
    Write(dir / "catalogue.json", R"({"version": 1, "assets": [
        {"key": "Bodies", "type": "prefab", "labels": ["levelLabel"], "file": "levels/Bodies.json"}]})");
    const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
    ASSERT_EQ(report.errors.size(), 1u) << ::testing::PrintToString(report.errors);
    EXPECT_NE(report.errors[0].find("#/root/children/400/components/0: more than 400 physics bodies"),
              std::string::npos)
        << report.errors[0];
}

TEST(LevelCheck, AnUnreadableCatalogueIsAnError)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    Write(dir / "catalogue.json", "{broken");
    const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
    ASSERT_FALSE(report.errors.empty());
    // rfind from position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(report.errors[0].rfind("catalogue.json: ", 0), 0u) << report.errors[0];
}

}  // namespace
