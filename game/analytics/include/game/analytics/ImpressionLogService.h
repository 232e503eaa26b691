#pragma once

#include "game/analytics/Impression.h"
#include "game/analytics/ImpressionLog.h"

#include "eng/routine/Routine.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Game::Analytics {

// Keeps the impressions of the first days after install in
// "<data folder>/ad_impression_log.json" and turns their weighted count (a
// rewarded impression counts 2) and their revenue into the configured
// milestone events ("imp_d2_10": 10 by day 2, "ltv_total_25": 25 cents), each
// sent once. Every revenue is also sent as "ads_earnings" and the running
// total as "ads_total_earnings". Nothing in the game starts it yet.
//
// The file is written atomically; a log that fails to save stays the truth
// in memory. A file that is not a log is renamed to "<file>.bad" and the log
// in memory kept. Values read or recorded are held to ImpressionLog's bounds.
// Every file access takes DataFileLock(); callers are on the main thread.
class ImpressionLogService {
public:
    // Loads the file; without one (or with a bad one, set aside) starts a log
    // whose first start is now, and saves it.
    static void Init();
    static std::filesystem::path GetDataFilePath();

    // A routine (to start on the main scheduler) that records the impression
    // on its first step.
    static eng::Routine SaveNewImpressionAsync(Impression::Type type, std::int32_t timestamp, float cpm);
    // Sends "ads_earnings" for a revenue above 0; inside the tracking window
    // (whole days since the first start below impressionMaxTrackingDays)
    // records the impression, saves, sends the milestones due and the total.
    static void SaveNewImpression(Impression::Type type, std::int32_t timestamp, float cpm);

    // False (logged) when the file could not be written.
    static bool SaveImpressionLog();
    // False (logged, memory unchanged) when the file is missing or unreadable.
    static bool LoadImpressionLog();
    // Sends each configured milestone that is due and not yet registered, in
    // candidate order, and registers it; then saves.
    static void UpdateEvents();
    // The configured milestone names the log has reached, in the order
    // "imp_d<day>_<n>", "imp_total_<n>" for n rising, then the same for
    // "ltv_". Only configured names are considered; other names are ignored.
    static std::vector<std::string> GetCurrentEvents();
    static void SendImpressionEarnings(const Impression& impression);
    static void SendTotalEarnings();

    // A copy of the log in memory.
    static ImpressionLog CurrentLog();
    // Back to an empty log in memory (tests, an engine restarting in-process).
    static void Reset();

    static std::recursive_mutex& DataFileLock();

private:
    static void UpdateEvents(bool reloadFromFile);
};

}  // namespace Game::Analytics
