/*
 * These tests run the leaderboard's record against a manual clock and an in-memory store. A
 * competition starts on a check, gathers stars while its hours run, waits for its prizes to be
 * applied and then cools down before the next. Opponents and prizes follow from the start date and
 * the competition's number, so a damaged board can be rebuilt from the rest of the save. Several
 * tests write the store directly, which has to happen before Load(), where the record reads it.
 */
#include "EventsTestSupport.h"

#include "game/events/LeaderboardData.h"
#include "game/events/LeaderboardNames.h"

#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/SaveModule.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace Game::Data::Testing {
namespace {

using Core::Save::SaveModule;

// Each chest holds a different amount of coins, and the places have three, two and two chests.
// Duration and cooldown keep their defaults of 8 and 20 hours, on which the times in the tests
// below rest.
LeaderboardConfigData Enabled()
{
    LeaderboardConfigData config;
    config.isEnabled = true;
    config.firstPlaceChests = {{Coins(300)}, {Coins(310)}, {Coins(320)}};
    config.secondPlaceChests = {{Coins(200)}, {Coins(210)}};
    config.thirdPlaceChests = {{Coins(100)}, {Coins(110)}};
    return config;
}

// Straight curves from 0 to 1 and a distribution that keeps the draw.
const LeaderboardSettings& Linear()
{
    // Static, because the function hands out a reference that must outlive the call. There are
    // four curves, one for each opponent; on a straight curve a score is the finish score times
    // the share of the time that has passed.
    static const LeaderboardSettings settings{
        {{{{0, 0}, {1, 1}}}, {{{0, 0}, {1, 1}}}, {{{0, 0}, {1, 1}}}, {{{0, 0}, {1, 1}}}}, {{{0, 0}, {1, 1}}}};
    return settings;
}

Core::DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return Core::DateTime::FromCalendar(year, month, day, hour, minute, second, Core::DateTimeKind::Utc);
}

class LeaderboardDataTest : public EventsTest {
protected:
    // Each call builds a new record from what the store holds, so a second Load() in a test stands
    // for a restart of the game.
    std::unique_ptr<LeaderboardData> Load(
        LeaderboardConfigData config = Enabled(),
        const LeaderboardSettings& settings = LeaderboardSettings::Default())
    {
        auto record = std::make_unique<LeaderboardData>(std::move(config), settings);
        record->LoadData();
        return record;
    }
    // A running competition with a board written as the store holds it.
    void StoreCompetition(const Core::DateTime& start, const std::string& board, int score = 0)
    {
        // Writes the entries directly instead of running a start, so that the test chooses the
        // opponents and the score itself. Call it before Load().
        SaveModule::SaveInt("CompIndex", 0, true);
        SaveModule::SaveInt("UserScore", score, true);
        Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave("CompStart", start);
        SaveModule::SaveInt("CompPresentGiven", 0, true);
        SaveModule::SaveString("CompBoard", board, true);
    }
    // A fixed seed makes the runs repeatable.
    eng::RandomGenerator random{7};
};

TEST_F(LeaderboardDataTest, CompetitionCycle)
{
    PaidRewards paid;
    SetUtc(2026, 3, 5, 14, 37);
    // With the seconds added the clock reads 14:37:12, and the start is cut down to the full hour,
    // 14:00:00. Eight hours from there give the end at 22:00.
    clock.Advance(std::chrono::seconds(12));
    auto board = Load();
    EXPECT_EQ(board->CompetitionStartEndCheck(0, random), CompetitionCheck::Started);
    EXPECT_EQ(board->CompetitionIndex(), 0);
    EXPECT_EQ(board->CompetitionStart(), Utc(2026, 3, 5, 14));
    EXPECT_EQ(board->CompetitionEnd(), Utc(2026, 3, 5, 22));
    EXPECT_FALSE(board->IsPresentGiven());

    struct Step {
        int hour, minute, dayOffset;
        CompetitionCheck expected;
    };
    const Step running[] = {{21, 59, 0, CompetitionCheck::Running},
                            {22, 0, 0, CompetitionCheck::ShowResults},
                            {9, 0, 3, CompetitionCheck::ShowResults}};
    // The end itself no longer belongs to the competition: 21:59 is running, 22:00 shows results.
    // Three days later the results still wait, because no new competition starts before the prizes
    // have been applied.
    for (const Step& step : running) {
        SetUtc(2026, 3, static_cast<unsigned>(5 + step.dayOffset), step.hour, step.minute);
        EXPECT_EQ(board->CompetitionStartEndCheck(0, random), step.expected)
            << step.hour << ":" << step.minute;
    }
    SetUtc(2026, 3, 5, 22, 30);
    // The first call closes the competition and returns true even if the player's place earns
    // nothing; the second finds it closed and returns false.
    EXPECT_TRUE(board->ApplyPrizes(paid.Applier()));
    EXPECT_FALSE(board->ApplyPrizes(paid.Applier()));
    // The player has no stars, and the place depends on the opponents' scores, so the expected
    // number of payments is worked out from the place.
    EXPECT_EQ(paid.payments.size(), board->GetPlayerEntry().currentPlace <= 3 ? 1u : 0u);
    // Cooldown of 20 hours after the end at 22:00.
    SetUtc(2026, 3, 6, 18, 0);
    // The last minute of the cooldown counts as well: 22:00 plus 20 hours is 18:00, which is still
    // idle, and 18:01 starts the next competition. Its start is again cut to the hour, 18:00.
    EXPECT_EQ(board->CompetitionStartEndCheck(0, random), CompetitionCheck::Idle);
    SetUtc(2026, 3, 6, 18, 1);
    EXPECT_EQ(board->CompetitionStartEndCheck(0, random), CompetitionCheck::Started);
    EXPECT_EQ(board->CompetitionIndex(), 1);
    EXPECT_EQ(board->CompetitionStart(), Utc(2026, 3, 6, 18));
    // Below the starting level or switched off, nothing happens.
    LeaderboardConfigData late = Enabled();
    // The competition just started is in the store, yet these records answer Idle and not Running,
    // so the level and the switch are looked at before the state of the competition.
    late.startingLevel = 5;
    EXPECT_EQ(Load(late)->CompetitionStartEndCheck(4, random), CompetitionCheck::Idle);
    EXPECT_EQ(Load(LeaderboardConfigData{})->CompetitionStartEndCheck(50, random), CompetitionCheck::Idle);
}

