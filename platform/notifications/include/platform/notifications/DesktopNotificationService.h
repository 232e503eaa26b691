#pragma once

#include "platform/notifications/INotificationService.h"

#include "eng/store/SettingsStore.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The local-notification service on the desktop, where nothing pops up: the
// schedule (channels, planned notifications, next id) is kept as one text
// under kStoreKey in a settings store, so that it survives the run and can be
// listed. Every stored change is one Flush of the store (which also writes
// whatever else the store holds unflushed); a batch is one Flush at its end.
// A planned notification with the id of another replaces it, as on the phone.
// Main thread only.
//
// A stored text that cannot be read is logged, kept under kInvalidStoreKey,
// and the schedule starts empty. Older versions kept the schedule in
// "notifications.json" in the data folder: while the store holds no schedule,
// that file is imported and, once the store has it on disk, renamed to
// "notifications.json.imported" (an unreadable one to "notifications.json.invalid").
class DesktopNotificationService : public INotificationService {
public:
    static constexpr const char* kStoreKey = "notifications.schedule";
    static constexpr const char* kInvalidStoreKey = "notifications.schedule.invalid";
    static constexpr const char* kOldFileName = "notifications.json";
    static constexpr std::string_view kOpenedOption = "--opened-from-notification=";
    // Longer data on the command line is refused.
    static constexpr std::size_t kMaxDataLength = 256;

    // dataFolder: where an older version's schedule file may be; empty looks
    // for none. openedFromData: the data of the notification the app was
    // opened from (see OpenedDataFromArguments), or none. The store must
    // outlive the service; the schedule is read from it here.
    explicit DesktopNotificationService(std::filesystem::path dataFolder,
                                        std::optional<std::string> openedFromData = {},
                                        eng::SettingsStore& store = eng::SettingsStore::Main());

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
    // How many times a change was written to the store since construction
    // (the import of an old file not counted).
    int StoreCount() const { return m_storeCount; }

    // The value of "--opened-from-notification=<data>" among the program's
    // arguments. Data that is empty, longer than kMaxDataLength or holds
    // anything but printable ASCII is refused with a warning.
    static std::optional<std::string> OpenedDataFromArguments(std::span<const std::string_view> arguments);
    // One line per planned notification of the stored schedule (or, while
    // the store holds none, of the old file in the data folder): local fire
    // time, id, channel, data, title ("" when there are none). Reads only:
    // neither the store nor the file is changed.
    static std::string ListSchedule(const std::filesystem::path& dataFolder,
                                    const eng::SettingsStore& store = eng::SettingsStore::Main());

    // The schedule's stored text form (also the old file's) and its reading;
    // false for a text that is not a schedule (error says why).
    static std::string ToFileText(const std::vector<NotificationChannel>& channels,
                                  const std::vector<PlannedNotification>& planned, int nextId);
    static bool FromFileText(std::string_view text, std::vector<NotificationChannel>& channels,
                             std::vector<PlannedNotification>& planned, int& nextId, std::string& error);

private:
    void Load(const std::filesystem::path& dataFolder);
    void ImportOldFile(const std::filesystem::path& dataFolder);
    bool Adopt(std::string_view text, std::string& error);
    void Changed();
    void Store();
    void Write();

    eng::SettingsStore& m_store;
    std::optional<std::string> m_openedFromData;
    std::vector<NotificationChannel> m_channels;
    std::vector<PlannedNotification> m_planned;
    int m_nextId = 1;
    int m_batchDepth = 0;
    bool m_dirty = false;
    int m_storeCount = 0;
};

}  // namespace Platform
