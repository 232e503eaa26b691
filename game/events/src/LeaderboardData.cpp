/*
 * Runs a timed score competition between the player and generated opponents, with the state kept
 * in the save. CompetitionStartEndCheck drives the cycle: it opens a competition once the last one
 * is settled and its cooldown is over, rolls the prizes and builds the board. Opponents are drawn
 * from a generator seeded by start date and competition number, so a lost board can be built
 * again. Their scores are not saved but worked out from the elapsed time at each refresh, which
 * loads, scores, sorts and stores the board. ApplyPrizes settles an ended competition, and until
 * then no new one can begin.
 */
#include "game/events/LeaderboardData.h"

#include "game/events/EventDates.h"
#include "game/events/LeaderboardNames.h"

#include "game/core/SaveModule.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Data {

using Core::DateTime;
using Core::Save::SaveModule;

namespace {

constexpr std::string_view kChannel = "events";
constexpr std::int64_t kHourTicks = 3600LL * DateTime::kTicksPerSecond;
// Redraws that avoid a repeat give up after this many tries and keep the repeat.
constexpr int kMaxRedraws = 50;

// An exact half goes to the even neighbour: 2.5 is halved to 1.25, rounded to 1 and doubled to 2,
// while 3.5 gives 1.75, then 2, then 4. The clamp comes before the cast because converting a
// double outside the range of int is undefined.
int RoundHalfEven(double value)
{
    double rounded = std::round(value);
    if (std::abs(value - std::trunc(value)) == 0.5) {
        rounded = 2.0 * std::round(value / 2.0);
    }
    return static_cast<int>(std::clamp(rounded, -2.0e9, 2.0e9));
}

}  // namespace

// Linear interpolation between neighbouring keys, held flat outside the first and last. The keys
// must be in ascending order of time, as the scan stops at the first one not below t. With the
// quick start curve, t = 0.5 falls between (0.3, 0.5) and (0.7, 0.8) and gives 0.5 + 0.3 * 0.2 /
// 0.4 = 0.65.
float LeaderboardCurve::Evaluate(float t) const
{
    if (keys.empty()) {
        return 0.0f;
    }
    // Written as a negation so that NaN also ends here, with the first value, instead of falling
    // through to the last.
    if (!(t > keys.front().first)) {
        return keys.front().second;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const auto [t0, v0] = keys[i - 1];
            const auto [t1, v1] = keys[i];
            return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
    }
    return keys.back().second;
}

// Saved boards refer to the progress curves by index, so reordering the list changes how opponents
// of a running competition advance, and shortening it can make a stored board fail to load. The
// last curve turns a uniform draw into a share of the maximum stars: a draw of 0.5 gives 0.4, and
// no opponent aims below 0.15.
const LeaderboardSettings& LeaderboardSettings::Default()
{
    static const LeaderboardSettings settings{
        {
            {{{0.0f, 0.0f}, {1.0f, 1.0f}}},                                              // steady
            {{{0.0f, 0.0f}, {0.3f, 0.5f}, {0.7f, 0.8f}, {1.0f, 1.0f}}},                  // quick start
            {{{0.0f, 0.0f}, {0.4f, 0.15f}, {0.8f, 0.6f}, {1.0f, 1.0f}}},                 // late spurt
            {{{0.0f, 0.0f}, {0.25f, 0.1f}, {0.5f, 0.5f}, {0.75f, 0.9f}, {1.0f, 1.0f}}},  // middle push
            {{{0.0f, 0.0f}, {0.1f, 0.3f}, {0.6f, 0.45f}, {1.0f, 1.0f}}},  // burst, pause, finish
            {{{0.0f, 0.0f}, {0.5f, 0.3f}, {0.6f, 0.7f}, {1.0f, 1.0f}}},   // jump at half time
        },
        {{{0.0f, 0.15f}, {0.5f, 0.4f}, {0.9f, 0.75f}, {1.0f, 1.0f}}},
    };
    return settings;
}

LeaderboardData::LeaderboardData(LeaderboardConfigData config, const LeaderboardSettings& settings)
    : m_config(std::move(config)),
      m_settings(settings),
      m_competitionStart("CompStart", DateTime::FromCalendar(2000, 1, 1))
{
}

