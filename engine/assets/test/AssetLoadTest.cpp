/*
 * Exercises loading through AssetCatalogue, from refused keys and damaged files to shared bytes
 * and a catalogue destroyed with work outstanding. A request returns at once, and its callback
 * runs later, inside queue.Drain on the test's own thread, so callbacks can write to locals
 * without a lock. Tests call DrainUntil when they want the outcome, and WaitForPosted when they
 * need a completion queued but not yet delivered. Bytes are shared between the catalogue and the
 * results, and each successful load is matched by one Release.
 */
#include "AssetTestFixture.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using AssetLoadTest = AssetTestFixture;

// Runs each bad text first as a key and then as a label, since both are refused under the same
// conditions here.
TEST_F(AssetLoadTest, RefusedKeysFailThroughTheirCallbackWithAnEscapedLogLine)
{
    WriteCatalogue({});
    ASSERT_TRUE(catalogue.Initialize(root));
    struct Case {
        std::string key;
        std::string shown;  // how the log line spells the reason or the key
    };
    // The explicit length 3 keeps the zero byte, at which a plain literal would end. The key a\b
    // is logged with its backslash doubled, and the source doubles each one again. 201 bytes is
    // one over the limit; the next test loads a key of exactly 200.
    const Case cases[] = {
        {"", "(empty)"},
        {"a/b", "\"a/b\""},
        {"a\\b", "\"a\\\\b\""},
        {"..", "contains '..'"},
        {"x..y", "contains '..'"},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\n", "\"\\n\""},
        {"\x1f", "\"\\u001f\""},
        {"del\x7f", "\"del\\u007f\""},
        {std::string(201, 'k'), "longer than 200 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_FALSE(eng::AssetCatalogue::IsValidKey(c.key));
        log.Clear();
        int calls = 0;
        eng::AssetLoadResult result;
        catalogue.LoadAsync(c.key, [&](const eng::AssetLoadResult& r) {
            ++calls;
            result = r;
        });
        // Even a key refused on the spot must not call back from inside LoadAsync. A single Drain
        // then suffices, as no file has to be read.
        EXPECT_EQ(calls, 0);
        queue.Drain();
        ASSERT_EQ(calls, 1);
        EXPECT_FALSE(result.Ok());
        // The result carries the key exactly as it was asked for; the escaping is for the log.
        EXPECT_EQ(result.key, c.key);
        EXPECT_NE(result.error.find("refused asset key"), std::string::npos) << result.error;
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, eng::LogKind::Error);
        EXPECT_EQ(entries[0].channel, "assets");
        EXPECT_NE(entries[0].message.find("refused asset key"), std::string::npos);
        EXPECT_NE(entries[0].message.find(c.shown), std::string::npos) << entries[0].message;
        // The cast matters where char is signed: bytes above 0x7f would be negative there and
        // count as below 0x20.
        for (char ch : entries[0].message) {
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << entries[0].message;
        }

        // A refused label gives an empty list, not a failed result, so the reason is found only in
        // the log.
        std::optional<std::vector<eng::AssetLoadResult>> labelled;
        catalogue.LoadByLabelAsync(c.key, [&](const std::vector<eng::AssetLoadResult>& r) { labelled = r; });
        queue.Drain();
        ASSERT_TRUE(labelled.has_value());
        EXPECT_TRUE(labelled->empty());
        EXPECT_TRUE(log.Contains("refused asset label"));
    }
}

