/*
 * Checks how AssetCatalogue reads its index and keeps file access inside the assets root. Each
 * test prepares a folder on disk, initialises the catalogue from it and compares the queries, the
 * captured log and the load results with what was written. Loads answer only while the fixture's
 * queue is drained, so a test keeps the result in a local and calls DrainUntil before looking at
 * it. Links and outside files really exist on disk, because a path is judged by where it leads as
 * well as by its spelling.
 */
#include "AssetTestFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using AssetIndexTest = AssetTestFixture;

// Keeps the order of the entries, so one comparison checks both which assets were found and their
// sequence. The pointers must not be null.
std::vector<std::string> Keys(const std::vector<const eng::AssetEntry*>& entries)
{
    std::vector<std::string> keys;
    for (const eng::AssetEntry* e : entries) {
        keys.push_back(e->key);
    }
    return keys;
}

// One catalogue object goes through all the cases, so a failed Initialize must leave it empty and
// able to be tried again.
TEST_F(AssetIndexTest, RefusedIndexLeavesCatalogueEmptyAndNamesFileAndLocation)
{
    struct Case {
        std::optional<std::string> text;  // nullopt: no index file at all
        // Text the log line must contain: the place of the offending value in the JSON, or the
        // reason.
        std::string where;
    };
    // Positions count from zero: in a list of one good entry and a 7, the fault is at /assets/1. A
    // wrong structure or type refuses the whole index even after a good entry, whereas the bad
    // values in the next test cost only their own entry.
    const Case cases[] = {
        {std::nullopt, "does not exist"},
        {"{\"version\": 1, \"assets\": [", "invalid JSON at byte"},
        {"[]", "at the top level"},
        {R"({"assets": []})", "missing \"version\""},
        {R"({"version": 2, "assets": []})", "at /version"},
        {R"({"version": "1", "assets": []})", "at /version"},
        {R"({"version": 1, "assets": {}})", "at /assets:"},
        {R"({"version": 1, "assets": [{"key": "a", "type": "t", "file": "a"}, 7]})", "at /assets/1:"},
        {R"({"version": 1, "assets": [{"key": "a", "type": "t", "file": "a"}, {"key": 3, "type": "t", "file": "b"}]})",
         "at /assets/1/key"},
        {R"({"version": 1, "assets": [{"key": "a", "file": "a"}]})", "missing \"type\""},
        {R"({"version": 1, "assets": [{"key": "a", "type": "t", "file": "a", "labels": ["x", null]}]})",
         "at /assets/0/labels/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<no file>"));
        // Removes the previous case's index along with the root. A missing folder is no error
        // here, and Write creates the root again when the case has text.
        std::filesystem::remove_all(root);
        if (c.text) {
            Write("catalogue.json", *c.text);
        }
        log.Clear();
        EXPECT_FALSE(catalogue.Initialize(root));
        EXPECT_FALSE(catalogue.IsReady());
        EXPECT_TRUE(catalogue.Entries().empty());
        const auto entries = log.Entries();
        // An ASSERT, because the lines below read the first entry and would run past the end of an
        // empty list.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, eng::LogKind::Error);
        EXPECT_EQ(entries[0].channel, "assets");
        EXPECT_NE(entries[0].message.find("refused asset catalogue"), std::string::npos)
            << entries[0].message;
        EXPECT_NE(entries[0].message.find("catalogue.json"), std::string::npos) << entries[0].message;
        EXPECT_NE(entries[0].message.find(c.where), std::string::npos) << entries[0].message;
    }
}

