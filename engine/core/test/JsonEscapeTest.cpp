/*
 * Runs a table of texts through both escaping functions and has nlohmann::json parse the expected
 * form back, so the table itself is proven to be valid JSON for the same text.
 */
#include "eng/core/JsonEscape.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

TEST(JsonEscapeTest, EscapesQuotesBackslashesAndControlsAndReadsBackAsTheSameText)
{
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain text", "\"plain text\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {"del\x7f", "\"del\\u007f\""},
        {"Zoë 日本 /", "\"Zoë 日本 /\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(eng::JsonQuoted(c.text), c.quoted);
        EXPECT_EQ(nlohmann::json::parse(c.quoted).get<std::string>(), c.text);
        std::string appended = "x";
        eng::AppendJsonEscaped(appended, c.text);
        // The expected form without its outer quotes must follow the "x", which shows that
        // appending keeps what the string already held.
        EXPECT_EQ(appended, "x" + c.quoted.substr(1, c.quoted.size() - 2));
    }
}

}  // namespace
