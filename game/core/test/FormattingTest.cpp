/*
 * Checks two text formatters: TimeFormatUtils, which splits a time span into units, and
 * NumberParsing, which shortens large numbers with suffixes. For time, the fixture swaps in a unit
 * text source that prints the key and the value, so the expected strings show which units were
 * chosen without depending on any language. The source is global and is set back afterwards, since
 * a later test relies on the built-in short forms. Number formatting is called directly and needs
 * no setup.
 */
#include "game/core/NumberParsing.h"
#include "game/core/TimeFormatUtils.h"

#include <gtest/gtest.h>

#include <chrono>

using Core::NumberParsing;
using Core::TimeFormatUtils;
using namespace std::chrono_literals;

namespace {

// Shows which template and value each unit came from.
std::string TaggedUnit(std::string_view key, int value)
{
    return std::string(key) + "=" + std::to_string(value);
}

class TimeFormatTest : public ::testing::Test {
protected:
    void SetUp() override { TimeFormatUtils::SetUnitTextSource(&TaggedUnit); }
    // Null brings back the built-in short unit texts.
    void TearDown() override { TimeFormatUtils::SetUnitTextSource(nullptr); }
};

TEST_F(TimeFormatTest, PicksUnitsByTheLargestNonZeroUnit)
{
    const struct {
        // The formatters also have a form that takes plain seconds; the pointer type here picks
        // the one that takes a Span.
        std::string (*format)(TimeFormatUtils::Span);
        TimeFormatUtils::Span span;
        const char* expected;
    } rows[] = {
        {&TimeFormatUtils::FormatTwoNumbersHours, 59s, "time_sec=59"},
        {&TimeFormatUtils::FormatTwoNumbersHours, 3600s, "time_hour=1 time_min=0"},
        {&TimeFormatUtils::FormatTwoNumbersHours, 90000s, "time_hour=25 time_min=0"},
        {&TimeFormatUtils::FormatTwoNumbersHours, 125s, "time_min=2 time_sec=5"},
        {&TimeFormatUtils::FormatTwoNumbersWeeks, 24h * 7, "time_week=1 time_day=0"},
        {&TimeFormatUtils::FormatTwoNumbersWeeks, 24h * 6 + 23h, "time_day=6 time_hour=23"},
        {&TimeFormatUtils::FormatTwoNumbersWeeks, 24h * 17, "time_week=2 time_day=3"},
        {&TimeFormatUtils::FormatTwoNumbersWeeks, 2h + 5min, "time_hour=2 time_min=5"},
        {&TimeFormatUtils::FormatTwoNumbersDays, 24h + 3h, "time_day=1 time_hour=3"},
        {&TimeFormatUtils::FormatTwoNumbersDays, 20h + 1min, "time_hour=20 time_min=1"},
        {&TimeFormatUtils::FormatOneNumberDays, 24h * 2 + 5h, "time_day=2"},
        {&TimeFormatUtils::FormatOneNumberDays, 5h + 59min, "time_hour=5"},
        {&TimeFormatUtils::FormatOneNumberDays, 42s, "time_sec=42"},
        {&TimeFormatUtils::FormatThreeNumbersHours, 1h + 0min + 7s, "time_hour=1 time_min=0 time_sec=7"},
        {&TimeFormatUtils::FormatThreeNumbersHours, 61s, "time_min=1 time_sec=1"},
        {&TimeFormatUtils::FormatThreeNumbersDays, 24h, "time_day=1 "},
        {&TimeFormatUtils::FormatThreeNumbersDays, 30s, " time_sec=30"},
        {&TimeFormatUtils::FormatThreeNumbersDays, 24h + 2h + 3min + 4s, "time_day=1 time_hour=2 time_min=3"},
        {&TimeFormatUtils::FormatThreeNumbersDays, 5min, "time_min=5"},
        {&TimeFormatUtils::FormatTwoNumbersWeeks, -30s, "time_sec=-30"},
        {&TimeFormatUtils::FormatThreeNumbersHours, -2h, "time_sec=0"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.format(row.span), row.expected) << row.expected;
    }
    // The integer form counts in seconds.
    EXPECT_EQ(TimeFormatUtils::FormatTwoNumbersHours(3600), "time_hour=1 time_min=0");
}

TEST(TimeFormatDefaultTest, BuiltInShortFormsWithoutLocalization)
{
    EXPECT_EQ(TimeFormatUtils::FormatTwoNumbersWeeks(8 * 86400), "1w 1d");
    EXPECT_EQ(TimeFormatUtils::FormatThreeNumbersHours(3725), "1h 2m 5s");
}

TEST(NumberParsingTest, SuffixesAndPrecision)
{
    using Rounding = NumberParsing::RoundingType;
    // A size of -1 leaves out the size tag. Below 1000 the number is rounded to a whole one and
    // the precision is ignored, so 50.7 gives 51. Up and Down act on the last digit shown: 45.61
    // goes up to 45.7 and 45.67 down to 45.6. With three digits before the point no decimals are
    // shown, so 456.7 rounded up is 457K. Negative numbers come out as 0.
    const struct {
        double num;
        int precision;
        bool space;
        float size;
        Rounding rounding;
        const char* expected;
    } rows[] = {
        {1234, 2, false, -1, Rounding::Default, "1.23K"},
        {50.7, 2, false, -1, Rounding::Default, "51"},
        {999, 2, false, -1, Rounding::Default, "999"},
        {2'500'000, 1, true, 0.8f, Rounding::Default, "2.5 <size=0.8>M</size>"},
        {1789, 1, false, -1, Rounding::Up, "1.8K"},
        {1789, 1, false, -1, Rounding::Down, "1.7K"},
        {45'670, 1, false, -1, Rounding::Down, "45.6K"},
        {45'610, 1, false, -1, Rounding::Up, "45.7K"},
        {456'700, 1, false, -1, Rounding::Up, "457K"},
        {0, 2, false, -1, Rounding::Default, "0"},
        {-500, 2, false, -1, Rounding::Default, "0"},
        {3e9, 1, false, -1, Rounding::Default, "3.0B"},
        {1e15, 0, false, -1, Rounding::Default, "1AA"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(
            NumberParsing::GetNumberWithSuffix(row.num, row.precision, row.space, row.size, row.rounding),
            row.expected)
            << row.num;
    }
    EXPECT_EQ(NumberParsing::GetNumberWithSuffix(1234.0f, 2, false, -1.0f, true, Rounding::Default), "1.23K");

    // A tier is a power of 1000, so tier 4 is 1e12. The two-letter suffixes starting with A end at
    // tier 10; from 11 each group of ten starts with a bare letter and then adds prefixes, D, uD
    // and so on to nD, before V at 21. Tiers past 100 have no suffix.
    const struct {
        int tier;
        const char* suffix;
    } tiers[] = {{0, ""},    {4, "T"},  {10, "AF"},  {11, "D"}, {12, "uD"},
                 {20, "nD"}, {21, "V"}, {100, "nN"}, {101, ""}};
    for (const auto& row : tiers) {
        EXPECT_EQ(NumberParsing::SuffixForTier(row.tier), row.suffix) << row.tier;
    }
}

TEST(NumberParsingTest, CoinsAmount)
{
    // Coins are shown in full below 10000, and digits are cut, not rounded: 9999.9 stays 9999 and
    // 0.5 becomes 0. From 10000 on the suffix is used, with one decimal for 12.3K and none for
    // 123K. 1e300 is tier 100.
    const struct {
        double amount;
        const char* expected;
    } rows[] = {{9999.9, "9999"}, {10000, "10.0K"}, {12345, "12.3K"},
                {123456, "123K"}, {0.5, "0"},       {1e300, "1.0nN"}};
    for (const auto& row : rows) {
        EXPECT_EQ(NumberParsing::ParseNumberForCoinsAmount(row.amount), row.expected) << row.amount;
    }
}

}  // namespace
