/*
 * Checks custom events, which are declared with a name, a list of value names and a set of
 * automatic parameters filled from the game facts. Tracking joins the automatic and the passed
 * values into one set that goes to the backend and to analytics. The tests compare the exact text
 * sent and what happens when a name occurs twice.
 */
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/CustomAnalyticsEvent.h"
#include "game/analytics/LevelNumberParameter.h"

#include "GameSideTestRig.h"

#include <stdexcept>

namespace {

using namespace Game::Analytics::CustomEvents;

class CustomEventsTest : public analyticstest::GameSideTest {};

TEST_F(CustomEventsTest, AutomaticParametersComeFirstThenTheValuesInOrder)
{
    m_test.facts.userLevel = 2;
    m_test.facts.challengeMonth = 5;
    m_test.facts.challengeIndex = 17;
    m_test.facts.payer = true;
    AnalyticsEvents::DecorChanged.Track("room1", "lamp", 0, 2, true);
    AnalyticsEvents::ChallengeLevelFail.Track(4);
    AnalyticsEvents::NoAdsWindowOpened.Track("noads");
    AnalyticsEvents::RoomListOpened.Track();
    const CustomAnalyticsEvent<> bare("bare", {});
    bare.Track();

    // level_num is userLevel + 1, so 2 gives 3, and the challenge id joins month and index as
    // 5/17. Automatic parameters differ by event: challenge_level_fail has no level_num, and bare
    // has none at all.
    EXPECT_EQ(
        m_test.orlenta.Calls(),
        (std::vector<std::string>{
            "SendEvent decor_changed {level_num:3,room_id:\"room1\",decor_id:\"lamp\",decor_variant_old:0,"
            "decor_variant:2,decor_variant_change_free:\"True\"}",
            "SendEvent challenge_level_fail {level_id:\"5/17\",attempt:4}",
            "SendEvent noads_window_opened {level_num:3,is_payer:\"True\",product_id:\"noads\"}",
            "SendEvent room_list_opened {level_num:3}",
            "SendEvent bare {}",
        }));
    EXPECT_EQ(AnalyticsEvents()[2],
              "noads_window_opened: level_num=i:3, is_payer=s:True, product_id=s:noads");
}

TEST_F(CustomEventsTest, ANameMetTwiceSendsNothingLoggedUpToFourValuesThrownWithFive)
{
    const CustomAnalyticsEvent<int> clash("clash", {"level_num"}, {std::make_shared<LevelNumberParameter>()});
    clash.Track(1);
    EXPECT_TRUE(m_log.Contains("An item with the same key has already been added. Key: level_num"));

    const CustomAnalyticsEvent<int, int, int, int, int> five("five", {"a", "b", "c", "d", "level_num"},
                                                             {std::make_shared<LevelNumberParameter>()});
    // The fifth name clashes with the automatic level_num, and here the exception reaches the
    // caller of Track.
    EXPECT_THROW(five.Track(1, 2, 3, 4, 5), std::invalid_argument);
    EXPECT_TRUE(m_test.orlenta.Calls().empty());
    EXPECT_TRUE(m_test.analytics.Events().empty());
}

}  // namespace