TEST_F(LeaderboardDataTest, OpponentsAndPrizesFollowFromTheStartAndTheNumber)
{
    // The seed is the date written as one number, times the competition's number plus one:
    // 20260305 * 3 = 60780915. For number 199 the product is 4052061000, which becomes -242906296
    // once 2^32 is taken off.
    EXPECT_EQ(LeaderboardData::Seed(Utc(2026, 3, 5, 14), 2), 20260305 * 3);
    // 20260305 * 200 does not fit 32 bits: it wraps instead of overflowing.
    EXPECT_EQ(LeaderboardData::Seed(Utc(2026, 3, 5, 14), 199),
              static_cast<std::int32_t>(static_cast<std::uint32_t>(20260305u * 200u)));

    // Starts the first competition in an empty store on the given day and returns the stored board
    // with the prizes. The seed varies the generator passed in, to show whether its state has any
    // influence.
    const auto startAt = [this](unsigned day, int seed) {
        eng::SettingsStore::Main().Close();
        eng::SettingsStore::Main().OpenInMemory();
        SetUtc(2026, 3, day, 14, 10);
        eng::RandomGenerator anyState(seed);
        auto board = Load();
        board->CompetitionStartEndCheck(0, anyState);
        return std::make_pair(SaveModule::GetString("CompBoard"), board->Prizes());
    };
    const auto first = startAt(5, 1);
    // Seeds 1 and 99 give the same board and prizes on the same day. For another day only the
    // boards are compared: with 3 * 2 * 2 = 12 possible prize combinations, the prizes could agree
    // by chance.
    EXPECT_EQ(startAt(5, 99), first);
    EXPECT_NE(startAt(6, 1).first, first.first);

    // The first four entries are the opponents, each with a name and a curve of its own, and the
    // player comes last.
    const auto entries = nlohmann::json::parse(first.first)["entries"];
    ASSERT_EQ(entries.size(), 5u);
    std::set<std::string> names;
    std::set<int> curves;
    for (int i = 0; i < 4; ++i) {
        names.insert(entries[i]["name"].get<std::string>());
        curves.insert(entries[i]["progressCurveIndex"].get<int>());
        EXPECT_FALSE(entries[i]["isPlayer"].get<bool>());
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(curves.size(), 4u);
    EXPECT_EQ(entries[4]["name"], "Player");
    EXPECT_TRUE(entries[4]["isPlayer"].get<bool>());
    // The stored form: compact, members in this order.
    EXPECT_EQ(first.first.rfind("{\"entries\":[{\"name\":", 0), 0u);
    // The raw text is searched because the parsed object would not show the order: nlohmann's
    // default object sorts its keys, which would put "finishScore" ahead of "name".
    EXPECT_NE(first.first.find("\"finishScore\":"), std::string::npos);
}

TEST_F(LeaderboardDataTest, OpponentsScoreAlongTheirCurvesWithinTheCompetition)
{
    const std::string stored =
        R"({"entries":[{"name":"Lead","finishScore":40,"progressCurveIndex":0,"isPlayer":false},)"
        R"({"name":"Me","finishScore":0,"progressCurveIndex":0,"isPlayer":true},)"
        R"({"name":"Climber","finishScore":120,"progressCurveIndex":1,"isPlayer":false},)"
        R"({"name":"Slow","finishScore":10,"progressCurveIndex":2,"isPlayer":false},)"
        R"({"name":"Slower","finishScore":5,"progressCurveIndex":3,"isPlayer":false}]})";
    // The saved user name replaces "Me" from the stored board when the rows are built.
    SaveModule::SaveString("UserName", "Renamed", true);
    struct Case {
        int hour;
        int climber;
        int lead;
        int playerPlace;
    };
    // Two of eight hours: a quarter of each finish; after the end the finish
    // scores; a clock set back before the start reads nothing.
    const Case cases[] = {{12, 30, 10, 1}, {20, 120, 40, 3}, {7, 0, 0, 1}};
    // At 12:00 two of eight hours have passed, so Climber has 120 / 4 = 30 and Lead 40 / 4 = 10,
    // both behind the player's 40. At 20:00 the competition is over and the finish scores stand;
    // the player is level with Lead at 40 and comes third, behind both. At 7:00 the opponents have
    // 0.
    for (const Case& c : cases) {
        StoreCompetition(Utc(2026, 6, 1, 10), stored, 40);
        SetUtc(2026, 6, 1, c.hour);
        auto board = Load(Enabled(), Linear());
        const auto entries = board->GetFullBoard();
        const auto find = [&entries](const std::string& name) {
            return std::find_if(entries.begin(), entries.end(),
                                [&](const BoardEntry& e) { return e.name == name; });
        };
        EXPECT_EQ(find("Climber")->currentScore, c.climber) << c.hour;
        EXPECT_EQ(find("Lead")->currentScore, c.lead) << c.hour;
        EXPECT_EQ(board->GetPlayerEntry().currentPlace, c.playerPlace) << c.hour;
        EXPECT_EQ(board->GetPlayerEntry().name, "Renamed");
    }
}

TEST_F(LeaderboardDataTest, StarsCountOnlyWhileTheCompetitionRuns)
{
    SetUtc(2026, 6, 1, 10, 5);
    auto board = Load(Enabled(), Linear());
    ASSERT_EQ(board->CompetitionStartEndCheck(0, random), CompetitionCheck::Started);
    // The first level adds its three stars. With the second argument true nothing is added, and
    // the empty result tells the caller so.
    EXPECT_TRUE(board->CountLevel(3, false).has_value());
    EXPECT_FALSE(board->CountLevel(3, true).has_value());
    EXPECT_EQ(board->UserScore(), 3);
    SetUtc(2026, 6, 1, 18, 0);
    // The competition runs from 10:00 to 18:00, and at the end itself stars no longer count. The
    // stored score stays at 3 as well.
    EXPECT_FALSE(board->CountLevel(3, false).has_value());
    EXPECT_EQ(board->UserScore(), 3);
    EXPECT_EQ(SaveModule::GetInt("UserScore"), 3);
}

TEST_F(LeaderboardDataTest, AnUnreadableStoredBoardIsBuiltAgainTheSame)
{
    SetUtc(2026, 9, 9, 9, 9);
    Load()->CompetitionStartEndCheck(0, random);
    const auto original = nlohmann::json::parse(SaveModule::GetString("CompBoard"));
    // The four forms are text that is no JSON, a board without entries, one with two players, and
    // one whose curve index 900 does not exist.
    const char* tampered[] = {
        "not json",
        R"({"entries":[]})",
        R"({"entries":[{"name":"a","finishScore":1,"progressCurveIndex":0,"isPlayer":true},{"name":"b","finishScore":1,"progressCurveIndex":0,"isPlayer":true},{"name":"c","finishScore":1,"progressCurveIndex":0,"isPlayer":false},{"name":"d","finishScore":1,"progressCurveIndex":0,"isPlayer":false},{"name":"e","finishScore":1,"progressCurveIndex":0,"isPlayer":false}]})",
        R"({"entries":[{"name":"a","finishScore":1,"progressCurveIndex":900,"isPlayer":false},{"name":"b","finishScore":1,"progressCurveIndex":0,"isPlayer":true},{"name":"c","finishScore":1,"progressCurveIndex":0,"isPlayer":false},{"name":"d","finishScore":1,"progressCurveIndex":0,"isPlayer":false},{"name":"e","finishScore":1,"progressCurveIndex":0,"isPlayer":false}]})",
    };
    for (const char* text : tampered) {
        SaveModule::SaveString("CompBoard", text, true);
        // The start and the number are still in the store and give the same seed, so the same
        // names are drawn again. They are compared as sets because the full board may list them in
        // another order.
        auto board = Load();
        std::set<std::string> names;
        for (const BoardEntry& entry : board->GetFullBoard()) {
            names.insert(entry.name);
        }
        std::set<std::string> expected;
        for (const auto& entry : original["entries"]) {
            expected.insert(entry["name"].get<std::string>());
        }
        EXPECT_EQ(names, expected) << text;
    }
}

TEST_F(LeaderboardDataTest, TypedNamesAreCleanedAndStoredAsText)
{
    // No stored value means the name is refused. Otherwise surrounding blanks go, control
    // characters and broken UTF-8 bytes are dropped, and at most 16 characters stay. The DROP
    // TABLE text is cut after 16 characters, the last of which is a blank, so 15 remain.
    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"Rosa", "Rosa"},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"  Lead", "Lead"},
        {"Tab\tand\nnew\x7fline", "Tabandnewline"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
        {"\xC3\xA9l\xC3\xA8ve", "\xC3\xA9l\xC3\xA8ve"},
        {"bad\xFF\xC3", "bad"},
        {"x'); DROP TABLE settings;--", "x'); DROP TABLE"},
        {"say \"hi\" \\", "say \"hi\" \\"},
    };
    SetUtc(2026, 2, 2, 2);
    for (const Case& c : cases) {
        auto board = Load();
        // A refused name must leave the former one in place, both in this record and in one loaded
        // anew from the store.
        const std::string before = board->UserName();
        EXPECT_EQ(board->SetUserName(c.typed), c.stored.has_value());
        EXPECT_EQ(board->UserName(), c.stored.value_or(before));
        EXPECT_EQ(Load()->UserName(), c.stored.value_or(before));
    }
    // The name travels through the stored board unchanged.
    auto board = Load();
    board->CompetitionStartEndCheck(0, random);
    // The last accepted name holds quotes and a backslash, which JSON has to escape, so it shows
    // that writing and reading undo each other. The player is the last entry.
    const auto entries = board->BoardFromJson(SaveModule::GetString("CompBoard"));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->back().name, "say \"hi\" \\");
}

