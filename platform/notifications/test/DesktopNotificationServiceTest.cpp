/*
 * Checks the desktop notification service through what it leaves behind: the plan a second service
 * reads back, the keys in the settings store and the files in a temporary folder. Most tests build
 * a service over a store, change or preload the schedule, then compare the plan by its data
 * strings. The fixture's store is never opened on a file, so tests that need a restart or an
 * import to disk open their own. Log output to stderr is switched off around each test.
 */
#include "platform/notifications/DesktopNotificationService.h"

#include "TempDir.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Platform::DesktopNotificationService;
using Platform::PlannedNotification;

// Builds a local time in March 2025 that carries no time zone, so At(3, 10, 15) is 2025-03-03
// 10:15 on whatever machine runs the test.
std::chrono::local_seconds At(int day, int hour, int minute = 0)
{
    using namespace std::chrono;
    return local_days{year{2025} / March / day} + hours{hour} + minutes{minute};
}

// The quotes in the title and the line break in the body make the stored text depend on correct
// escaping. An id of 0 leaves the choice of id to the service.
PlannedNotification Note(std::string data, std::chrono::local_seconds when, int id = 0)
{
    PlannedNotification p;
    p.id = id;
    p.channelId = "verdello-channel";
    // This reads data, so it must come before the move into p.data below.
    p.title = "Title \"quoted\" " + data;
    p.body = "Body\nline two";
    p.smallIcon = "icon_app_small";
    p.largeIcon = "icon_app_large";
    p.data = std::move(data);
    p.fireTime = when;
    return p;
}

class DesktopNotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // Keeps the order of Planned(), so comparing the result checks the sequence as well as the
    // contents.
    std::vector<std::string> PlannedData(const DesktopNotificationService& service) const
    {
        std::vector<std::string> data;
        for (const auto& p : service.Planned()) {
            data.push_back(p.data);
        }
        return data;
    }

    pbtest::TempDir dir;
    // In memory: nothing reaches the disk.
    eng::SettingsStore store;
};

TEST_F(DesktopNotificationServiceTest, ScheduleSurvivesRestartAndSameIdReplaces)
{
    const auto file = dir / "settings.db";
    {
        // The inner scope ends the first run: the service is destroyed before the store it refers
        // to, and both are gone before the same file is opened again.
        eng::SettingsStore disk;
        ASSERT_TRUE(disk.Open(file));
        DesktopNotificationService service(dir.Path(), {}, disk);
        service.RegisterChannel({"verdello-channel", "Local notifications", "Verdello notifications", 4});
        // Scheduled first but due at 18:00, after delayed_b at 10:00, so the list expected after
        // the restart proves ordering by fire time rather than by insertion.
        const int first = service.Schedule(Note("delayed_a", At(2, 18)));
        const int second = service.Schedule(Note("delayed_b", At(2, 10)));
        EXPECT_NE(first, second);
        EXPECT_NE(first, 0);
        service.Schedule(Note("super_ball", At(3, 10, 15), 367));
        service.Schedule(Note("super_ball_again", At(3, 11), 367));
        service.Schedule(Note("super_pin", At(3, 12), 368));
        service.Cancel(368);
        // Every change is flushed as it happens, not left for the store's close.
        EXPECT_FALSE(disk.HasUnflushedChanges());
        // One channel registration, five Schedule calls and one Cancel make seven stores;
        // replacing id 367 counts like a new entry.
        EXPECT_EQ(service.StoreCount(), 7);
    }
    eng::SettingsStore disk;
    ASSERT_TRUE(disk.Open(file));
    DesktopNotificationService reopened(dir.Path(), {}, disk);
    ASSERT_EQ(reopened.Channels().size(), 1u);
    EXPECT_EQ(reopened.Channels()[0].importance, 4);
    const auto planned = reopened.Planned();
    // Five were scheduled, one of them replaced the earlier id 367 and id 368 was cancelled, which
    // leaves three.
    ASSERT_EQ(planned.size(), 3u);
    EXPECT_EQ(PlannedData(reopened),
              (std::vector<std::string>{"delayed_b", "delayed_a", "super_ball_again"}));
    EXPECT_EQ(planned[2].id, 367);
    EXPECT_EQ(planned[2].fireTime, At(3, 11));
    EXPECT_EQ(planned[1].title, "Title \"quoted\" delayed_a");
    EXPECT_EQ(planned[1].body, "Body\nline two");

    // Ids handed out after the restart do not reuse the ones planned.
    const int third = reopened.Schedule(Note("delayed_c", At(4, 10)));
    for (const auto& p : planned) {
        EXPECT_NE(p.id, third);
    }
    // The listing is a static call that gets only the folder and the store, so it shows what was
    // saved and not the state of the live service.
    EXPECT_NE(DesktopNotificationService::ListSchedule(dir.Path(), disk).find("2025-03-03T11:00:00  id 367"),
              std::string::npos);
}

