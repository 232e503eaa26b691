/*
 * Keeps the record of ad impressions in memory and in a JSON file, and turns it into analytics
 * events. A new impression is reported, appended, saved, checked against the configured milestones
 * and followed by the running total. Milestones already sent are remembered by name in the log, so
 * each is sent once for as long as that record lasts. One recursive lock guards both the file and
 * the memory copy. Init should run first, since it loads the saved log or stamps the start time
 * that day counts depend on.
 */
#include "game/analytics/ImpressionLogService.h"

#include "game/analytics/ImpressionHelper.h"

#include "eng/app/AppPaths.h"
#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

namespace Game::Analytics {
namespace {

constexpr std::string_view kChannel = "Analytics";
constexpr std::int64_t kSecondsPerDay = 3600 * 24;

// The single in-memory log. The functions below take DataFileLock before touching it, and new
// callers must do the same because the returned reference carries no protection of its own.
ImpressionLog& MemoryLog()
{
    static ImpressionLog log;
    return log;
}

// A milestone name: "<family>_d<day>_<n>" or "<family>_total_<n>".
struct Milestone {
    // 0: impressions ("imp_"), 1: revenue in cents ("ltv_").
    int family = 0;
    // Empty for the total form, which matches on any day.
    std::optional<std::int64_t> day;
    std::int64_t threshold = 0;
};

// Accepts plain digits only, so signs, spaces and empty text are refused. The nine-character limit
// caps the value at 999999999, which means the conversion cannot overflow and its result needs no
// check.
std::optional<std::int64_t> Digits(std::string_view text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Takes a name apart from the left. "imp_d3_50" gives family 0, day 3 and threshold 50, while
// "ltv_total_100" gives family 1, no day and threshold 100. Anything left over, as in
// "imp_total_50x", makes the number invalid and the whole name is refused.
std::optional<Milestone> ParseMilestone(std::string_view name)
{
    Milestone milestone;
    if (name.starts_with("imp_")) {
        milestone.family = 0;
    } else if (name.starts_with("ltv_")) {
        milestone.family = 1;
    } else {
        return std::nullopt;
    }
    name.remove_prefix(4);
    if (name.starts_with("total_")) {
        name.remove_prefix(6);
    } else if (name.starts_with("d")) {
        name.remove_prefix(1);
        const std::size_t separator = name.find('_');
        if (separator == std::string_view::npos) {
            return std::nullopt;
        }
        milestone.day = Digits(name.substr(0, separator));
        if (!milestone.day) {
            return std::nullopt;
        }
        name.remove_prefix(separator + 1);
    } else {
        return std::nullopt;
    }
    const std::optional<std::int64_t> threshold = Digits(name);
    // A threshold of 0 would count as reached from the first impression on, so it is refused.
    if (!threshold || *threshold < 1) {
        return std::nullopt;
    }
    milestone.threshold = *threshold;
    return milestone;
}

void SetAside(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::path bad = file;
    // Appends to the full name instead of replacing the extension, giving
    // ad_impression_log.json.bad. An earlier file of that name is replaced by the rename.
    bad += ".bad";
    std::filesystem::rename(file, bad, error);
    if (error) {
        eng::LogError(kChannel, eng::Str("Could not set the impression log aside: ", error.message()));
    }
}

}  // namespace

// Recursive because the methods nest: SaveNewImpression holds the lock while it calls
// SaveImpressionLog, UpdateEvents and SendTotalEarnings, which each take it again. A plain mutex
// would deadlock there.
std::recursive_mutex& ImpressionLogService::DataFileLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::filesystem::path ImpressionLogService::GetDataFilePath()
{
    return eng::AppPaths::PersistentDataPath() / "ad_impression_log.json";
}

// Returns a copy made under the lock, so the caller can read it afterwards without holding
// anything.
ImpressionLog ImpressionLogService::CurrentLog()
{
    std::lock_guard lock(DataFileLock());
    return MemoryLog();
}

void ImpressionLogService::Reset()
{
    // Only memory is cleared. The file stays, and a later successful load brings its contents
    // back.
    std::lock_guard lock(DataFileLock());
    MemoryLog() = ImpressionLog{};
}

void ImpressionLogService::Init()
{
    std::lock_guard lock(DataFileLock());
    std::error_code error;
    // A missing file and a failed load both fall through to a fresh log that starts now.
    if (std::filesystem::exists(GetDataFilePath(), error) && LoadImpressionLog()) {
        return;
    }
    ImpressionLog fresh;
    // The clamp keeps the 64-bit clock value inside the range that FromJson accepts for this
    // field, 0 to the largest 32-bit integer.
    fresh.firstStartTimestamp = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        ImpressionHelper::CurrentTimestamp(), 0, std::numeric_limits<std::int32_t>::max()));
    MemoryLog() = std::move(fresh);
    SaveImpressionLog();
}

