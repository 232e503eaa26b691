#pragma once

#include "game/core/SavedRecord.h"

#include "eng/core/Signal.h"

#include <cstdint>

namespace Game::Merge {

// The bubble plant on offer: when it appeared ("RewardedPlantOffered", UTC
// seconds; 1 January 2000 at first) and its cell ("RewardedPlantIndex", -1
// for none). A bubble stays for the configured minutes; after it ends
// (expired, claimed or cleared) the next may come only after the timeout.
// Times come from the engine's wall clock. Main thread only.
class RewardedPlantData : public Data::SavedRecord {
public:
    double GetSecondsRemaining() const;
    // The bubble's cell while one is on offer, else -1.
    int PresentCell() const;
    bool IsRewardedPlantPresent() const { return PresentCell() >= 0; }
    // A bubble appears now on the cell.
    void SpawnRewardedPlant(int cell);
    // The offer ends now (the player got the next plant another way).
    void ClearRewardedPlant();
    // The claimed offer ends now; the cell it stood on is returned (-1 for none).
    int ClaimRewardedPlant();
    // From the configured level on (level + 1), once the timeout after the last bubble ran out.
    bool CanOfferRewardedPlant(int userLevel) const;

    // Raised when the offer is cleared from outside the bubble.
    eng::Signal<>& OnRewardedPlantCleared() { return m_cleared; }

    // The configured minutes, never negative.
    static double DurationSeconds();
    static double TimeoutSeconds();

private:
    static std::int64_t Now();
    std::int64_t OfferedAt() const;
    void SetOffer(std::int64_t at, int cell);

    eng::Signal<> m_cleared;
};

}  // namespace Game::Merge
