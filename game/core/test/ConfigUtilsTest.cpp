/*
 * Checks ConfigUtils against tables of config strings. Comma-separated text is first turned into
 * int or float lists, and the interval tests then treat such a list as gaps between levels, not as
 * the levels themselves. Each table row runs under a SCOPED_TRACE, so a failure names the config
 * that caused it.
 */
#include "game/core/ConfigUtils.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

using Game::Config::ConfigUtils;

TEST(ConfigUtilsTest, ListsSkipEmptyAndBrokenItemsWithAWarning)
{
    struct Case {
        const char* text;
        std::vector<int> expected;
        bool warns;
    };
    // Spaces and a leading plus are accepted, and an empty string gives an empty list silently. A
    // trailing comma does count as an empty item and warns. In the 1,,x,3.5 row, 3.5 is dropped
    // rather than cut to 3, and 99999999999 is dropped because it does not fit an int.
    const Case cases[] = {
        {"2,3,5,7", {2, 3, 5, 7}, false},         {"", {}, false},
        {" 4 , +7,-2", {4, 7, -2}, false},        {"2,3,5,7,", {2, 3, 5, 7}, true},
        {"1,,x,3.5,99999999999,8", {1, 8}, true}, {",", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each row keeps a warning from one row from satisfying the next.
        eng::LogCapture log;
        EXPECT_EQ(ConfigUtils::ConvertToIntArray(c.text), c.expected);
        EXPECT_EQ(log.Contains("Skipped"), c.warns);
    }
    eng::LogCapture log;
    EXPECT_EQ(ConfigUtils::ConvertToFloatArray("0.7, 0.8,0.9"), (std::vector<float>{0.7f, 0.8f, 0.9f}));
    // inf is rejected although it is a valid float spelling, so only 1e1 survives, as 10.
    EXPECT_EQ(ConfigUtils::ConvertToFloatArray("1e1,abc,inf,"), (std::vector<float>{10.0f}));
    EXPECT_TRUE(log.Contains("\"abc\""));
}

TEST(ConfigUtilsTest, IntervalTargets)
{
    struct Case {
        const char* config;
        int level;
        bool expected;
    };
    // Gaps add up: 2, 2+3=5, 5+5=10, 10+7=17, and then the last gap repeats, giving 24 and 31. A
    // last gap of 0 cannot repeat, so "3,0" never gets to 10. The final row has a sum beyond int
    // range and must still answer false.
    const Case cases[] = {
        // Targets 2, 5, 10, 17, then every 7.
        {"2,3,5,7", 2, true},  {"2,3,5,7", 5, true},
        {"2,3,5,7", 10, true}, {"2,3,5,7", 11, false},
        {"2,3,5,7", 17, true}, {"2,3,5,7", 24, true},
        {"2,3,5,7", 31, true}, {"2,3,5,7", 30, false},
        {"2,3,5,7", 1, false}, {"", 2, false},
        {"0", 0, true},        {"0", 5, false},
        {"3,0", 10, false},    {"2,3,5,7,", 24, true},
        {"x", 1, false},       {"2147483647,2147483647", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.config << " @ " << c.level);
        EXPECT_EQ(ConfigUtils::IsTargetLevelIndexReachedForIntervalConfig(c.config, c.level), c.expected);
    }
}

TEST(ConfigUtilsTest, IntervalTargetsReachedOrMissed)
{
    struct Case {
        const char* config;
        int level;
        int lastLevel;
        bool expected;
    };
    // For "4,7" the targets are 4, 11 and 18. Level 5 after level 0 counts because 4 was passed on
    // the way, while 17 after 11 has not yet come to 18.
    const Case cases[] = {
        {"4,7", 3, 0, false},       {"4,7", 4, 0, true},    {"4,7", 5, 0, true},
        {"4,7", 11, 0, true},       {"4,7", 17, 11, false}, {"4,7", 18, 11, true},
        {"5,10,20", 16, 12, false}, {"", 4, 0, false},      {"4,0", 30, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.config << " @ " << c.level << " last " << c.lastLevel);
        EXPECT_EQ(
            ConfigUtils::IsTargetLevelIndexReachedOrExceededForIntervalConfig(c.config, c.level, c.lastLevel),
            c.expected);
    }
}