// Restores the player's name, score, place and prizes, but not the board, which is read at each
// refresh. An index of -1 means that no competition has been started yet.
void LeaderboardData::LoadData()
{
    if (SaveModule::HasKey("UserName")) {
        // A stored name passes the same cleaning as a typed one.
        m_userName = CleanName(SaveModule::GetString("UserName")).value_or("Player");
    }
    m_competitionIndex = SaveModule::HasKey("CompIndex") ? SaveModule::GetInt("CompIndex") : -1;
    m_userScore = SaveModule::HasKey("UserScore") ? SaveModule::GetInt("UserScore") : 0;
    m_userSavedPlace = SaveModule::HasKey("CompPlace") ? SaveModule::GetInt("CompPlace") : -1;
    m_prizes = {-1, -1, -1};
    if (SaveModule::HasKey("CompPrizes")) {
        // With exceptions switched off, bad text yields a discarded value, which fails the
        // is_object test and leaves all three prizes at -1.
        const nlohmann::json stored =
            nlohmann::json::parse(SaveModule::GetString("CompPrizes"), nullptr, false);
        const nlohmann::json* list =
            stored.is_object() && stored.contains("prizeIndexes") ? &stored["prizeIndexes"] : nullptr;
        if (list != nullptr && list->is_array() && list->size() == 3 &&
            std::all_of(list->begin(), list->end(),
                        [](const nlohmann::json& v) { return v.is_number_integer(); })) {
            for (std::size_t i = 0; i < 3; ++i) {
                const auto value = (*list)[i].get<std::int64_t>();
                const auto count =
                    static_cast<std::int64_t>(m_config.PlaceChests(static_cast<int>(i) + 1).size());
                // The sets come from the current config, so an index saved under a longer list may
                // no longer exist. Such an index becomes -1, no prize.
                m_prizes[i] = value >= 0 && value < count ? static_cast<int>(value) : -1;
            }
        } else {
            eng::LogWarning(kChannel, "stored CompPrizes is not three prize indexes; none kept");
        }
    }
}

// Decodes UTF-8 by hand and keeps only printable, well-formed characters, without leading or
// trailing spaces. The limit counts characters, not bytes, and a dropped character does not use it
// up. Returns nullopt when nothing is left.
std::optional<std::string> LeaderboardData::CleanName(std::string_view typed)
{
    std::string clean;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < typed.size() && characters < kMaxNameLength;) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // The length test comes first, so that a sequence cut off at the end of the text is never
        // read past its end.
        bool valid = length != 0 && i + length <= typed.size();
        std::uint32_t codePoint = length == 1   ? lead
                                  : length == 2 ? (lead & 0x1Fu)
                                  : length == 3 ? (lead & 0x0Fu)
                                                : (lead & 0x07u);
        // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0x03 << 6 |
        // 0x29 = 0xE9.
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(typed[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Only one byte is skipped, so a valid character right after a broken one is still found.
        if (!valid) {
            ++i;
            continue;
        }
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) ||
                             codePoint == 0x2028 || codePoint == 0x2029 ||
                             (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF;
        // Rejects code points written with more bytes than they need, such as C0 80 for zero.
        const bool overlong = (length == 2 && codePoint < 0x80) || (length == 3 && codePoint < 0x800) ||
                              (length == 4 && codePoint < 0x10000);
        if (!control && !overlong && !(clean.empty() && codePoint == ' ')) {
            clean.append(typed.substr(i, length));
            ++characters;
        }
        i += length;
    }
    // Runs after the length cut, which may itself have left a space at the end.
    while (!clean.empty() && clean.back() == ' ') {
        clean.pop_back();
    }
    if (clean.empty()) {
        return std::nullopt;
    }
    return clean;
}

// A rejected name returns false and leaves both the current name and the save as they were.
bool LeaderboardData::SetUserName(std::string_view typed)
{
    std::optional<std::string> clean = CleanName(typed);
    if (!clean) {
        return false;
    }
    m_userName = std::move(*clean);
    SaveModule::SaveString("UserName", m_userName, true);
    return true;
}

void LeaderboardData::SetUserScore(int score)
{
    m_userScore = score;
    SaveModule::SaveInt("UserScore", score, true);
}

void LeaderboardData::SetUserSavedPlace(int place)
{
    m_userSavedPlace = place;
    SaveModule::SaveInt("CompPlace", place, true);
}

DateTime LeaderboardData::CompetitionEnd() const
{
    return DateTime(m_competitionStart.GetValue().Ticks() + m_config.durationHours * kHourTicks,
                    Core::DateTimeKind::Utc);
}

// The comparison is strict: at the exact end time the competition is already over.
bool LeaderboardData::IsCompetitonActive() const
{
    return m_competitionIndex >= 0 && CompetitionEnd() > DateTime::UtcNow();
}

DateTime LeaderboardData::FloorToHours(const DateTime& time)
{
    return DateTime(time.Ticks() - time.Ticks() % kHourTicks, time.Kind());
}