// Returns false on failure and leaves memory untouched, so a later save can still write the same
// data. Exceptions are logged here and do not reach the caller.
bool ImpressionLogService::SaveImpressionLog()
{
    try {
        std::lock_guard lock(DataFileLock());
        const std::filesystem::path file = GetDataFilePath();
        // The folder must exist before the file can be written, and the short circuit skips the
        // write if it could not be made.
        if (!eng::AppPaths::EnsureFolder(file.parent_path()) ||
            !eng::WriteFileAtomically(file, MemoryLog().ToJson())) {
            eng::LogError(kChannel, "The impression log could not be saved; it is kept in memory");
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str("The impression log could not be saved: ", failure.what()));
        return false;
    }
}

// Replaces the memory log only after the whole text has been parsed; on each failure path the
// previous log stays in place. Warnings do not count as failure.
bool ImpressionLogService::LoadImpressionLog()
{
    try {
        std::lock_guard lock(DataFileLock());
        const std::filesystem::path file = GetDataFilePath();
        const std::optional<std::string> text = eng::ReadFile(file);
        if (!text) {
            eng::LogError(kChannel, "The impression log could not be read; the log in memory is kept");
            return false;
        }
        std::string error;
        std::vector<std::string> warnings;
        std::optional<ImpressionLog> loaded = ImpressionLog::FromJson(*text, error, warnings);
        if (!loaded) {
            eng::LogError(kChannel, eng::Str("The impression log is ", error,
                                             "; set aside as .bad, the log in memory is kept"));
            // Moving the unusable file away keeps its contents for inspection and frees the name
            // for the next save.
            SetAside(file);
            return false;
        }
        for (const std::string& warning : warnings) {
            eng::LogWarning(kChannel, eng::Str("Impression log: ", warning));
        }
        MemoryLog() = std::move(*loaded);
        return true;
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str("The impression log could not be loaded: ", failure.what()));
        return false;
    }
}

// The body has no suspension point before its end, so the save, file access included, runs in one
// go on whichever thread runs the routine.
eng::Routine ImpressionLogService::SaveNewImpressionAsync(Impression::Type type, std::int32_t timestamp,
                                                          float cpm)
{
    SaveNewImpression(type, timestamp, cpm);
    co_return;
}

void ImpressionLogService::SaveNewImpression(Impression::Type type, std::int32_t timestamp, float cpm)
{
    try {
        std::lock_guard lock(DataFileLock());
        const float held = ImpressionLog::ClampCpm(cpm);
        // Also true for NaN, which is unequal to everything, so that case is logged too.
        if (held != cpm) {
            eng::LogWarning(kChannel, eng::Str("Impression revenue out of range, recorded as ", held));
        }
        const Impression impression{type, timestamp, held};
        // Sent before the checks below, so earnings are reported even for an impression that is
        // then not recorded because the tracking period is over or the log is full.
        SendImpressionEarnings(impression);

        ImpressionLog& log = MemoryLog();
        // Integer division counts completed days: 6 days and 23 hours give 6. With a maximum of 7,
        // recording stops once seven full days have passed.
        const std::int64_t days =
            (ImpressionHelper::CurrentTimestamp() - log.firstStartTimestamp) / kSecondsPerDay;
        if (days >= ImpressionHelper::GetMaxTrackingDays()) {
            return;
        }
        if (log.impressions.size() >= ImpressionLog::kMaxImpressions) {
            eng::LogWarning(kChannel, "The impression log is full; the impression is not recorded");
            return;
        }
        log.impressions.push_back(impression);
        const bool saved = SaveImpressionLog();
        // Reloading is allowed only if the save worked. After a failed save the file lacks the new
        // impression, and loading it would drop that impression from memory.
        UpdateEvents(saved);
        SendTotalEarnings();
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str("Impression not recorded: ", failure.what()));
    }
}

void ImpressionLogService::UpdateEvents()
{
    // The public form treats the file as the truth and reloads it first, so unsaved changes in
    // memory are lost if the load succeeds.
    UpdateEvents(true);
}

void ImpressionLogService::UpdateEvents(bool reloadFromFile)
{
    try {
        std::lock_guard lock(DataFileLock());
        if (reloadFromFile) {
            LoadImpressionLog();
        }
        const std::vector<std::string> configured = ImpressionHelper::GetTargetEvents();
        ImpressionLog& log = MemoryLog();
        // GetCurrentEvents returns its own list of names, so adding to registeredEvents inside the
        // loop does not disturb the iteration.
        for (const std::string& name : GetCurrentEvents()) {
            const bool isConfigured =
                std::find(configured.begin(), configured.end(), name) != configured.end();
            const bool isRegistered = std::find(log.registeredEvents.begin(), log.registeredEvents.end(),
                                                name) != log.registeredEvents.end();
            // The size limit blocks the sending as well as the recording, because a milestone that
            // cannot be remembered would be sent again on every update.
            if (isConfigured && !isRegistered &&
                log.registeredEvents.size() < ImpressionLog::kMaxRegisteredEvents) {
                ImpressionHelper::TrackEvent(name);
                log.registeredEvents.push_back(name);
            }
        }
        // Stores the names just registered, along with a start time that GetCurrentEvents may have
        // filled in.
        SaveImpressionLog();
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str("Impression milestones not updated: ", failure.what()));
    }
}