TEST_F(AssetIndexTest, BadEntriesAreSkippedWhileTheOthersLoadInCatalogueOrder)
{
    // The root is dir/assets, so this lands in dir/outside. Up, Absolute and Linked all aim at
    // this existing file, so a missing file cannot be the reason they are skipped.
    Write("../outside/secret.json", "secret");
    std::filesystem::create_directories(root);
    std::filesystem::create_directory_symlink(dir / "outside", root / "link");
    Write("levels/Level_2.json", "two");
    Write("chunks/Chunk_1.json", "chunk");
    Write("levels/Level_1.json", "one");
    // Positions 1 and 3 to 8 are bad: a slash in the key, a repeated key, a step above the root,
    // an absolute path, a backslash, a link leading out and a slash in a label. That leaves 0, 2
    // and 9.
    WriteCatalogue({
        Entry("Level_2", "levels/Level_2.json", {"level"}),
        Entry("a/b", "levels/Level_1.json"),
        Entry("Chunk_1", "chunks/Chunk_1.json", {"chunk", "level"}),
        Entry("Level_2", "levels/Level_1.json", {"level"}),
        Entry("Up", "../outside/secret.json"),
        Entry("Absolute", (dir / "outside/secret.json").string()),
        Entry("Backslash", "levels\\Level_1.json"),
        Entry("Linked", "link/secret.json"),
        Entry("BadLabel", "levels/Level_1.json", {"lev/el"}),
        Entry("Level_1", "levels/Level_1.json", {"level"}, "scene"),
    });

    ASSERT_TRUE(catalogue.Initialize(root));
    EXPECT_EQ(log.Count("entry skipped"), 7u);
    for (const char* where :
         {"/assets/1:", "/assets/3:", "/assets/4:", "/assets/5:", "/assets/6:", "/assets/7:", "/assets/8:"}) {
        EXPECT_TRUE(log.Contains(where)) << where;
    }
    EXPECT_TRUE(log.Contains("leads outside the assets root"));
    EXPECT_TRUE(log.Contains("duplicate asset key \"Level_2\" (first at /assets/0)"));

    // Catalogue order, not alphabetical, which would put Chunk_1 first. Level_2 appears once, so
    // its repeated entry added nothing to the label.
    EXPECT_EQ(Keys(catalogue.FindByLabel("level")),
              (std::vector<std::string>{"Level_2", "Chunk_1", "Level_1"}));
    EXPECT_EQ(Keys(catalogue.FindByLabel("chunk")), (std::vector<std::string>{"Chunk_1"}));
    EXPECT_TRUE(catalogue.FindByLabel("lev/el").empty());
    EXPECT_EQ(catalogue.Entries().size(), 3u);
    // The first entry with a key wins; the repeated one would have given levels/Level_1.json.
    EXPECT_EQ(catalogue.Find("Level_2")->file, "levels/Level_2.json");
    EXPECT_EQ(catalogue.Find("Level_1")->type, "scene");
    EXPECT_FALSE(catalogue.CanLocate("Linked"));
    EXPECT_FALSE(catalogue.CanLocate("a/b"));

    std::shared_ptr<const std::string> bytes;
    catalogue.LoadAsync("Level_1", [&](const eng::AssetLoadResult& r) { bytes = r.bytes; });
    ASSERT_TRUE(DrainUntil([&] { return bytes != nullptr; }));
    EXPECT_EQ(*bytes, "one");
}

// Sends every path through both ReadBuiltIn and a LoadAsync with a hand-made entry. Such an entry
// never went through the index checks, so the load has to check the path itself.
TEST_F(AssetIndexTest, PathsLeavingTheRootAreRefusedForLoadsAndBuiltInReads)
{
    Write("../outside/secret.json", "secret");
    Write("config/sample.json", "{}");
    std::filesystem::create_directory_symlink(dir / "outside", root / "link");
    std::filesystem::create_symlink(dir / "outside/secret.json", root / "file_link.json");
    // Unlike the two links above, this one leads to a folder inside the root, so reading through
    // it must work.
    std::filesystem::create_directory_symlink(root / "config", root / "config_link");
    WriteCatalogue({Entry("Late", "late/secret.json")});
    ASSERT_TRUE(catalogue.Initialize(root));

    // The second path starts inside the root and climbs out: from root/config, two steps up and
    // into outside gives dir/outside.
    const std::string refused[] = {
        "../outside/secret.json",
        "config/../../outside/secret.json",
        (dir / "outside/secret.json").string(),
        "link/secret.json",
        "file_link.json",
        "config\\sample.json",
        "config/sample.json\n",
        "",
        ".",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(catalogue.ReadBuiltIn(path), std::nullopt);
        EXPECT_TRUE(log.Contains("refused asset path"));

        std::optional<eng::AssetLoadResult> result;
        catalogue.LoadAsync(eng::AssetEntry{"Location", "config", {}, path},
                            [&](const eng::AssetLoadResult& r) { result = r; });
        ASSERT_TRUE(DrainUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->Ok());
        EXPECT_NE(result->error.find("refused asset path"), std::string::npos) << result->error;
        // The path ending in a line break must be escaped, so that its refusal stays on one log
        // line.
        EXPECT_FALSE(log.Contains("\n"));
    }

    // The entry was harmless when the index was read; the link made later is caught at load time.
    std::filesystem::create_directory_symlink(dir / "outside", root / "late");
    std::optional<eng::AssetLoadResult> late;
    catalogue.LoadAsync("Late", [&](const eng::AssetLoadResult& r) { late = r; });
    ASSERT_TRUE(DrainUntil([&] { return late.has_value(); }));
    EXPECT_NE(late->error.find("leads outside the assets root"), std::string::npos) << late->error;
    EXPECT_EQ(catalogue.LoadedCount(), 0u);

    EXPECT_EQ(catalogue.ReadBuiltIn("config/sample.json"), "{}");
    EXPECT_EQ(catalogue.ReadBuiltIn("./config_link/sample.json"), "{}");
    std::optional<eng::AssetLoadResult> byLocation;
    catalogue.LoadAsync(eng::AssetEntry{"Sample", "config", {}, "config_link/sample.json"},
                        [&](const eng::AssetLoadResult& r) { byLocation = r; });
    ASSERT_TRUE(DrainUntil([&] { return byLocation.has_value(); }));
    ASSERT_TRUE(byLocation->Ok()) << byLocation->error;
    EXPECT_EQ(*byLocation->bytes, "{}");
    EXPECT_EQ(byLocation->type, "config");
}

// Initialize returns true even when single entries are bad, so the count of skipped entries has to
// be checked as well.
TEST_F(AssetIndexTest, RepositoryCatalogueIsValid)
{
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    EXPECT_EQ(log.Count("entry skipped"), 0u);
}

}  // namespace
