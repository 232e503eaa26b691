// The timed ball effects on a clock the test moves.
#include "game/core/LumenoConfig.h"
#include "game/economy/BallEffectsData.h"

#include "eng/core/Clock.h"
#include "eng/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace Game::Skins;
using eng::SettingsStore;
using std::chrono::minutes;

constexpr std::int64_t kStart = 1941873600;  // 2031-07-15 09:20:00 UTC

// Runs the effects against an in-memory store and a clock that stands still until a test advances
// it, so ends and starts can be compared to the second. The counter changes follows
// OnEffectChange.
class BallEffectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore::Main().OpenInMemory();
        clock.Set(eng::FromUnixSeconds(kStart));
        eng::Clock::SetCurrent(&clock);
        effects.LoadData();
        // Subscribed after LoadData, so changes counts only what the test itself causes.
        m_changes = effects.OnEffectChange.Subscribe([this] { ++changes; });
    }
    void TearDown() override
    {
        effects.OnEffectChange.Unsubscribe(m_changes);
        eng::Clock::SetCurrent(nullptr);
        // Opening the store again leaves nothing behind for the next test.
        SettingsStore::Main().OpenInMemory();
    }

    // Seconds from the test's start to the effect's end.
    std::int64_t EndsAt(int id) const
    {
        // The effect is dereferenced unchecked, so the id must be one that GetEffect knows.
        return effects.GetEffect(id)->ExpirationTime().ToUnixSeconds() - kStart;
    }
    std::int64_t StartsAt(int id) const
    {
        return effects.GetEffect(id)->StartAdaptiveTime().ToUnixSeconds() - kStart;
    }

    eng::ManualClock clock;
    BallEffectsData effects;
    int changes = 0;

private:
    std::uint64_t m_changes = 0;
};

TEST_F(BallEffectsTest, AGrantOnAFreshInstallStartsARunFromNowAndShowsThatEffect)
{
    EXPECT_EQ(effects.ActiveEffectTemplate(), "");
    EXPECT_TRUE(effects.GetEffect(0)->IsExpired());
    effects.AddEffect(0, 30);
    EXPECT_EQ(effects.ActiveEffectId(), 0);
    EXPECT_EQ(StartsAt(0), 0);
    EXPECT_EQ(EndsAt(0), 30 * 60);
    EXPECT_EQ(effects.ActiveEffectTemplate(), "EFF_FIRE");
    EXPECT_EQ(changes, 1);
    auto& store = SettingsStore::Main();
    EXPECT_EQ(store.GetInt("ActiveBallEffectId"), 0);
    // The times are stored as text in Unix seconds, under keys that end in the effect's template
    // name.
    EXPECT_EQ(store.GetString("BallEffectStart_EFF_FIRE"), std::to_string(kStart));
    EXPECT_EQ(store.GetString("BallEffectEnd_EFF_FIRE"), std::to_string(kStart + 1800));
    EXPECT_FALSE(store.HasUnflushedChanges());

    // More minutes for the running effect extend its end and keep its start.
    clock.Advance(minutes(10));
    effects.AddEffect(0, 15);
    EXPECT_EQ(StartsAt(0), 0);
    // The 15 minutes are added to the old end at minute 30, not to the present minute 10, which
    // would give 25.
    EXPECT_EQ(EndsAt(0), 45 * 60);

    // The next start reads the same timers back.
    BallEffectsData again;
    // This second object shares nothing with the first but the store, so matching values prove
    // that the grant and its extension were both written.
    again.LoadData();
    EXPECT_EQ(again.ActiveEffectTemplate(), "EFF_FIRE");
    EXPECT_EQ(again.GetEffect(0)->ExpirationTime().ToUnixSeconds() - kStart, 45 * 60);
}

TEST_F(BallEffectsTest, SelectingTheSelectedEffectPausesAndResumesItWithItsRemainingTime)
{
    effects.AddEffect(2, 60);
    clock.Advance(minutes(20));
    effects.SwitchEffect(2);
    EXPECT_TRUE(effects.GetEffect(2)->IsPaused());
    EXPECT_EQ(effects.ActiveEffectTemplate(), "");
    clock.Advance(minutes(10));
    // A pause moves both ends by its length: the progress stays where it was.
    EXPECT_EQ(EndsAt(2), 70 * 60);
    EXPECT_EQ(StartsAt(2), 10 * 60);
    effects.SwitchEffect(2);
    EXPECT_FALSE(effects.GetEffect(2)->IsPaused());
    EXPECT_EQ(effects.ActiveEffectTemplate(), "TRAIL_RAINBOW");
    // Resumed at minute 30 with 40 left, the run ends at minute 70. The check at 69 finds it alive
    // and the one at 71 finds it over.
    clock.Advance(minutes(39));
    EXPECT_FALSE(effects.GetEffect(2)->IsExpired());
    clock.Advance(minutes(2));
    EXPECT_TRUE(effects.GetEffect(2)->IsExpired());
    EXPECT_EQ(effects.ActiveEffectTemplate(), "");
}

