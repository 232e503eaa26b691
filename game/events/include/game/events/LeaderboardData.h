#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/DateTime.h"
#include "game/core/PlayerPrefsBoolValue.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SavedRecord.h"

#include "eng/core/Random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game::Data {

// A curve through keyframes, straight between them and flat outside them
// (so a clock set back before the start reads the first key).
struct LeaderboardCurve {
    std::vector<std::pair<float, float>> keys;
    float Evaluate(float t) const;
};

// The authored shapes of the competition: how far each opponent has come at
// a share of the competition's time, and how a uniform draw maps to an
// opponent's share of the most stars a competition gives.
struct LeaderboardSettings {
    std::vector<LeaderboardCurve> ProgressCurves;
    LeaderboardCurve FinishScoreDistribution;
    static const LeaderboardSettings& Default();
};

struct BoardEntry {
    std::string name;
    int finishScore = 0;
    int progressCurveIndex = 0;
    bool isPlayer = false;
    int currentScore = 0;
    int currentPlace = 0;
};

// What a cycle check did.
enum class CompetitionCheck {
    Idle,         // below the starting level, switched off, or in the cooldown
    ShowResults,  // a finished competition's results wait to be taken
    Started,      // a new competition began (its intro is due)
    Running,      // a competition runs: completed levels count
};

// The simulated leaderboard: competitions of durationHours from a start
// floored to the UTC hour against four generated opponents whose scores
// follow their curves, the player scoring the stars of the levels completed
// while it runs. The opponents and prizes follow from the start date and the
// competition's number, so the board is rebuilt from the few stored values
// when its stored text is unreadable. Main thread only.
class LeaderboardData : public SavedRecord, public PaysRewards {
public:
    static constexpr int PlayersCount = 5;
    static constexpr std::size_t kMaxNameLength = 16;

    LeaderboardData(LeaderboardConfigData config,
                    const LeaderboardSettings& settings = LeaderboardSettings::Default());

    void LoadData() override;

    const std::string& UserName() const { return m_userName; }
    // Takes a typed name: control characters dropped, blanks trimmed, at most
    // kMaxNameLength characters. False (nothing stored) when nothing is left.
    bool SetUserName(std::string_view typed);
    static std::optional<std::string> CleanName(std::string_view typed);

    int CompetitionIndex() const { return m_competitionIndex; }
    int UserScore() const { return m_userScore; }
    void SetUserScore(int score);
    int UserSavedPlace() const { return m_userSavedPlace; }
    void SetUserSavedPlace(int place);
    Core::DateTime CompetitionStart() const { return m_competitionStart.GetValue(); }
    Core::DateTime CompetitionEnd() const;
    const std::array<int, 3>& Prizes() const { return m_prizes; }
    bool IsPresentGiven() const { return m_isPresentGiven.GetValue(); }
    bool IsCompetitonActive() const;
    const LeaderboardConfigData& Config() const { return m_config; }

    // The cycle check of each level set-up. random is the game's generator,
    // reseeded by a start.
    CompetitionCheck CompetitionStartEndCheck(int userLevel, eng::RandomGenerator& random);
    static Core::DateTime FloorToHours(const Core::DateTime& time);
    static std::int32_t Seed(const Core::DateTime& start, int competitionIndex);
    std::array<int, 3> RollPrizes(eng::RandomGenerator& random) const;
    void StartCompetition(const Core::DateTime& start, eng::RandomGenerator& random);

    // Scores and places now; the board stored in its new order.
    void UpdateCompetition();
    BoardEntry GetPlayerEntry();
    std::vector<BoardEntry> GetFullBoard();

    // A completed level's stars, while the competition runs; the player's
    // place after them, or nothing when the level did not count.
    std::optional<int> CountLevel(int stars, bool bonusLevel);

    // The prize set a final place wins (places 4 and 5 win nothing).
    std::vector<Offers::RewardData> PrizesForPlace(int place) const;
    // Takes a finished competition's results: pays the player's place once.
    bool ApplyPrizes(const RewardApplier& apply);

    // The stored board text (compact JSON, member order fixed).
    static std::string BoardToJson(const std::vector<BoardEntry>& entries);
    // Nothing when the text is not a board of five entries with exactly one
    // player and curve indexes the settings have.
    std::optional<std::vector<BoardEntry>> BoardFromJson(std::string_view text) const;

private:
    void SaveBoard();
    void LoadBoard();
    void StorePrizes();

    LeaderboardConfigData m_config;
    const LeaderboardSettings& m_settings;
    std::string m_userName = "Player";
    int m_competitionIndex = -1;
    int m_userScore = 0;
    int m_userSavedPlace = -1;
    Core::Save::PlayerPrefsDatetimeValue m_competitionStart;
    std::array<int, 3> m_prizes{-1, -1, -1};
    Core::Save::PlayerPrefsBoolValue m_isPresentGiven{"CompPresentGiven", true};
    std::vector<BoardEntry> m_board;
};

}  // namespace Game::Data