// Joins the date into digits and multiplies by the competition number counted from one: year 2030,
// month 4, day 9 gives 20300409, and index 1 doubles it to 40600818. Unsigned arithmetic lets
// large products wrap, where signed overflow would be undefined. The hour plays no part, so two
// starts on one day differ only through the index.
std::int32_t LeaderboardData::Seed(const DateTime& start, int competitionIndex)
{
    const auto date = EventDates::DateOf(start);
    const auto digits = static_cast<std::uint32_t>(
        static_cast<int>(date.year()) * 10000 + static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
        static_cast<int>(static_cast<unsigned>(date.day())));
    return static_cast<std::int32_t>(digits * static_cast<std::uint32_t>(competitionIndex + 1));
}

// Draws one prize set for each of the first three places, trying not to repeat the set in
// m_prizes. The caller must therefore not reset m_prizes beforehand. A place without sets stays at
// -1, and one with a single set repeats it once the redraws run out.
std::array<int, 3> LeaderboardData::RollPrizes(eng::RandomGenerator& random) const
{
    std::array<int, 3> prizes{-1, -1, -1};
    for (int place = 1; place <= 3; ++place) {
        const auto count = static_cast<int>(m_config.PlaceChests(place).size());
        if (count == 0) {
            continue;
        }
        const int previous = m_prizes[static_cast<std::size_t>(place - 1)];
        int index = random.Range(0, count);
        for (int tries = 1; index == previous && tries < kMaxRedraws; ++tries) {
            index = random.Range(0, count);
        }
        prizes[static_cast<std::size_t>(place - 1)] = index;
    }
    return prizes;
}

void LeaderboardData::StartCompetition(const DateTime& start, eng::RandomGenerator& random)
{
    // Seeding again here makes the opponents independent of how many draws RollPrizes used, so
    // LoadBoard gets the same ones without rolling prizes. The order of draws below (name, curve,
    // finish score) matters for the same reason.
    random.InitState(Seed(start, m_competitionIndex));
    const auto curves = static_cast<int>(m_settings.ProgressCurves.size());
    std::vector<BoardEntry> entries;
    for (int i = 0; i < PlayersCount - 1; ++i) {
        const auto taken = [&entries](auto&& test) {
            return std::any_of(entries.begin(), entries.end(), test);
        };
        std::string_view name = LeaderboardNames::GetRandomName(random);
        for (int tries = 1; tries < kMaxRedraws && taken([&](const BoardEntry& e) { return e.name == name; });
             ++tries) {
            name = LeaderboardNames::GetRandomName(random);
        }
        int curve = random.Range(0, curves);
        // Once every curve is taken, no draw can pass the test; the limit ends the loop and the
        // repeat is accepted.
        for (int tries = 1;
             tries < kMaxRedraws && taken([&](const BoardEntry& e) { return e.progressCurveIndex == curve; });
             ++tries) {
            curve = random.Range(0, curves);
        }
        const float u = random.value();
        BoardEntry entry;
        entry.name = std::string(name);
        // With a maximum of 60 stars, a draw of 0.5 gives 0.4 * 60 = 24 as the final score.
        entry.finishScore =
            RoundHalfEven(static_cast<double>(m_settings.FinishScoreDistribution.Evaluate(u)) *
                          static_cast<double>(m_config.maxStarsPerCompetition));
        entry.progressCurveIndex = curve;
        entries.push_back(std::move(entry));
    }
    // The player goes in last, which puts them behind opponents with an equal score until a
    // refresh moves them up.
    BoardEntry player;
    player.name = m_userName;
    player.isPlayer = true;
    entries.push_back(std::move(player));
    m_board = std::move(entries);
    SaveBoard();
}

