#pragma once

#include "platform/notifications/INotificationService.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The local-notification service on the desktop, where nothing pops up: the
// schedule is kept in "notifications.json" in the data folder (owner-only,
// replaced atomically on every stored change) so that it survives the run and
// can be listed. A planned notification with the id of another replaces it,
// as on the phone. Main thread only.
//
// A schedule file that cannot be read is logged, kept beside as
// "notifications.json.invalid", and the schedule starts empty.
class DesktopNotificationService : public INotificationService {
public:
    static constexpr const char* kFileName = "notifications.json";
    static constexpr std::string_view kOpenedOption = "--opened-from-notification=";
    // Longer data on the command line is refused.
    static constexpr std::size_t kMaxDataLength = 256;

    // openedFromData: the data of the notification the app was opened from
    // (see OpenedDataFromArguments), or none.
    DesktopNotificationService(std::filesystem::path dataFolder,
                               std::optional<std::string> openedFromData = {});

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const PlannedNotification& notification) override;
    void CancelAll() override;
    void Cancel(int id) override;
    std::optional<std::string> LastRespondedData() const override { return m_openedFromData; }
    void BeginBatch() override;
    void CommitBatch() override;

    // Planned notifications, earliest first (equal times by id).
    std::vector<PlannedNotification> Planned() const;
    const std::vector<NotificationChannel>& Channels() const { return m_channels; }
    // How many times the file was written since construction.
    int StoreCount() const { return m_storeCount; }

    // The value of "--opened-from-notification=<data>" among the program's
    // arguments. Data that is empty, longer than kMaxDataLength or holds
    // anything but printable ASCII is refused with a warning.
    static std::optional<std::string> OpenedDataFromArguments(std::span<const std::string_view> arguments);
    // One line per planned notification of the schedule file in the folder:
    // local fire time, id, channel, data, title ("" when there are none).
    static std::string ListSchedule(const std::filesystem::path& dataFolder);

    // The schedule file's text form and its reading; false for a text that
    // is not a schedule (error says why).
    static std::string ToFileText(const std::vector<NotificationChannel>& channels,
                                  const std::vector<PlannedNotification>& planned, int nextId);
    static bool FromFileText(std::string_view text, std::vector<NotificationChannel>& channels,
                             std::vector<PlannedNotification>& planned, int& nextId, std::string& error);

private:
    void Load();
    void Changed();
    void Store();

    std::filesystem::path m_file;
    std::optional<std::string> m_openedFromData;
    std::vector<NotificationChannel> m_channels;
    std::vector<PlannedNotification> m_planned;
    int m_nextId = 1;
    int m_batchDepth = 0;
    bool m_dirty = false;
    int m_storeCount = 0;
};

}  // namespace Platform
