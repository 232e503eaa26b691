#include "platform/notifications/DesktopNotificationService.h"

#include "TempDir.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace {

using Platform::DesktopNotificationService;
using Platform::PlannedNotification;

std::chrono::local_seconds At(int day, int hour, int minute = 0)
{
    using namespace std::chrono;
    return local_days{year{2025} / March / day} + hours{hour} + minutes{minute};
}

PlannedNotification Note(std::string data, std::chrono::local_seconds when, int id = 0)
{
    PlannedNotification p;
    p.id = id;
    p.channelId = "verdello-channel";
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
    pbtest::TempDir dir;
};

TEST_F(DesktopNotificationServiceTest, ScheduleSurvivesRestartAndSameIdReplaces)
{
    {
        DesktopNotificationService service(dir.Path());
        service.RegisterChannel({"verdello-channel", "Local notifications", "Verdello notifications", 4});
        const int first = service.Schedule(Note("delayed_a", At(2, 18)));
        const int second = service.Schedule(Note("delayed_b", At(2, 10)));
        EXPECT_NE(first, second);
        EXPECT_NE(first, 0);
        service.Schedule(Note("super_ball", At(3, 10, 15), 367));
        service.Schedule(Note("super_ball_again", At(3, 11), 367));
        service.Schedule(Note("super_pin", At(3, 12), 368));
        service.Cancel(368);
    }
    DesktopNotificationService reopened(dir.Path());
    ASSERT_EQ(reopened.Channels().size(), 1u);
    EXPECT_EQ(reopened.Channels()[0].importance, 4);
    const auto planned = reopened.Planned();
    ASSERT_EQ(planned.size(), 3u);
    EXPECT_EQ(planned[0].data, "delayed_b");
    EXPECT_EQ(planned[1].data, "delayed_a");
    EXPECT_EQ(planned[2].data, "super_ball_again");
    EXPECT_EQ(planned[2].id, 367);
    EXPECT_EQ(planned[2].fireTime, At(3, 11));
    EXPECT_EQ(planned[1].title, "Title \"quoted\" delayed_a");
    EXPECT_EQ(planned[1].body, "Body\nline two");

    // Ids handed out after the restart do not reuse the ones planned.
    const int third = reopened.Schedule(Note("delayed_c", At(4, 10)));
    for (const auto& p : planned) {
        EXPECT_NE(p.id, third);
    }
    EXPECT_NE(DesktopNotificationService::ListSchedule(dir.Path()).find("2025-03-03T11:00:00  id 367"),
              std::string::npos);
}

TEST_F(DesktopNotificationServiceTest, BatchStoresOnceAtTheOutermostCommit)
{
    DesktopNotificationService service(dir.Path());
    service.BeginBatch();
    service.CancelAll();
    service.BeginBatch();
    for (int i = 0; i < 44; ++i) {
        service.Schedule(Note("n" + std::to_string(i), At(5, 10)));
    }
    service.CommitBatch();
    EXPECT_EQ(service.StoreCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / DesktopNotificationService::kFileName));
    service.CommitBatch();
    EXPECT_EQ(service.StoreCount(), 1);
    EXPECT_EQ(DesktopNotificationService(dir.Path()).Planned().size(), 44u);
    EXPECT_EQ(std::filesystem::status(dir.Path() / DesktopNotificationService::kFileName).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DesktopNotificationServiceTest, UnreadableFileStartsEmptyAndIsKept)
{
    const std::array<std::string, 4> bad = {
        "{not json",
        R"({"version":1,"next_id":5,"channels":[],"notifications":[{"id":1}]})",
        R"({"version":9,"next_id":5,"channels":[],"notifications":[]})",
        R"({"version":1,"next_id":5,"channels":[],"notifications":[{"id":1,"fire_local":"2025-02-30T10:00:00",)"
        R"("channel":"c","title":"t","body":"b","small_icon":"s","large_icon":"l","data":"d"}]})",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        const auto file = dir.Path() / DesktopNotificationService::kFileName;
        ASSERT_TRUE(eng::WriteFileAtomically(file, text));
        eng::LogCapture log;
        DesktopNotificationService service(dir.Path());
        EXPECT_TRUE(service.Planned().empty());
        EXPECT_TRUE(log.Contains("The notification schedule was unreadable"));
        EXPECT_EQ(eng::ReadFile(dir.Path() / "notifications.json.invalid"), text);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(DesktopNotificationServiceTest, OpenedDataComesOnlyFromAValidOption)
{
    const std::string tooLong = "--opened-from-notification=" + std::string(257, 'a');
    struct Case {
        std::vector<std::string_view> args;
        std::optional<std::string> expected;
    };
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
    DesktopNotificationService service(dir.Path(), "super_ball");
    EXPECT_EQ(service.LastRespondedData(), "super_ball");
}

}  // namespace