TEST_F(AssetLoadTest, KeysWithDotsSpacesAndUnicodeLoad)
{
    const std::vector<std::string> keys = {"Level_1", "level 1.v2", ".hidden", "Größe ключ 花",
                                           std::string(200, 'k')};
    std::vector<nlohmann::json> assets;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Files are named by position, so a key need not be usable as a file name. Each file holds
        // its own key, so bytes delivered for the wrong asset would show.
        Write(eng::Str("files/", i, ".txt"), keys[i]);
        assets.push_back(Entry(keys[i], eng::Str("files/", i, ".txt")));
    }
    WriteCatalogue(assets);
    ASSERT_TRUE(catalogue.Initialize(root));
    std::vector<eng::AssetLoadResult> results;
    for (const std::string& key : keys) {
        EXPECT_TRUE(eng::AssetCatalogue::IsValidKey(key)) << key;
        EXPECT_TRUE(catalogue.CanLocate(key)) << key;
        catalogue.LoadAsync(key, [&](const eng::AssetLoadResult& r) { results.push_back(r); });
    }
    ASSERT_TRUE(DrainUntil([&] { return results.size() == keys.size(); }));
    // Comparing by index relies on results arriving in the order of the requests.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(results[i].Ok()) << results[i].error;
        EXPECT_EQ(results[i].key, keys[i]);
        EXPECT_EQ(results[i].type, "prefab");
        EXPECT_EQ(*results[i].bytes, keys[i]);
    }
    EXPECT_EQ(catalogue.LoadedCount(), keys.size());
}

// Two rounds of the queue are needed. The first Drain delivers the index and makes the catalogue
// ready, which lets the waiting load go on; its completion is posted afterwards and arrives with
// the second Drain.
TEST_F(AssetLoadTest, AsyncInitialiseAndLoadCompleteOnlyWhenTheQueueIsDrained)
{
    Write("levels/Level_1.json", "level one");
    WriteCatalogue({Entry("Level_1", "levels/Level_1.json", {"level"})});

    std::optional<bool> initialised;
    catalogue.InitializeAsync(root, [&](bool ok) { initialised = ok; });
    std::optional<eng::AssetLoadResult> early;  // asked for before the index is read
    catalogue.LoadAsync("Level_1", [&](const eng::AssetLoadResult& r) { early = r; });
    // Must not drain: the point is that an index already read but not delivered leaves the
    // catalogue not ready.
    ASSERT_TRUE(WaitForPosted());
    EXPECT_FALSE(catalogue.IsReady());
    EXPECT_FALSE(initialised.has_value());

    queue.Drain();
    EXPECT_TRUE(catalogue.IsReady());
    // An unset optional equals neither true nor false, so this also proves that the callback ran.
    EXPECT_EQ(initialised, true);
    ASSERT_TRUE(WaitForPosted());
    EXPECT_FALSE(early.has_value());
    queue.Drain();
    ASSERT_TRUE(early.has_value());
    ASSERT_TRUE(early->Ok()) << early->error;
    EXPECT_EQ(*early->bytes, "level one");

    // Already cached: still delivered through the queue, never inside the call.
    std::optional<eng::AssetLoadResult> again;
    catalogue.LoadAsync("Level_1", [&](const eng::AssetLoadResult& r) { again = r; });
    EXPECT_FALSE(again.has_value());
    EXPECT_EQ(queue.Pending(), 1u);
    queue.Drain();
    ASSERT_TRUE(again.has_value());
    // Compares pointers, not text: the cached load must hand out the same string, not a second
    // copy.
    EXPECT_EQ(again->bytes, early->bytes);
}

// A load that waits for an index is not lost when the index is refused. It is answered with "not
// initialised", not with an unknown key.
TEST_F(AssetLoadTest, RefusedIndexFailsTheLoadsThatWaitedForIt)
{
    Write("catalogue.json", "{broken");
    std::optional<bool> initialised;
    catalogue.InitializeAsync(root, [&](bool ok) { initialised = ok; });
    std::optional<eng::AssetLoadResult> waiting;
    catalogue.LoadAsync("Level_1", [&](const eng::AssetLoadResult& r) { waiting = r; });
    ASSERT_TRUE(DrainUntil([&] { return waiting.has_value(); }));
    EXPECT_EQ(initialised, false);
    EXPECT_FALSE(catalogue.IsReady());
    EXPECT_NE(waiting->error.find("not initialised"), std::string::npos) << waiting->error;
    EXPECT_TRUE(log.Contains("invalid JSON"));
}