TEST_F(BallEffectsTest, AnotherGrantPausesTheSelectedEffectAndTheFirstWaitingOneTakesOverWhenItEnds)
{
    effects.AddEffect(3, 60);
    clock.Advance(minutes(10));
    // Effect 3 pauses here with 50 minutes left. Effect 1 is paused in the same minute by the next
    // grant, so it keeps its full 20.
    effects.AddEffect(1, 20);
    effects.AddEffect(0, 5);
    EXPECT_EQ(effects.ActiveEffectId(), 0);
    EXPECT_TRUE(effects.GetEffect(3)->IsPaused());
    EXPECT_TRUE(effects.GetEffect(1)->IsPaused());
    // Minute 16: effect 0 ran from 10 to 15 and is over, which leaves 1 and 3 waiting and none
    // selected.
    clock.Advance(minutes(6));
    EXPECT_EQ(effects.GetActiveEffect(), nullptr);
    EXPECT_EQ(effects.ActiveEffectId(), -1);
    // The first waiting effect in id order, not the one granted last.
    EXPECT_EQ(effects.TryGetNextEffect(), 1);
    effects.SwitchEffect(1);
    EXPECT_EQ(effects.ActiveEffectTemplate(), "EFF_LIGHTNING");
    EXPECT_EQ(EndsAt(1), (10 + 20 + 6) * 60);  // paused from minute 10 to 16
    EXPECT_EQ(EndsAt(3), (6 + 60) * 60);       // still paused, 50 minutes left
}

TEST_F(BallEffectsTest, AGrantForNoKnownEffectOrForNegativeMinutesIsIgnored)
{
    // Ids 7, -1 and 4 lie outside the known 0 to 3; the last pair has a known id but negative
    // minutes. Listeners must not hear of a refused grant either.
    for (auto [id, mins] : {std::pair{7, 30}, {-1, 30}, {4, 30}, {1, -10}}) {
        effects.AddEffect(id, mins);
        EXPECT_EQ(effects.ActiveEffectId(), -1) << id;
        EXPECT_EQ(changes, 0) << id;
    }
    // The pick is random, so the loop checks only its bounds, not how often each id comes up.
    for (int i = 0; i < 32; ++i) {
        const int pick = BallEffectsData::GetRandomEffect();
        EXPECT_GE(pick, 0);
        EXPECT_LE(pick, 3);
    }
}

TEST_F(BallEffectsTest, RemovingEveryEffectEndsAllRunsAndUnselects)
{
    effects.AddEffect(1, 30);
    // This grant pauses effect 1, so the removal meets both a paused and a running effect.
    effects.AddEffect(2, 30);
    effects.RemoveAllEffect();
    for (const auto& effect : effects.Effects()) {
        EXPECT_TRUE(effect->IsExpired());
        EXPECT_FALSE(effect->IsPaused());
    }
    EXPECT_EQ(effects.ActiveEffectId(), -1);
    EXPECT_EQ(effects.TryGetNextEffect(), -1);
}

TEST_F(BallEffectsTest, TheDurationSectionIsReadOrItsDefaultKept)
{
    struct Case {
        const char* section;
        int minutes;
    };
    // A null section leaves the configuration without one. An empty object, a number as text, a
    // negative number and a list all give the default of 30 as well.
    const Case cases[] = {
        {nullptr, 30},
        {R"({"durationMinutes": 45})", 45},
        {R"({})", 30},
        {R"({"durationMinutes": "45"})", 30},
        {R"({"durationMinutes": -5})", 30},
        {R"([1, 2])", 30},
    };
    for (const Case& c : cases) {
        Game::Config::LumenoConfig config;
        if (c.section != nullptr) {
            config.ballEffectConfig.value = nlohmann::json::parse(c.section);
        }
        EXPECT_EQ(BallEffectsConfig::From(config).durationMinutes, c.minutes)
            << (c.section ? c.section : "none");
    }
}

}  // namespace