// Moves the competition cycle on by at most one step and reports where it stands. A disabled event
// or too low a level gives Idle even while a competition is running.
CompetitionCheck LeaderboardData::CompetitionStartEndCheck(int userLevel, eng::RandomGenerator& random)
{
    if (!m_config.isEnabled || userLevel < m_config.startingLevel) {
        return CompetitionCheck::Idle;
    }
    if (!IsCompetitonActive()) {
        // Results are reported on each call until ApplyPrizes marks the present as given. Starting
        // earlier would overwrite the score and prizes that the reward depends on.
        if (!IsPresentGiven()) {
            return CompetitionCheck::ShowResults;
        }
        const DateTime now = DateTime::UtcNow();
        // Must be worked out before the new start is stored, since CompetitionEnd reads that
        // value. With a duration of 48 hours and a cooldown of 24, the next start is possible just
        // after 72 hours.
        const DateTime nextStart(CompetitionEnd().Ticks() + m_config.cooldownHours * kHourTicks,
                                 Core::DateTimeKind::Utc);
        if (!(now > nextStart)) {
            return CompetitionCheck::Idle;
        }
        // Rounding down means a competition opened at 14:37 counts from 14:00 and has 37 minutes
        // behind it already.
        const DateTime start = FloorToHours(DateTime(now.Ticks(), Core::DateTimeKind::Utc));
        m_competitionStart.SetValue(start);
        m_competitionIndex += 1;
        SaveModule::SaveInt("CompIndex", m_competitionIndex, true);
        SetUserScore(0);
        SetUserSavedPlace(-1);
        m_isPresentGiven.SetValue(false);
        // The index has been raised by now, so this seed matches the one StartCompetition
        // computes.
        random.InitState(Seed(start, m_competitionIndex));
        m_prizes = RollPrizes(random);
        StorePrizes();
        for (const char* kind : {"Ball", "Pin", "Effect"}) {
            for (int i = 0; i < 3; ++i) {
                SaveModule::SaveInt(std::string("Tooltip_") + kind + "_" + std::to_string(i), -1, true);
            }
        }
        StartCompetition(start, random);
        return CompetitionCheck::Started;
    }
    return CompetitionCheck::Running;
}

// Writes the form that LoadData expects, for example {"prizeIndexes":[2,0,-1]}, where -1 stands
// for no prize.
void LeaderboardData::StorePrizes()
{
    nlohmann::ordered_json json;
    json["prizeIndexes"] = {m_prizes[0], m_prizes[1], m_prizes[2]};
    SaveModule::SaveString("CompPrizes", json.dump(), true);
}

// Current scores and places are left out because UpdateCompetition recomputes them. The order of
// entries is kept and matters, as it decides ties at the next sort.
std::string LeaderboardData::BoardToJson(const std::vector<BoardEntry>& entries)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const BoardEntry& entry : entries) {
        nlohmann::ordered_json item;
        item["name"] = entry.name;
        item["finishScore"] = entry.finishScore;
        item["progressCurveIndex"] = entry.progressCurveIndex;
        item["isPlayer"] = entry.isPlayer;
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json board;
    board["entries"] = std::move(list);
    // Replacement characters for any byte that is not UTF-8, never an exception.
    return board.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Accepts a board whole or not at all: the exact number of entries, each field of the right type,
// and exactly one player.
std::optional<std::vector<BoardEntry>> LeaderboardData::BoardFromJson(std::string_view text) const
{
    const nlohmann::json board = nlohmann::json::parse(text, nullptr, false);
    if (!board.is_object() || !board.contains("entries") || !board["entries"].is_array() ||
        board["entries"].size() != static_cast<std::size_t>(PlayersCount)) {
        return std::nullopt;
    }
    std::vector<BoardEntry> entries;
    int players = 0;
    for (const nlohmann::json& item : board["entries"]) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            !item.contains("finishScore") || !item["finishScore"].is_number_integer() ||
            !item.contains("progressCurveIndex") || !item["progressCurveIndex"].is_number_integer() ||
            !item.contains("isPlayer") || !item["isPlayer"].is_boolean()) {
            return std::nullopt;
        }
        BoardEntry entry;
        entry.name = item["name"].get<std::string>();
        const auto finish = item["finishScore"].get<std::int64_t>();
        const auto curve = item["progressCurveIndex"].get<std::int64_t>();
        entry.isPlayer = item["isPlayer"].get<bool>();
        // Checked as 64-bit values before narrowing to int. An opponent's curve must exist because
        // UpdateCompetition indexes with it unchecked; the player's curve is not used there, so
        // its upper bound is waived.
        if (finish < 0 || finish > 2'000'000'000 || curve < 0 ||
            (!entry.isPlayer && curve >= static_cast<std::int64_t>(m_settings.ProgressCurves.size()))) {
            return std::nullopt;
        }
        entry.finishScore = static_cast<int>(finish);
        entry.progressCurveIndex = static_cast<int>(curve);
        players += entry.isPlayer ? 1 : 0;
        entries.push_back(std::move(entry));
    }
    if (players != 1) {
        return std::nullopt;
    }
    return entries;
}

void LeaderboardData::SaveBoard()
{
    SaveModule::SaveString("CompBoard", BoardToJson(m_board), true);
}