// Three loads take three references, whether they caused the read, joined it or hit the cache.
// LoadedCount counts assets, not references, so it stays 1 through two releases and drops to 0
// with the third.
TEST_F(AssetLoadTest, SharedBytesAreCountedAndDroppedAtTheLastRelease)
{
    Write("a.txt", "first");
    WriteCatalogue({Entry("A", "a.txt")});
    ASSERT_TRUE(catalogue.Initialize(root));

    std::vector<eng::AssetLoadResult> results;
    auto collect = [&](const eng::AssetLoadResult& r) { results.push_back(r); };
    catalogue.LoadAsync("A", collect);
    catalogue.LoadAsync("A", collect);  // joins the read in flight
    ASSERT_TRUE(DrainUntil([&] { return results.size() == 2; }));
    catalogue.LoadAsync("A", collect);  // served from the cache
    queue.Drain();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) {
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_EQ(r.bytes, results[0].bytes);
    }
    EXPECT_EQ(catalogue.LoadedCount(), 1u);

    catalogue.Release("A");
    catalogue.Release("A");
    EXPECT_EQ(catalogue.LoadedCount(), 1u);
    catalogue.Release("A");
    EXPECT_EQ(catalogue.LoadedCount(), 0u);
    EXPECT_EQ(*results[0].bytes, "first");  // holders keep their bytes

    log.Clear();
    // A has no references left and Never is not in the index; both get the same warning and change
    // nothing.
    catalogue.Release("A");
    catalogue.Release("Never");
    EXPECT_EQ(log.Count("that is not loaded; ignored"), 2u);
    EXPECT_EQ(log.Entries()[0].kind, eng::LogKind::Warning);

    // The file changes only after the last release, so "second" proves a new read; bytes still
    // cached would say "first".
    Write("a.txt", "second");
    std::shared_ptr<const std::string> reread;
    catalogue.LoadAsync("A", [&](const eng::AssetLoadResult& r) { reread = r.bytes; });
    ASSERT_TRUE(DrainUntil([&] { return reread != nullptr; }));
    EXPECT_EQ(*reread, "second");
}

TEST_F(AssetLoadTest, MissingFilesAndUnknownKeysReportErrors)
{
    Write("l1.json", "1");
    Write("l2.json", "2");
    WriteCatalogue({
        Entry("L1", "l1.json", {"level"}),
        Entry("Gone", "levels/missing.json", {"level"}),
        Entry("Other", "l1.json"),
        Entry("Folder", "levels", {}, "config"),
        Entry("L2", "l2.json", {"level"}),
    });
    ASSERT_TRUE(catalogue.Initialize(root));
    // Folder names this directory as its file. Creating it makes that error "not a regular file"
    // instead of "does not exist", while Gone still has no file inside it.
    std::filesystem::create_directories(root / "levels");

    std::optional<std::vector<eng::AssetLoadResult>> levels;
    catalogue.LoadByLabelAsync("level", [&](const std::vector<eng::AssetLoadResult>& r) { levels = r; });
    // Kept by key, so the checks do not depend on which of the two answers first.
    std::map<std::string, eng::AssetLoadResult> singles;
    auto collect = [&](const eng::AssetLoadResult& r) { singles[r.key] = r; };
    catalogue.LoadAsync("Folder", collect);
    catalogue.LoadAsync("Nope", collect);
    ASSERT_TRUE(DrainUntil([&] { return levels.has_value() && singles.size() == 2; }));

    // The label's callback runs once, with a result for each matching entry in catalogue order,
    // failed ones included. Other shares a file with L1 but lacks the label, so it is absent.
    ASSERT_EQ(levels->size(), 3u);
    EXPECT_EQ((*levels)[0].key, "L1");
    EXPECT_EQ((*levels)[1].key, "Gone");
    EXPECT_EQ((*levels)[2].key, "L2");
    EXPECT_TRUE((*levels)[0].Ok());
    EXPECT_TRUE((*levels)[2].Ok());
    EXPECT_FALSE((*levels)[1].Ok());
    EXPECT_EQ((*levels)[1].type, "prefab");
    EXPECT_NE((*levels)[1].error.find("does not exist"), std::string::npos) << (*levels)[1].error;

    EXPECT_NE(singles["Nope"].error.find("unknown asset key \"Nope\""), std::string::npos)
        << singles["Nope"].error;
    EXPECT_NE(singles["Folder"].error.find("not a regular file"), std::string::npos)
        << singles["Folder"].error;
    EXPECT_EQ(singles["Folder"].type, "config");
    // L1 and L2 only: a failed load takes no reference and needs no Release.
    EXPECT_EQ(catalogue.LoadedCount(), 2u);
    EXPECT_TRUE(log.Contains("cannot load asset \"Gone\""));

    std::optional<std::vector<eng::AssetLoadResult>> none;
    catalogue.LoadByLabelAsync("nothing", [&](const std::vector<eng::AssetLoadResult>& r) { none = r; });
    queue.Drain();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(log.Contains("no asset has the label \"nothing\""));

    // Shares the queue but was never asked to initialise. Its load therefore fails with one Drain,
    // where a load behind InitializeAsync would wait for the index.
    eng::AssetCatalogue uninitialised(queue);
    std::optional<eng::AssetLoadResult> early;
    uninitialised.LoadAsync("L1", [&](const eng::AssetLoadResult& r) { early = r; });
    queue.Drain();
    ASSERT_TRUE(early.has_value());
    EXPECT_NE(early->error.find("not initialised"), std::string::npos) << early->error;
    EXPECT_EQ(uninitialised.ReadBuiltIn("l1.json"), std::nullopt);
}

