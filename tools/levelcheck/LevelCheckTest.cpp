#include "LevelCheck.h"
#include "TempDir.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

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
    Write(dir / "config/c.json", "{}");
    Write(dir / "catalogue.json", R"({"version": 1, "assets": [
        {"key": "Good", "type": "prefab", "labels": ["levelLabel"], "file": "levels/Good.json"},
        {"key": "Chunk_Top_1", "type": "prefab", "file": "chunks/Chunk_Top_1.json"},
        {"key": "Decor", "type": "prefab", "file": "decor/Decor.json"},
        {"key": "Oddity", "type": "config", "file": "levels/Good.json"},
        {"key": "Settings", "type": "config", "file": "config/c.json"}]})");
    const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
    EXPECT_EQ(report.filesChecked, 3u);
    const std::vector<std::string> expected = {
        "chunks/Chunk_Top_1.json#/root/components/0/fields/radius: expected a number",
        "decor/Decor.json#/root/components/0/fields/clip: unknown asset key \"nothing\" (not in the asset "
        "catalogue)",
        "levels/Good.json: catalogue entry \"Oddity\" is of type \"config\", expected \"prefab\"",
        "decor/Forgotten.json: not listed in catalogue.json, so the game cannot load it",
    };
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
    EXPECT_EQ(report.warnings,
              std::vector<std::string>{"levels/Numbers.json#/root/children/0/children/0: the screen-space text "
                                       "\"Number\" has no Canvas above it, so it is never drawn"});
}

TEST(LevelCheck, AnUnreadableCatalogueIsAnError)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    Write(dir / "catalogue.json", "{broken");
    const levelcheck::Report report = levelcheck::CheckLevelFiles(dir.Path());
    ASSERT_FALSE(report.errors.empty());
    EXPECT_EQ(report.errors[0].rfind("catalogue.json: ", 0), 0u) << report.errors[0];
}

}  // namespace
