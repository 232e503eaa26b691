/*
 * Checks two steps that shape analytics text: turning a context dictionary into the backend's
 * JSON-like form, and scrubbing failure messages of file paths and URL queries. The first test
 * runs a table of dictionaries against exact strings, so the order of entries counts as well as
 * the quoting. The second compares whole scrubbed messages.
 */
#include "game/analytics/BackendContextText.h"

#include "game/analytics/TextScrubber.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Game::Analytics::BackendContextText;
using Game::Analytics::ContextDictionary;

TEST(BackendContextTextTest, KeysBareNumbersBareEverythingElseQuotedAndEscaped)
{
    struct Case {
        const char* label;
        ContextDictionary dictionary;
        std::string expected;
    };
    // A text is quoted unless it reads as a plain number: "12" and "-3.5e2" go bare, while "1,000"
    // and " 12" keep their quotes. NaN is a double but still goes out quoted.
    const Case cases[] = {
        {"mixed",
         {{"level_num", std::int64_t{7}}, {"is_payer", false}, {"room_id", std::string("room1")}},
         "{level_num:7,is_payer:\"False\",room_id:\"room1\"}"},
        {"null", {{"a", std::monostate{}}}, "{a:\"null\"}"},
        {"empty", {}, "{}"},
        {"text that is a number",
         {{"a", std::string("12")}, {"b", std::string("-3.5e2")}},
         "{a:12,b:-3.5e2}"},
        {"grouped digits are text",
         {{"a", std::string("1,000")}, {"b", std::string(" 12")}},
         "{a:\"1,000\",b:\" 12\"}"},
        {"fractions in the C form",
         {{"a", 0.5}, {"b", std::numeric_limits<double>::quiet_NaN()}},
         "{a:0.5,b:\"nan\"}"},
        {"quotes, backslashes and controls",
         {{"name", std::string("a\"b\\c\nd\x01")}},
         "{name:\"a\\\"b\\\\c\\nd\\u0001\"}"},
        {"a key that could break the text is quoted", {{"x\":1,y", std::int64_t{2}}}, "{\"x\\\":1,y\":2}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackendContextText::DictionaryToJson(c.dictionary), c.expected) << c.label;
    }
}

TEST(BackendContextTextTest, FailureTextsLosePathsAndQueries)
{
    using Services::Analytics::TextScrubber;
    EXPECT_EQ(TextScrubber::Scrub("cannot open /home/ann/.local/share/pinbloom/settings.db: busy"),
              "cannot open settings.db: busy");
    EXPECT_EQ(TextScrubber::Scrub("GET https://cfg.example/v1/c?device=42&t=x failed"),
              "GET https://cfg.example/v1/c failed");
    EXPECT_EQ(TextScrubber::Scrub("see ~/notes/a.txt (line 3)"), "see a.txt (line 3)");
    // A slash alone does not make a path, so 3/4 stays whole.
    EXPECT_EQ(TextScrubber::Scrub("ratio 3/4 is fine"), "ratio 3/4 is fine");
}

}  // namespace