// The check reports each damaged file and goes on to the next, so one run lists them all.
TEST_F(AssetLoadTest, TheFileCheckNamesEveryDamagedFileAndOversizedFilesAreNeverRead)
{
    // A sound of 4 samples: RIFF header, "fmt " and "data" chunks.
    std::string wave = "RIFF";
    // Writes a number as four bytes, lowest first, as RIFF requires, whatever the byte order of
    // the machine: 16 becomes 10 00 00 00 in hex.
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    };
    // The four fields after the length take 4 bytes each, which makes the 16 announced. The short
    // strings need an explicit length because they contain zero bytes.
    const std::string format = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(16000) +
                               le32(32000) + std::string("\x02\x00\x10\x00", 4);
    const std::string samples = "data" + le32(8) + std::string(8, '\x01');
    // The RIFF length leaves out its own 8 bytes of tag and length: 4 for "WAVE", 24 for the
    // format chunk and 16 for the data chunk make 44, in a file of 52 bytes.
    wave += le32(static_cast<std::uint32_t>(4 + format.size() + samples.size())) + "WAVE" + format + samples;
    Write("audio/good.wav", wave);
    // Leaves 49 bytes under an intact header that still announces 52, so only comparing the
    // lengths reveals the damage.
    Write("audio/cut.wav", wave.substr(0, wave.size() - 3));
    Write("audio/empty.wav", "");
    Write("audio/text.wav", "not a sound");
    Write("levels/good.json", "{}");
    Write("levels/huge.json", "{}");
    // 65 MiB is 68157440 bytes, 1 MiB above the limit of 67108864.
    std::filesystem::resize_file(root / "levels/huge.json", 65ull * 1024 * 1024);  // sparse: costs nothing
    std::filesystem::create_directories(root / "levels/folder.json");
    WriteCatalogue({
        Entry("Good", "audio/good.wav", {}, "audio"),
        Entry("Cut", "audio/cut.wav", {}, "audio"),
        Entry("Empty", "audio/empty.wav", {}, "audio"),
        Entry("Text", "audio/text.wav", {}, "audio"),
        Entry("Level", "levels/good.json"),
        Entry("Huge", "levels/huge.json"),
        Entry("Folder", "levels/folder.json"),
        Entry("Gone", "levels/gone.json"),
    });
    ASSERT_TRUE(catalogue.Initialize(root));
    std::optional<std::vector<std::string>> problems;
    catalogue.CheckFilesAsync([&](const std::vector<std::string>& found) { problems = found; });
    ASSERT_TRUE(DrainUntil([&] { return problems.has_value(); }));
    // Follows catalogue order. Good and Level are missing from the list because a sound file
    // yields no message.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"asset \"Cut\"", "is a sound file cut short"},
        {"asset \"Empty\"", "is empty"},
        {"asset \"Text\"", "is not a RIFF/WAVE sound file"},
        {"asset \"Huge\"", "is 68157440 bytes, more than the 67108864 an asset file may have"},
        {"asset \"Folder\"", "is not a regular file"},
        {"asset \"Gone\"", "does not exist"},
    };
    ASSERT_EQ(problems->size(), expected.size()) << ::testing::PrintToString(*problems);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to open with the asset's name.
        EXPECT_EQ((*problems)[i].rfind(expected[i].first, 0), 0u) << (*problems)[i];
        EXPECT_NE((*problems)[i].find(expected[i].second), std::string::npos) << (*problems)[i];
    }
    // Loading the oversized file is refused before any of it is read.
    std::optional<eng::AssetLoadResult> huge;
    catalogue.LoadAsync("Huge", [&](const eng::AssetLoadResult& r) { huge = r; });
    ASSERT_TRUE(DrainUntil([&] { return huge.has_value(); }));
    EXPECT_FALSE(huge->Ok());
    EXPECT_NE(huge->error.find("more than the 67108864 an asset file may have"), std::string::npos)
        << huge->error;
}

