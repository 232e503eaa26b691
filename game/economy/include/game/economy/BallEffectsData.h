#pragma once

#include "game/core/DateTime.h"
#include "game/core/FeatureRecords.h"
#include "game/core/PlayerPrefsBoolValue.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsFloatValue.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"
#include "game/economy/RewardSinks.h"

#include "eng/core/Signal.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Skins {

// The timed ball effects; the value is the effect id.
enum class BallEffectTypes : std::uint32_t {
    EFF_FIRE = 0,
    EFF_LIGHTNING = 1,
    TRAIL_RAINBOW = 2,
    TRAIL_COLORED = 3,
};

inline constexpr std::array<std::string_view, 4> kBallEffectNames = {"EFF_FIRE", "EFF_LIGHTNING",
                                                                     "TRAIL_RAINBOW", "TRAIL_COLORED"};

// The configuration section "ballEffectConfig": the minutes an effect prize
// gives when it names none. A missing section keeps the default; a
// malformed one is logged and keeps it too.
struct BallEffectsConfig {
    int durationMinutes = 30;
    static BallEffectsConfig From(const Config::LumenoConfig& config);
};

// The saved timer of one effect. Its minutes run only while it is neither
// paused nor expired; a pause moves both ends of the run by its length.
// Keys end with the effect's name: "BallEffectStart_", "BallEffectEnd_",
// "BallEffectIsPaused_", "BallEffectPauseTime_", "BallEffectPauseStart_".
class BallEffectSaveData {
public:
    BallEffectSaveData(int id, std::string_view name);

    int Id() const { return m_id; }
    bool IsPaused() const { return m_isPaused.GetValue(); }
    Core::DateTime ExpirationTime() const;
    Core::DateTime StartAdaptiveTime() const;
    bool IsExpired() const;
    void TogglePause(bool paused);
    void AddTime(int minutes);

    // Ends the run now minus a day, unpaused.
    void End();

private:
    double PauseSeconds() const;

    int m_id;
    Core::Save::PlayerPrefsDatetimeValue m_startTime;
    Core::Save::PlayerPrefsDatetimeValue m_finishTime;
    Core::Save::PlayerPrefsBoolValue m_isPaused;
    Core::Save::PlayerPrefsFloatValue m_pausedTime;
    Core::Save::PlayerPrefsDatetimeValue m_pauseStartTime;
};

// The player's ball effects: one timer per effect and the selected one
// ("ActiveBallEffectId", -1 none). Selecting another effect pauses the one
// selected before, so every effect neither selected nor expired keeps its
// minutes. Main thread only.
class BallEffectsData final : public Data::SavedRecord,
                              public Data::IBallEffectsRecord,
                              public Offers::IBallEffectRewards {
public:
    void LoadData() override;

    BallEffectSaveData* GetEffect(int id) const;
    // The selected effect; an expired one is unselected (without an event) and gives null.
    BallEffectSaveData* GetActiveEffect();
    int ActiveEffectId() const { return m_activeEffectId ? m_activeEffectId->GetValue() : -1; }
    // Selects the first effect not expired and returns its id; -1 when none.
    int TryGetNextEffect();
    // Toggles the pause of the selected effect, or pauses it and selects id.
    void SwitchEffect(int id);
    // Adds minutes to the effect and selects it. An id that is no effect, or
    // negative minutes, is logged and ignored.
    void AddEffect(int id, int minutes) override;
    void RemoveAllEffect();
    static int GetRandomEffect();

    const std::vector<std::unique_ptr<BallEffectSaveData>>& Effects() const { return m_effectSaves; }

    // The selected effect's name while it runs (selected, not paused, not
    // expired); empty otherwise.
    std::string ActiveEffectTemplate() const override;
    int RandomEffect() const override { return GetRandomEffect(); }

    // Raised when the selected effect or its state changes.
    eng::Signal<> OnEffectChange;

    static constexpr std::string_view kActiveBallEffectId = "ActiveBallEffectId";

private:
    // OnEffectChange, and the balls' signal of the same.
    void NotifyChange();

    std::unique_ptr<Core::Save::PlayerPrefsIntValue> m_activeEffectId;
    std::vector<std::unique_ptr<BallEffectSaveData>> m_effectSaves;
};

}  // namespace Game::Skins
