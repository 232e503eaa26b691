/*
 * Tests the language and machine details that AppInfo reports. The language test supplies its own
 * environment reader, so the locale of the machine running it has no influence. The other test
 * reads the real machine and therefore checks fixed names, lower bounds and the shape of the
 * version.
 */
#include "eng/app/AppInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace eng {
namespace {

TEST(AppInfoTest, LanguageComesFromLocaleVariables)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // LC_ALL beats LANG, but a value of "C" is passed over, which gives "pt". The LANGUAGE list is
    // read from left to right, and "fil" is skipped for "it" because only two-letter codes count.
    // Where nothing usable is left, as with "ast_ES" or "e1_XX", the result is "en".
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "DE"}}, "de"},
        {{{"LANG", "pt_BR"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja"},
        {{{"LANG", "pt_BR"}, {"LC_ALL", "C"}}, "pt"},
        {{{"LANG", "sr_RS@latin"}, {"LANGUAGE", "fil:it:en"}}, "it"},
        {{{"LANGUAGE", ""}, {"LC_MESSAGES", "nl_NL"}}, "nl"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LANG", "ast_ES"}}, "en"},
        {{{"LANG", "e1_XX"}}, "en"},
    };
    for (const Case& c : cases) {
        // An unset variable gives nullopt and an empty one gives an empty string, so the table can
        // cover both.
        const auto env = [&c](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        std::string described;
        for (const auto& [k, v] : c.env) {
            described += k + "=" + v + " ";
        }
        EXPECT_EQ(AppInfo::Language(env), c.expected) << described;
    }
}

TEST(AppInfoTest, DescribesThisMachineWithoutIdentifyingIt)
{
    EXPECT_EQ(AppInfo::PlatformName(), "Linux");
    EXPECT_EQ(AppInfo::DeviceModel(), "Desktop");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(AppInfo::OperatingSystem().rfind("Linux ", 0), 0u) << AppInfo::OperatingSystem();
    EXPECT_GE(AppInfo::ProcessorCount(), 1);
    EXPECT_GT(AppInfo::SystemMemoryMB(), 0);
    const std::string version = AppInfo::Version();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
}

}  // namespace
}  // namespace eng