TEST_F(DesktopNotificationServiceTest, BatchStoresOnceAtTheOutermostCommit)
{
    DesktopNotificationService service({}, {}, store);
    // Batches nest: the inner commit must leave the count at 0 and the key absent, and the outer
    // one writes the cancel and the 44 schedules together as a single store.
    service.BeginBatch();
    service.CancelAll();
    service.BeginBatch();
    for (int i = 0; i < 44; ++i) {
        service.Schedule(Note("n" + std::to_string(i), At(5, 10)));
    }
    service.CommitBatch();
    EXPECT_EQ(service.StoreCount(), 0);
    EXPECT_FALSE(store.HasKey(DesktopNotificationService::kStoreKey));
    service.CommitBatch();
    EXPECT_EQ(service.StoreCount(), 1);
    EXPECT_FALSE(store.HasUnflushedChanges());
    // All 44 share one fire time and came with id 0, so reading 44 back also shows that each got
    // its own id; equal ids would have replaced one another.
    EXPECT_EQ(DesktopNotificationService({}, {}, store).Planned().size(), 44u);
}

TEST_F(DesktopNotificationServiceTest, UnreadableStoredScheduleStartsEmptyAndIsKept)
{
    // Several ways for a stored schedule to be refused, among them broken JSON, an entry with
    // nothing but an id and a version of 9. The last two literals join into one string, an entry
    // dated 30 February, which parses as JSON but is no real date.
    const std::array<std::string, 5> bad = {
        "",
        "{not json",
        R"({"version":1,"next_id":5,"channels":[],"notifications":[{"id":1}]})",
        R"({"version":9,"next_id":5,"channels":[],"notifications":[]})",
        R"({"version":1,"next_id":5,"channels":[],"notifications":[{"id":1,"fire_local":"2025-02-30T10:00:00",)"
        R"("channel":"c","title":"t","body":"b","small_icon":"s","large_icon":"l","data":"d"}]})",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        store.SetString(DesktopNotificationService::kStoreKey, text);
        // Capturing starts before the service is built, so a warning logged by its constructor is
        // caught.
        eng::LogCapture log;
        DesktopNotificationService service({}, {}, store);
        EXPECT_TRUE(service.Planned().empty());
        EXPECT_TRUE(log.Contains("The notification schedule was unreadable"));
        // The refused text is kept under a second key and the normal key is removed. The next pass
        // fills the normal key again, and its text then replaces the one kept here.
        EXPECT_EQ(store.GetString(DesktopNotificationService::kInvalidStoreKey), text);
        EXPECT_FALSE(store.HasKey(DesktopNotificationService::kStoreKey));
        EXPECT_EQ(DesktopNotificationService::ListSchedule({}, store), "");
    }
}

