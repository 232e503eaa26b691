/*
 * Keeps the channels and planned notifications in memory and mirrors them as one JSON text in a
 * settings store. Construction loads that text, or imports the old file when the store has none.
 * From then on the methods that alter the schedule end in Changed, which stores at once or, inside
 * a batch, leaves the state dirty for the outermost CommitBatch. ToFileText and FromFileText must
 * stay in step, since the stored text, the old file and ListSchedule share one format. Nothing
 * here fires a notification or drops one whose time has passed.
 */
#include "platform/notifications/DesktopNotificationService.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <sstream>
#include <system_error>

namespace Platform {

namespace {

constexpr const char* kChannel = "notifications";
// FromFileText refuses any other number, so raising it makes every schedule already stored
// unreadable unless the reader also learns to accept the old one.
constexpr int kFileVersion = 1;
// Ids the service hands out start here, far above the explicit ids the game uses.
constexpr int kFirstAssignedId = 1'000'000;

// Gives a form such as 2024-03-05T07:08:09, which ParseLocal reads back. The day is found with
// floor, not a cast, so times before 1970 work too: one second before the epoch gives
// 1969-12-31T23:59:59, not a negative clock on the wrong day.
std::string FormatLocal(std::chrono::local_seconds time)
{
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer;
}

// Reads the text form of FormatLocal and leaves out untouched on failure. The extra %c catches
// leftovers the length check cannot: "2024-3-05T07:08:09x" also has 19 characters, but sscanf then
// fills seven fields, not six, and the text is refused.
bool ParseLocal(const std::string& text, std::chrono::local_seconds& out)
{
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char tail = 0;
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c", &year, &month, &day,
                                         &hour, &minute, &second, &tail) != 6) {
        return false;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // The scan checks only the shape. A date such as 2023-02-30 is caught by ok(), and the lower
    // bounds matter because %2d also accepts a sign, as in "-1".
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    out = std::chrono::local_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
          std::chrono::seconds{second};
    return true;
}

// A missing key and a value of another type both count as failure, and out then keeps its old
// value.
bool Text(const nlohmann::json& object, const char* key, std::string& out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Int(const nlohmann::json& object, const char* key, int& out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return false;
    }
    // Read as 64 bits first, so that 2147483648 is refused instead of wrapping to a negative int.
    const auto value = it->get<std::int64_t>();
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

void SortByFireTime(std::vector<PlannedNotification>& planned)
{
    // std::sort leaves equal elements in no particular order, so the id decides between
    // notifications planned for the same second.
    std::sort(planned.begin(), planned.end(), [](const PlannedNotification& a, const PlannedNotification& b) {
        return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.id < b.id;
    });
}

// Renames the file beside itself with the suffix; false (logged) when it cannot.
bool RenameWithSuffix(const std::filesystem::path& file, const char* suffix)
{
    std::filesystem::path renamed = file;
    // += extends the file name itself, giving "notifications.json.invalid"; /= would name an entry
    // inside a folder.
    renamed += suffix;
    std::error_code ec;
    std::filesystem::rename(file, renamed, ec);
    if (ec) {
        eng::LogWarning(kChannel, eng::Str("Could not rename ", file, " to ", renamed, ": ", ec.message()));
        return false;
    }
    return true;
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(std::filesystem::path dataFolder,
                                                       std::optional<std::string> openedFromData,
                                                       eng::SettingsStore& store)
    : m_store(store), m_openedFromData(std::move(openedFromData))
{
    // This may also write to the store, when an old file is imported or an unreadable text is set
    // aside.
    Load(dataFolder);
}

// Channels are keyed by id. Registering an identical one again returns early, so repeating the
// registration at every start costs no Flush, while a changed one overwrites the old entry in
// place.
void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel)
{
    const auto it = std::find_if(m_channels.begin(), m_channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it != m_channels.end()) {
        if (*it == channel) {
            return;
        }
        *it = channel;
    } else {
        m_channels.push_back(channel);
    }
    Changed();
}

int DesktopNotificationService::Schedule(const PlannedNotification& notification)
{
    PlannedNotification planned = notification;
    if (planned.id == 0) {
        const auto inUse = [this](int id) {
            return std::any_of(m_planned.begin(), m_planned.end(),
                               [id](const PlannedNotification& p) { return p.id == id; });
        };
        // The counter moves on before the id is checked, so ids already planned are skipped. With
        // 1000000 planned and the counter on it, the result is 1000001 and the counter ends at
        // 1000002. After INT_MAX it goes back to kFirstAssignedId, since adding one would
        // overflow.
        do {
            planned.id = m_nextId;
            m_nextId = m_nextId == INT_MAX ? kFirstAssignedId : m_nextId + 1;
        } while (inUse(planned.id));
    }
    // A fresh id finds nothing here and is appended; an explicit id may find the entry it
    // replaces.
    const auto it = std::find_if(m_planned.begin(), m_planned.end(),
                                 [&](const PlannedNotification& p) { return p.id == planned.id; });
    if (it != m_planned.end()) {
        *it = planned;
    } else {
        m_planned.push_back(planned);
    }
    Changed();
    return planned.id;
}

void DesktopNotificationService::CancelAll()
{
    if (m_planned.empty()) {
        return;
    }
    // The channels and m_nextId stay, so the next fresh id carries on from where the counter was.
    m_planned.clear();
    Changed();
}

void DesktopNotificationService::Cancel(int id)
{
    // An unknown id removes nothing, and the store is then left alone.
    const auto removed = std::erase_if(m_planned, [id](const PlannedNotification& p) { return p.id == id; });
    if (removed > 0) {
        Changed();
    }
}

void DesktopNotificationService::BeginBatch()
{
    ++m_batchDepth;
}

void DesktopNotificationService::CommitBatch()
{
    // Letting the depth fall to -1 would stop changes outside a batch from being stored, because
    // Changed stores only at depth 0.
    if (m_batchDepth == 0) {
        eng::LogWarning(kChannel, "CommitBatch without BeginBatch");
        return;
    }
    // With two nested batches the first commit takes the depth from 2 to 1 and stores nothing; the
    // second reaches 0 and stores. A batch in which nothing changed causes no Flush.
    if (--m_batchDepth == 0 && m_dirty) {
        Store();
    }
}

std::vector<PlannedNotification> DesktopNotificationService::Planned() const
{
    // Sorts a copy, so m_planned and the stored text keep the order in which notifications were
    // added.
    std::vector<PlannedNotification> sorted = m_planned;
    SortByFireTime(sorted);
    return sorted;
}

// Call this only once the lists are final: outside a batch the text is built and flushed right
// here.
void DesktopNotificationService::Changed()
{
    m_dirty = true;
    if (m_batchDepth == 0) {
        Store();
    }
}

void DesktopNotificationService::Store()
{
    m_dirty = false;
    // Counted here and not in Write, because the import calls Write directly and must not show up
    // in StoreCount.
    ++m_storeCount;
    Write();
}

void DesktopNotificationService::Write()
{
    // A failed Flush is logged by the store, which keeps the change and
    // retries it at its next Flush.
    m_store.SetString(kStoreKey, ToFileText(m_channels, m_planned, m_nextId));
    m_store.Flush();
}

// Parses into locals and moves them in only on success. FromFileText can fail with its outputs
// partly filled, and the live schedule must not end up half replaced.
bool DesktopNotificationService::Adopt(std::string_view text, std::string& error)
{
    std::vector<NotificationChannel> channels;
    std::vector<PlannedNotification> planned;
    int nextId = kFirstAssignedId;
    if (!FromFileText(text, channels, planned, nextId, error)) {
        return false;
    }
    m_channels = std::move(channels);
    m_planned = std::move(planned);
    m_nextId = nextId;
    return true;
}

void DesktopNotificationService::Load(const std::filesystem::path& dataFolder)
{
    // Set before either path, so that a start without a usable schedule counts from
    // kFirstAssignedId and not from the member's initial 1. A successful Adopt replaces it with
    // the stored counter.
    m_nextId = kFirstAssignedId;
    if (!m_store.HasKey(kStoreKey)) {
        ImportOldFile(dataFolder);
        return;
    }
    const std::string text = m_store.GetString(kStoreKey);
    std::string error;
    if (Adopt(text, error)) {
        return;
    }
    // The copy and the removal go out in one Flush. With kStoreKey gone, the next start does not
    // trip over the same text again. A text set aside earlier under kInvalidStoreKey is
    // overwritten.
    m_store.SetString(kInvalidStoreKey, text);
    m_store.DeleteKey(kStoreKey);
    m_store.Flush();
    eng::LogError(kChannel,
                  eng::Str("The notification schedule was unreadable (", error,
                           "); starting with none, the old text is kept under \"", kInvalidStoreKey, "\""));
}

void DesktopNotificationService::ImportOldFile(const std::filesystem::path& dataFolder)
{
    if (dataFolder.empty()) {
        return;
    }
    const std::filesystem::path file = dataFolder / kOldFileName;
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as having no file, and nothing
    // is thrown.
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    // A file that exists but cannot be read is logged by ReadFile and left
    // alone for a later run.
    const std::optional<std::string> text = eng::ReadFile(file);
    if (!text) {
        return;
    }
    std::string error;
    if (!Adopt(*text, error)) {
        // Moved aside so that the same text is not parsed and reported at every start; if the
        // rename fails, the next import attempt meets it again.
        const bool kept = RenameWithSuffix(file, ".invalid");
        eng::LogError(kChannel,
                      eng::Str("The notification schedule was unreadable (", error, "); starting with none",
                               kept ? ", the old file is kept as .invalid" : ""));
        return;
    }
    Write();
    // The file stays until the store holds the schedule on disk, so a failed
    // save or a store in memory loses nothing; it is imported again next run.
    if (m_store.IsOnDisk() && !m_store.HasUnflushedChanges() && RenameWithSuffix(file, ".imported")) {
        eng::LogInfo(kChannel, eng::Str("Imported the notification schedule from ", file));
    }
}

std::string DesktopNotificationService::ToFileText(const std::vector<NotificationChannel>& channels,
                                                   const std::vector<PlannedNotification>& planned,
                                                   int nextId)
{
    // The ordered variant writes the keys in the order they are set here; plain json would sort
    // them by name.
    nlohmann::ordered_json root;
    root["version"] = kFileVersion;
    root["next_id"] = nextId;
    root["channels"] = nlohmann::ordered_json::array();
    for (const NotificationChannel& c : channels) {
        root["channels"].push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    }
    root["notifications"] = nlohmann::ordered_json::array();
    for (const PlannedNotification& p : planned) {
        // Each key here is required by FromFileText under the same name, so adding or renaming one
        // means changing both and thinking about texts already stored.
        root["notifications"].push_back({{"id", p.id},
                                         {"fire_local", FormatLocal(p.fireTime)},
                                         {"channel", p.channelId},
                                         {"title", p.title},
                                         {"body", p.body},
                                         {"small_icon", p.smallIcon},
                                         {"large_icon", p.largeIcon},
                                         {"data", p.data}});
    }
    // dump throws on a string that is not valid UTF-8, so the channel and notification texts have
    // to be UTF-8.
    return root.dump(2) + "\n";
}

// Accepts a text as a whole or not at all: one bad entry fails everything and is not just skipped.
// On failure nextId and the lists may already have been changed, so callers pass in locals and use
// them only after true.
bool DesktopNotificationService::FromFileText(std::string_view text,
                                              std::vector<NotificationChannel>& channels,
                                              std::vector<PlannedNotification>& planned, int& nextId,
                                              std::string& error)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    int version = 0;
    if (!Int(root, "version", version) || version != kFileVersion) {
        error = "unknown version";
        return false;
    }
    // An id of 0 asks Schedule for a fresh one and so can never be handed out, which is why the
    // counter must be at least 1.
    if (!Int(root, "next_id", nextId) || nextId < 1) {
        error = "bad next_id";
        return false;
    }
    const auto channelList = root.find("channels");
    const auto notificationList = root.find("notifications");
    if (channelList == root.end() || !channelList->is_array() || notificationList == root.end() ||
        !notificationList->is_array()) {
        error = "missing lists";
        return false;
    }
    channels.clear();
    for (const auto& item : *channelList) {
        NotificationChannel c;
        if (!item.is_object() || !Text(item, "id", c.id) || !Text(item, "name", c.name) ||
            !Text(item, "description", c.description) || !Int(item, "importance", c.importance)) {
            error = "bad channel";
            return false;
        }
        channels.push_back(std::move(c));
    }
    planned.clear();
    for (const auto& item : *notificationList) {
        PlannedNotification p;
        std::string fire;
        // The checks run from left to right, so fire is filled by Text before ParseLocal reads it.
        if (!item.is_object() || !Int(item, "id", p.id) || !Text(item, "fire_local", fire) ||
            !ParseLocal(fire, p.fireTime) || !Text(item, "channel", p.channelId) ||
            !Text(item, "title", p.title) || !Text(item, "body", p.body) ||
            !Text(item, "small_icon", p.smallIcon) || !Text(item, "large_icon", p.largeIcon) ||
            !Text(item, "data", p.data)) {
            error = "bad notification";
            return false;
        }
        planned.push_back(std::move(p));
    }
    return true;
}

// The first argument with the prefix decides. If its data is refused the search ends with none,
// and a later argument with the same option is not tried.
std::optional<std::string> DesktopNotificationService::OpenedDataFromArguments(
    std::span<const std::string_view> arguments)
{
    for (std::string_view argument : arguments) {
        if (!argument.starts_with(kOpenedOption)) {
            continue;
        }
        const std::string_view data = argument.substr(kOpenedOption.size());
        // Bytes from 0x80 up are refused whether char is signed or not: as negative values they
        // fail the first comparison, as large ones the second.
        const bool printable =
            std::all_of(data.begin(), data.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
        // Data of 256 characters still passes; 257 is refused.
        if (data.empty() || data.size() > kMaxDataLength || !printable) {
            eng::LogWarning(kChannel,
                            "Ignoring --opened-from-notification: the data must be 1 to 256 printable "
                            "ASCII characters");
            return std::nullopt;
        }
        return std::string(data);
    }
    return std::nullopt;
}

std::string DesktopNotificationService::ListSchedule(const std::filesystem::path& dataFolder,
                                                     const eng::SettingsStore& store)
{
    std::optional<std::string> text;
    // A schedule in the store hides the old file even when its text is unreadable, the same choice
    // Load makes.
    if (store.HasKey(kStoreKey)) {
        text = store.GetString(kStoreKey);
    } else if (!dataFolder.empty()) {
        text = eng::ReadFile(dataFolder / kOldFileName);
    }
    if (!text) {
        return {};
    }
    std::vector<NotificationChannel> channels;
    std::vector<PlannedNotification> planned;
    int nextId = 0;
    std::string error;
    // An unreadable text is only reported here; setting it aside is left to Load, since this
    // listing changes nothing.
    if (!FromFileText(*text, channels, planned, nextId, error)) {
        eng::LogWarning(kChannel, eng::Str("The notification schedule is unreadable (", error, ")"));
        return {};
    }
    SortByFireTime(planned);
    std::ostringstream out;
    for (const PlannedNotification& p : planned) {
        // Gives lines such as 2024-03-05T07:08:09  id 1000000  daily  gift  "Hello", with two
        // spaces between the fields. Empty data leaves its field blank.
        out << FormatLocal(p.fireTime) << "  id " << p.id << "  " << p.channelId << "  " << p.data << "  \""
            << p.title << "\"\n";
    }
    return out.str();
}

}  // namespace Platform
