#pragma once

namespace Core::Debug {

// The process-wide debug switches. All start off, live in memory only (a
// restart switches them off again) and raise no notification: each reader
// looks at the value when it acts. The debug panels and the headless level
// tools flip them; the code that honours each one lives with the screen or
// mechanism it changes:
//   IsAltCameraAngle             the level camera's second angle and offset
//   IsAllDailyChallengeDaysOpen  the calendar shows the days after today playable
//   IsDisableAds                 rewarded buttons pay at once, interstitials are left out
//   IsDisableOffers              nothing is queued at level start, the rate-app screen stays shut
// Main thread only.
struct DebugVariables {
    static inline bool IsAltCameraAngle = false;
    static inline bool IsAllDailyChallengeDaysOpen = false;
    static inline bool IsDisableAds = false;
    static inline bool IsDisableOffers = false;

    // Every switch off, as at process start.
    static void Reset()
    {
        IsAltCameraAngle = false;
        IsAllDailyChallengeDaysOpen = false;
        IsDisableAds = false;
        IsDisableOffers = false;
    }
};

}  // namespace Core::Debug
