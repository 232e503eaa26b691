/*
 * Holds the catalogue of ball skins and the player's progress in it: the active ball, those
 * opened, those skipped and the next one given as a reward. LoadBallsData builds the catalogue and
 * reads the saved state, and has to run before the queries mean anything. Opened and skipped balls
 * live as comma-separated id strings, in memory as in the save, and are parsed again at each
 * query. Opening a ball appends its id, makes it active, renews the reward pick if that was the
 * one, then flushes and tells listeners.
 */
#include "game/economy/BallsData.h"

#include "game/core/DataEvents.h"
#include "game/core/SaveModule.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <algorithm>
#include <charconv>

namespace Game::Skins {

namespace {

constexpr std::string_view kChannel = "Skins";

using Core::Save::SaveModule;

}  // namespace

// Ids have gaps: 22 to 24 and 51 to 999 are no skins. Saved numbers are tested here before a cast
// to BallTypes, so a new id outside these ranges has to be added here too.
bool IsDefinedBallType(std::int64_t value)
{
    return (value >= 0 && value <= 21) || (value >= 25 && value <= 50) || value == 1000;
}

// Lenient on purpose of use: a bad item is dropped and the rest still counts. "0,,7x,12" gives 0
// and 12, since the empty item is passed over and "7x" is not a number to its end. Numbers too
// large for 64 bits are dropped as well. Duplicates and unknown ids stay in; GetOpenedBalls
// filters those.
std::vector<std::int64_t> ParseCommaList(std::string_view text)
{
    std::vector<std::int64_t> values;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::int64_t value = 0;
        const char* end = item.data() + item.size();
        if (!item.empty()) {
            const auto result = std::from_chars(item.data(), end, value);
            if (result.ec == std::errc() && result.ptr == end) {
                values.push_back(value);
            }
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return values;
}

// The order is part of the behaviour: GetNextUnopendBall offers the first free entry, and the
// level shop steps through the list in this order. It gives 23 named balls, then ids 29 to 50,
// then the coin, 46 in total. BALL_STANDARD is not among them, so lookups in the catalogue do not
// find it.
std::vector<BallData> BallsDataBuilder::BuildData()
{
    using B = BallTypes;
    std::vector<BallTypes> order = {
        B::BALL_DONUT,   B::BALL_HEART,      B::BALL_CHRISMAS13, B::BALL_CHRISMAS14, B::BALL_ARBUZ,
        B::BALL_CANDY,   B::BALL_CHRISTMAS,  B::BALL_DANDELION,  B::BALL_HEARTS,     B::BALL_TORVIN,
        B::BALL_RAINBOW, B::BALL_TASTY,      B::BALL_CHRISMAS12, B::BALL_CHRISMAS15, B::BALL_BASKETBALL,
        B::BALL_TENNIS,  B::BALL_STRAWBERRY, B::BALL_DISCO,      B::BALL_GRIBLE,     B::BALL_BLUEBERRY,
        B::BALL_BEAR,    B::BALL_FLOWER,     B::BALL_TOMATO};
    for (std::uint32_t v = 29; v <= 50; ++v) {
        order.push_back(static_cast<BallTypes>(v));
    }
    order.push_back(B::BALL_COIN);
    std::vector<BallData> list;
    list.reserve(order.size());
    for (BallTypes type : order) {
        list.push_back({type, BallData::UnlockType::UNLOCK_CHEST});
    }
    return list;
}

BallsData::BallsData()
    : m_lastOpenedBallTime(std::string(kOpenBallTime), Core::DateTime::FromCalendar(2000, 1, 1))
{
}

void BallsData::LoadBallsData()
{
    m_ballsData = BallsDataBuilder::BuildData();
    // These starting values go in before the reads below, with the flag false where real changes
    // pass true.
    SaveModule::SaveInt(kActiveBall, 0, false);
    SaveModule::SaveString(kOpenedBalls, "0", false);
    SaveModule::SaveString(kSkippedBalls, "", false);
    SaveModule::SaveInt(kNextOpenByRewardBall, 0, false);
    SaveModule::SaveInt(kLevelShopSkinShowed, 0, false);

    const int active = SaveModule::GetInt(kActiveBall);
    if (IsDefinedBallType(active)) {
        SetActiveBall(static_cast<BallTypes>(active));
    } else {
        eng::LogWarning(kChannel,
                        eng::Str("The stored active ball ", active, " is no skin; the plain ball is used"));
        // SetActiveBall also writes the value, so an unknown id in the save is replaced and the
        // warning does not come back at the next start.
        SetActiveBall(BallTypes::BALL_STANDARD);
    }
    m_openedBalls = SaveModule::GetString(kOpenedBalls);
    m_skippedBalls = SaveModule::GetString(kSkippedBalls);
    m_skinLevelShopShowed = SaveModule::GetInt(kLevelShopSkinShowed);
    // The next rewarded skin is chosen when it is first asked for (0 means
    // none chosen yet), so that starting the game leaves the shared random
    // stream to the level.
    m_nextOpenByRewardBall = SaveModule::GetInt(kNextOpenByRewardBall);
}

// Neither flushes nor notifies; a caller that needs either does it afterwards, as OpenBall does.
void BallsData::SetActiveBall(BallTypes ball)
{
    m_activeBall = ball;
    SaveModule::SaveInt(kActiveBall, static_cast<int>(ball), true);
}

// Keeps the order of opening while dropping unknown ids and repeats: "0,7,7,23" gives 0 and 7.
std::vector<BallTypes> BallsData::GetOpenedBalls() const
{
    std::vector<BallTypes> opened;
    for (std::int64_t value : ParseCommaList(m_openedBalls)) {
        if (!IsDefinedBallType(value)) {
            continue;
        }
        const auto type = static_cast<BallTypes>(value);
        if (std::find(opened.begin(), opened.end(), type) == opened.end()) {
            opened.push_back(type);
        }
    }
    return opened;
}

bool BallsData::IsBallOpened(BallTypes ballType) const
{
    return ContainsBall(m_openedBalls, static_cast<std::int64_t>(ballType));
}

bool BallsData::ContainsBall(std::string_view ballsData, std::int64_t ballType)
{
    const auto values = ParseCommaList(ballsData);
    return std::find(values.begin(), values.end(), ballType) != values.end();
}

// The pointer leads into m_ballsData, so it holds until LoadBallsData fills that list again. Null
// means the id is not in the catalogue.
const BallData* BallsData::TryFindBall(std::int64_t ballId) const
{
    for (const BallData& ball : m_ballsData) {
        if (static_cast<std::int64_t>(ball.ballType) == ballId) {
            return &ball;
        }
    }
    return nullptr;
}

// The pick is sticky: once drawn it is remembered and saved, so repeated calls and restarts give
// the same ball until OpenBall opens it. Though const, a first call therefore draws a random
// number and writes to the save. The result is a ball id, with 0 when no catalogue ball is left to
// open.
int BallsData::GetNextOpenByReward() const
{
    if (m_nextOpenByRewardBall != 0) {
        return m_nextOpenByRewardBall;
    }
    const auto opened = ParseCommaList(m_openedBalls);
    std::vector<const BallData*> candidates;
    for (const BallData& ball : m_ballsData) {
        if (std::find(opened.begin(), opened.end(), static_cast<std::int64_t>(ball.ballType)) ==
            opened.end()) {
            candidates.push_back(&ball);
        }
    }
    if (candidates.empty()) {
        SaveModule::SaveInt(kNextOpenByRewardBall, 0, true);
        return 0;
    }
    const BallData* pick =
        candidates[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
    m_nextOpenByRewardBall = static_cast<int>(pick->ballType);
    SaveModule::SaveInt(kNextOpenByRewardBall, m_nextOpenByRewardBall, true);
    return m_nextOpenByRewardBall;
}

// Takes the first entry in catalogue order that is neither opened nor skipped. Null means none is
// left, even if skipped balls are still closed.
const BallData* BallsData::GetNextUnopendBall() const
{
    const auto opened = ParseCommaList(m_openedBalls);
    const auto skipped = ParseCommaList(m_skippedBalls);
    for (const BallData& ball : m_ballsData) {
        const auto value = static_cast<std::int64_t>(ball.ballType);
        if (std::find(opened.begin(), opened.end(), value) == opened.end() &&
            std::find(skipped.begin(), skipped.end(), value) == skipped.end()) {
            return &ball;
        }
    }
    return nullptr;
}

// Skipped balls take part here, and the draw is not remembered, so two calls may give different
// balls.
const BallData* BallsData::TryGetRandomUnopenedBall() const
{
    const auto opened = ParseCommaList(m_openedBalls);
    std::vector<const BallData*> candidates;
    for (const BallData& ball : m_ballsData) {
        if (std::find(opened.begin(), opened.end(), static_cast<std::int64_t>(ball.ballType)) ==
            opened.end()) {
            candidates.push_back(&ball);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return candidates[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

void BallsData::SkipUnopenedBall()
{
    if (const BallData* next = GetNextUnopendBall()) {
        // If the list was empty this leaves a comma in front, which ParseCommaList passes over as
        // an empty item.
        m_skippedBalls += "," + std::to_string(static_cast<std::uint32_t>(next->ballType));
        SaveModule::SaveString(kSkippedBalls, m_skippedBalls, true);
    }
}

// A ball that is already open changes nothing: it does not become active, and no event goes out.
void BallsData::OpenBall(BallTypes ballType)
{
    const auto opened = GetOpenedBalls();
    if (std::find(opened.begin(), opened.end(), ballType) != opened.end()) {
        return;
    }
    m_openedBalls += "," + std::to_string(static_cast<std::uint32_t>(ballType));
    SaveModule::SaveString(kOpenedBalls, m_openedBalls, true);
    SetActiveBall(ballType);
    if (static_cast<int>(ballType) == m_nextOpenByRewardBall) {
        // The old pick has to be cleared first, or GetNextOpenByReward would return it unchanged.
        // The ball is already in m_openedBalls by now, so the new draw cannot choose it again.
        m_nextOpenByRewardBall = 0;
        GetNextOpenByReward();
    }
    // Flushed before the event, so listeners react to a state that has been handed to storage.
    SaveModule::ForceFlushChanges();
    Events::DataEvents::DataEvents::SendBallsDataChangedEvent();
}

void BallsData::OpenBallByReward(BallTypes ballType)
{
    // Set before OpenBall so that listeners to its event find the new time. It moves even when the
    // ball turns out to be open already.
    SetLastOpenedBallTime(Core::DateTime::UtcNow());
    OpenBall(ballType);
}

// The index is stored as the ball's id, not as a position in m_ballsData.
void BallsData::SelectBall(int index)
{
    m_activeBall = static_cast<BallTypes>(index);
    SaveModule::SaveInt(kActiveBall, index, true);
    SaveModule::ForceFlushChanges();
    Events::DataEvents::DataEvents::SendBallsDataChangedEvent();
}

// Each call shows the next unopened ball in turn and saves the advanced counter, so asking twice
// moves two steps. Opening a ball shortens the list and can shift the turn.
const BallData* BallsData::GetUnlockeByLevelShop()
{
    const auto opened = ParseCommaList(m_openedBalls);
    std::vector<const BallData*> entries;
    for (const BallData& ball : m_ballsData) {
        if (std::find(opened.begin(), opened.end(), static_cast<std::int64_t>(ball.ballType)) ==
            opened.end()) {
            entries.push_back(&ball);
        }
    }
    if (entries.empty()) {
        return nullptr;
    }
    const int before = m_skinLevelShopShowed;
    m_skinLevelShopShowed = before + 1;
    SaveModule::SaveInt(kLevelShopSkinShowed, m_skinLevelShopShowed, true);
    const auto count = static_cast<int>(entries.size());
    // With 4 earlier shows and 3 balls left this is entry 1. Adding count before the second
    // remainder keeps a negative counter in range: -1 gives entry 2.
    return entries[static_cast<std::size_t>(((before % count) + count) % count)];
}

// Uses -1 for "none left", unlike GetNextOpenByReward, which uses 0.
int BallsData::RandomUnopenedBall() const
{
    const BallData* ball = TryGetRandomUnopenedBall();
    return ball != nullptr ? static_cast<int>(ball->ballType) : -1;
}

// Guards the typed overload for callers with a plain number: an id outside the catalogue is logged
// and dropped before the cast.
void BallsData::OpenBall(int ballType)
{
    if (TryFindBall(ballType) == nullptr) {
        eng::LogError(kChannel, eng::Str("Ball ", ballType, " is no catalogue skin; nothing was opened"));
        return;
    }
    OpenBall(static_cast<BallTypes>(ballType));
}

}  // namespace Game::Skins