TEST_F(LeaderboardDataTest, SmallPrizeTablesNeitherHangNorIndexOutside)
{
    LeaderboardConfigData config = Enabled();
    config.firstPlaceChests = {{Coins(1)}};
    config.secondPlaceChests.clear();
    // The stored indexes are checked against the chests of this configuration: 0 fits the single
    // first chest, 7 has no second-place chest to point to, and -3 is below the range. Both
    // misfits become -1, no chest.
    SaveModule::SaveString("CompPrizes", R"({"prizeIndexes":[0,7,-3]})", true);
    auto board = Load(config);
    EXPECT_EQ(board->Prizes(), (std::array<int, 3>{0, -1, -1}));
    // A place without chests rolls -1 instead of drawing from an empty range, and one with a
    // single chest can only give 0.
    const auto rolled = board->RollPrizes(random);
    EXPECT_EQ(rolled[0], 0);
    EXPECT_EQ(rolled[1], -1);
    EXPECT_TRUE(rolled[2] == 0 || rolled[2] == 1);
    EXPECT_TRUE(board->PrizesForPlace(2).empty());
    EXPECT_TRUE(board->PrizesForPlace(4).empty());
    // Text that cannot be parsed leaves all three places without a chest.
    SaveModule::SaveString("CompPrizes", "{broken", true);
    EXPECT_EQ(Load(config)->Prizes(), (std::array<int, 3>{-1, -1, -1}));

    // A duration of zero hours is not taken over: the default of 8 stays and the leaderboard reads
    // as switched off, although the text enables it.
    const auto read =
        LeaderboardConfigData::Read(nlohmann::json::parse(R"({"isEnabled":true,"durationHours":0})"));
    EXPECT_FALSE(read.isEnabled);
    EXPECT_EQ(read.durationHours, 8);
}

TEST(LeaderboardNamesTest, DistinctAlphabeticalNicknames)
{
    const auto& names = LeaderboardNames::Names();
    std::set<std::string> lower;
    for (std::string_view name : names) {
        EXPECT_GE(name.size(), 4u);
        EXPECT_LE(name.size(), 14u);
        // The cast is needed because std::isalnum is undefined for a negative char, which a byte
        // above 127 can be.
        EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
        std::string l(name);
        std::transform(l.begin(), l.end(), l.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        lower.insert(l);
    }
    // The set holds lower-case forms, so two names that differ only in case would make it smaller
    // than the list.
    EXPECT_EQ(lower.size(), names.size());
    // A set iterates in order, so comparing position by position shows that the list itself is
    // alphabetical regardless of case.
    std::vector<std::string> sorted(lower.begin(), lower.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string l(names[i]);
        std::transform(l.begin(), l.end(), l.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(l, sorted[i]);
    }
}

}  // namespace
}  // namespace Game::Data::Testing