// Lists the configured milestones that the log satisfies now, including ones already sent;
// UpdateEvents filters those out. Despite returning a list, it can also change the log by filling
// in a missing start time.
std::vector<std::string> ImpressionLogService::GetCurrentEvents()
{
    std::lock_guard lock(DataFileLock());
    ImpressionLog& log = MemoryLog();
    if (log.impressions.empty()) {
        return {};
    }
    std::int64_t weighted = 0;
    std::int32_t latest = log.impressions.front().timestamp;
    std::int32_t earliest = latest;
    float total = 0.0f;
    for (const Impression& impression : log.impressions) {
        // Rewarded impressions count double, so 3 rewarded and 4 others reach a threshold of 10.
        weighted += impression.type == Impression::Type::Rewarded ? 2 : 1;
        latest = std::max(latest, impression.timestamp);
        earliest = std::min(earliest, impression.timestamp);
        total += impression.cpm;
    }
    // Zero stands for an unknown start. One second before the earliest impression is used, so the
    // elapsed time is at least one second and the day below is at least 1. The comparison avoids
    // underflow at the smallest 32-bit value.
    if (log.firstStartTimestamp == 0) {
        log.firstStartTimestamp =
            earliest > std::numeric_limits<std::int32_t>::min() ? earliest - 1 : earliest;
    }
    // Widened to 64 bits before subtracting, since the difference of two 32-bit times may not fit
    // in 32 bits. The span ends at the latest impression, not at the current time.
    const double elapsedDays =
        static_cast<double>(static_cast<std::int64_t>(latest) - log.firstStartTimestamp) / 3600.0 / 24.0;
    // Rounds up, so days count from 1: 90000 seconds is about 1.04 days and falls in day 2. Only
    // an elapsed time of exactly zero gives day 0.
    const auto day = static_cast<std::int64_t>(std::ceil(elapsedDays));
    // Bounded by the loaded log's limits (kMaxImpressions x kMaxCpm).
    const auto cents = static_cast<std::int64_t>(std::trunc(static_cast<double>(total) * 100.0));

    struct Candidate {
        std::int64_t family;
        std::int64_t threshold;
        // The day form comes before the total form of the same threshold.
        int form;
        const std::string* name;
    };
    // Candidates keep pointers to these strings, so this vector must stay alive and unchanged
    // until the names are copied out at the end.
    const std::vector<std::string> configured = ImpressionHelper::GetTargetEvents();
    std::vector<Candidate> candidates;
    for (const std::string& name : configured) {
        const std::optional<Milestone> milestone = ParseMilestone(name);
        // A day milestone needs an exact match, so "imp_d2_10" qualifies on day 2 only. The count
        // it is compared with still covers the whole log, not just that day.
        if (!milestone || (milestone->day && *milestone->day != day)) {
            continue;
        }
        const std::int64_t reached = milestone->family == 0 ? weighted : cents;
        if (milestone->threshold > reached) {
            continue;
        }
        const Candidate candidate{milestone->family, milestone->threshold, milestone->day ? 0 : 1, &name};
        // A name listed twice in the configuration would otherwise be returned, and then sent,
        // twice.
        const bool duplicate = std::any_of(candidates.begin(), candidates.end(),
                                           [&](const Candidate& other) { return *other.name == name; });
        if (!duplicate) {
            candidates.push_back(candidate);
        }
    }
    // Orders by family, then numeric threshold, then form: imp_d1_10, imp_total_10, imp_total_50,
    // ltv_total_5. Stability keeps configuration order for equal keys such as "imp_d3_10" and
    // "imp_d03_10".
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.family, a.threshold, a.form) < std::tie(b.family, b.threshold, b.form);
    });
    std::vector<std::string> names;
    names.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        names.push_back(*candidate.name);
    }
    return names;
}

void ImpressionLogService::SendImpressionEarnings(const Impression& impression)
{
    // An impression without revenue, or one whose revenue was held to 0, produces no earnings
    // event.
    if (impression.cpm > 0.0f) {
        ImpressionHelper::TrackCurrencyEventWithValue("ads_earnings", ImpressionLog::CpmValue(impression.cpm),
                                                      "USD");
    }
}

// Adds up the whole log again on each call, so the event carries the cumulative revenue of the
// recorded impressions, not the latest amount. Nothing is sent while the sum is zero.
void ImpressionLogService::SendTotalEarnings()
{
    std::lock_guard lock(DataFileLock());
    float total = 0.0f;
    for (const Impression& impression : MemoryLog().impressions) {
        total += impression.cpm;
    }
    if (total > 0.0f) {
        ImpressionHelper::TrackCurrencyEventWithValue("ads_total_earnings", ImpressionLog::CpmValue(total),
                                                      "USD");
    }
}

}  // namespace Game::Analytics