TEST_F(DesktopNotificationServiceTest, OldScheduleFileIsImportedOnlyWhileTheStoreHasNone)
{
    const auto oldFile = dir / DesktopNotificationService::kOldFileName;
    const std::string oldText =
        DesktopNotificationService::ToFileText({}, {Note("from_file", At(6, 9), 5)}, 1'000'000);
    const std::string storedText =
        DesktopNotificationService::ToFileText({}, {Note("from_store", At(6, 9))}, 1'000'000);
    struct Case {
        const char* name;
        bool onDisk;
        bool storeHasSchedule;
        std::string fileText;
        std::vector<std::string> expected;
        // Which of the three names the old file has afterwards.
        const char* fileAfter;
    };
    const std::vector<Case> cases = {
        {"imported into a store on disk", true, false, oldText, {"from_file"}, "notifications.json.imported"},
        // A store in memory keeps nothing: the file stays for the next run.
        {"read into a store in memory", false, false, oldText, {"from_file"}, "notifications.json"},
        {"ignored beside a stored schedule", false, true, oldText, {"from_store"}, "notifications.json"},
        {"unreadable", true, false, "{not json", {}, "notifications.json.invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pbtest::TempDir folder;
        eng::SettingsStore settings;
        if (c.onDisk) {
            ASSERT_TRUE(settings.Open(folder / "settings.db"));
        }
        if (c.storeHasSchedule) {
            settings.SetString(DesktopNotificationService::kStoreKey, storedText);
            // Flushed here so that the later check for unflushed changes sees only what the
            // service itself did.
            settings.Flush();
        }
        ASSERT_TRUE(eng::WriteFileAtomically(folder / DesktopNotificationService::kOldFileName, c.fileText));
        DesktopNotificationService service(folder.Path(), {}, settings);
        EXPECT_EQ(PlannedData(service), c.expected);
        // Taking over the old file, or reading a stored schedule, does not add to the store count.
        EXPECT_EQ(service.StoreCount(), 0);
        for (const char* name :
             {"notifications.json", "notifications.json.imported", "notifications.json.invalid"}) {
            // Exactly one of the three names may exist. The string_view makes this compare
            // characters; two const char pointers would compare addresses.
            EXPECT_EQ(std::filesystem::exists(folder / name), std::string_view(name) == c.fileAfter) << name;
        }
        if (!c.expected.empty()) {
            EXPECT_FALSE(settings.HasUnflushedChanges());
            // A second service must find the same plan. In the imported case the old file has been
            // renamed by now, so the plan can only come from the store.
            EXPECT_EQ(PlannedData(DesktopNotificationService(folder.Path(), {}, settings)), c.expected);
        }
    }

    // Listing reads the old file while the store has no schedule, and changes nothing.
    ASSERT_TRUE(eng::WriteFileAtomically(oldFile, oldText));
    EXPECT_NE(DesktopNotificationService::ListSchedule(dir.Path(), store)
                  .find("2025-03-06T09:00:00  id 5  verdello-channel  from_file"),
              std::string::npos);
    EXPECT_EQ(eng::ReadFile(oldFile), oldText);
    EXPECT_FALSE(store.HasKey(DesktopNotificationService::kStoreKey));
}

TEST_F(DesktopNotificationServiceTest, OpenedDataComesOnlyFromAValidOption)
{
    // A named variable because the cases hold string_views into it; it has to outlive them. The
    // value after the equals sign is 257 characters long and must be refused.
    const std::string tooLong = "--opened-from-notification=" + std::string(257, 'a');
    struct Case {
        std::vector<std::string_view> args;
        std::optional<std::string> expected;
    };
    // Only the first case yields data. The fourth carries an escape control character between two
    // letters, which must reject the whole value rather than be stripped from it.
    const std::vector<Case> cases = {
        {{"pinbloom", "--opened-from-notification=delayed_notification_3h"}, "delayed_notification_3h"},
        {{"pinbloom"}, std::nullopt},
        {{"pinbloom", "--opened-from-notification="}, std::nullopt},
        {{"pinbloom", "--opened-from-notification=a\x1b[2Jb"}, std::nullopt},
        {{"pinbloom", tooLong}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopNotificationService::OpenedDataFromArguments(c.args), c.expected);
    }
    DesktopNotificationService service({}, "super_ball", store);
    EXPECT_EQ(service.LastRespondedData(), "super_ball");
}

}  // namespace