void LeaderboardData::LoadBoard()
{
    const std::string text =
        SaveModule::HasKey("CompBoard") ? SaveModule::GetString("CompBoard") : std::string();
    if (std::optional<std::vector<BoardEntry>> board = BoardFromJson(text)) {
        m_board = std::move(*board);
        return;
    }
    if (m_competitionIndex < 0) {
        m_board.clear();
        return;
    }
    // The opponents follow from the start and the number: build them again.
    eng::LogWarning(kChannel,
                    "stored CompBoard is missing or unreadable; the board is built again from its start");
    // A local generator is enough, as StartCompetition seeds it from the stored start and index.
    // The same opponents result only while the curves, the star maximum and the name list are
    // unchanged.
    eng::RandomGenerator random;
    StartCompetition(m_competitionStart.GetValue(), random);
}

// Reloads the board, brings scores and places up to the present and saves it, so even the plain
// getters below write to the save.
void LeaderboardData::UpdateCompetition()
{
    LoadBoard();
    if (m_board.empty()) {
        return;
    }
    const DateTime now = DateTime::UtcNow();
    // Time stops at the end of the competition, which freezes the opponents at their final scores
    // however late the results are opened.
    const DateTime end = std::min(now, CompetitionEnd());
    const double hours = static_cast<double>(end.Ticks() - m_competitionStart.GetValue().Ticks()) /
                         static_cast<double>(kHourTicks);
    // After 12 of 48 hours the share is 0.25; on the steady curve an opponent with a finish score
    // of 40 then shows 10.
    const auto share = static_cast<float>(hours / static_cast<double>(m_config.durationHours));
    for (BoardEntry& entry : m_board) {
        if (entry.isPlayer) {
            entry.currentScore = m_userScore;
            entry.name = m_userName;
            continue;
        }
        const LeaderboardCurve& curve =
            m_settings.ProgressCurves[static_cast<std::size_t>(entry.progressCurveIndex)];
        entry.currentScore = RoundHalfEven(static_cast<double>(curve.Evaluate(share)) * entry.finishScore);
    }
    // Stability keeps tied entries in their previous order, so places do not jump between
    // refreshes. Ties still get separate places below.
    std::stable_sort(m_board.begin(), m_board.end(), [](const BoardEntry& a, const BoardEntry& b) {
        return a.currentScore > b.currentScore;
    });
    for (std::size_t i = 0; i < m_board.size(); ++i) {
        m_board[i].currentPlace = static_cast<int>(i) + 1;
    }
    SaveBoard();
}

// Returns a copy after a refresh. Before the first competition there is no board, and the result
// carries just the name and score, with no place worked out.
BoardEntry LeaderboardData::GetPlayerEntry()
{
    UpdateCompetition();
    for (const BoardEntry& entry : m_board) {
        if (entry.isPlayer) {
            return entry;
        }
    }
    BoardEntry none;
    none.name = m_userName;
    none.isPlayer = true;
    none.currentScore = m_userScore;
    return none;
}

std::vector<BoardEntry> LeaderboardData::GetFullBoard()
{
    UpdateCompetition();
    return m_board;
}

// Adds a finished level's stars, limited to 0 to 3, and returns the player's new place. Returns
// nullopt, with the score unchanged, if the level does not count.
std::optional<int> LeaderboardData::CountLevel(int stars, bool bonusLevel)
{
    // Stars after the end would change results already decided.
    if (bonusLevel || !IsCompetitonActive()) {
        return std::nullopt;
    }
    SetUserScore(m_userScore + std::clamp(stars, 0, 3));
    return GetPlayerEntry().currentPlace;
}

// Gives an empty list for places outside 1 to 3 and for a prize index of -1 or beyond the
// configured sets.
std::vector<Offers::RewardData> LeaderboardData::PrizesForPlace(int place) const
{
    if (place < 1 || place > 3) {
        return {};
    }
    const auto& sets = m_config.PlaceChests(place);
    const int index = m_prizes[static_cast<std::size_t>(place - 1)];
    return index >= 0 && index < static_cast<int>(sets.size()) ? sets[static_cast<std::size_t>(index)]
                                                               : std::vector<Offers::RewardData>{};
}

// Settles an ended competition once. True means it is now settled, even if the place earned
// nothing, and this lets CompetitionStartEndCheck move on to the cooldown.
bool LeaderboardData::ApplyPrizes(const RewardApplier& apply)
{
    if (IsPresentGiven() || m_competitionIndex < 0 || IsCompetitonActive()) {
        return false;
    }
    const std::vector<Offers::RewardData> prizes = PrizesForPlace(GetPlayerEntry().currentPlace);
    // Marked before the callback runs, so a further call, even from inside apply, finds the
    // present given and cannot pay twice.
    m_isPresentGiven.SetValue(true);
    if (!prizes.empty() && apply) {
        apply(prizes, "leaderboard_prize", Analytics::SoftIncomeType::LEADERBOARD);
    }
    return true;
}

}  // namespace Game::Data