// The queue outlives the catalogues in this test, so actions they posted are still in it after
// they are gone. Drain must then discard them without calling back.
TEST_F(AssetLoadTest, CompletionsOfADestroyedCatalogueAreDropped)
{
    Write("a.txt", "a");
    WriteCatalogue({Entry("A", "a.txt")});
    int calls = 0;

    auto posted = std::make_unique<eng::AssetCatalogue>(queue);
    ASSERT_TRUE(posted->Initialize(root));
    posted->LoadAsync("A", [&](const eng::AssetLoadResult&) { ++calls; });
    posted->LoadAsync("Nope", [&](const eng::AssetLoadResult&) { ++calls; });
    // Makes sure both answers, the bytes of A and the failure of Nope, are already queued when the
    // catalogue is destroyed.
    ASSERT_TRUE(WaitForPosted(2));
    auto inFlight = std::make_unique<eng::AssetCatalogue>(queue);
    // Nothing waits for this one, so it may be destroyed before, during or after the reading of
    // its index. In each case the callback must stay silent.
    inFlight->InitializeAsync(root, [&](bool) { ++calls; });
    posted.reset();
    inFlight.reset();
    queue.Drain();
    EXPECT_EQ(calls, 0);

    // The first callback destroys the catalogue: the second one is dropped.
    auto selfDestroyed = std::make_unique<eng::AssetCatalogue>(queue);
    ASSERT_TRUE(selfDestroyed->Initialize(root));
    // The lambda holds the owning pointer by reference and resets it, so the catalogue dies while
    // its own completion is still being delivered. The delivering code must not touch the
    // catalogue once the callback returns.
    selfDestroyed->LoadAsync("A", [&](const eng::AssetLoadResult&) {
        ++calls;
        selfDestroyed.reset();
    });
    selfDestroyed->LoadAsync("A", [&](const eng::AssetLoadResult&) { ++calls; });
    // Waits for the first call only, as a second must never come. The extra Drain gives a
    // completion that was wrongly kept the chance to run and raise the count to 2.
    ASSERT_TRUE(DrainUntil([&] { return calls > 0; }));
    queue.Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(selfDestroyed, nullptr);
}

}  // namespace
