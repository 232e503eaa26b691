/*
 * Checks how the local SDK settings are put together from a JSON file in a folder and from
 * environment variables. Load gets the folder and a reader function, so the tests supply a map in
 * place of the real environment. The environment wins over the file, and a bad or missing file
 * still leaves the environment's values usable. The tests also look at file permissions, symbolic
 * links and what reaches the log.
 */
#include "game/sdk/SdkLocalSettings.h"

#include "TempDir.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>

namespace {

TEST(SdkLocalSettingsTest, FileValuesWithEnvironmentOverridesAndOwnerOnlyMode)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    const auto file = dir / "settings.json";
    // The file starts out readable by group and others, so that Load has something to restrict,
    // and its "backend_url" is a number instead of text.
    ASSERT_TRUE(eng::WriteFileAtomically(
        file,
        R"({"config_url":"https://config.example","access_token":"file-token","backend_url":7,)"
        R"("attribution_app_token":"file-attribution"})",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read));
    std::map<std::string, std::string> env{{"PINBLOOM_ACCESS_TOKEN", "env-token"},
                                           {"PINBLOOM_BACKEND_URL", ""}};
    // Captures the map by reference, so assigning a new map later changes what the same reader
    // returns. An absent name gives no value at all, while an empty one gives empty text.
    const eng::EnvReader reader = [&](const char* name) -> std::optional<std::string> {
        const auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };

    eng::LogCapture log;
    auto settings = Services::SdkLocalSettings::Load(dir.Path(), reader);
    EXPECT_EQ(settings.configUrl, "https://config.example");
    EXPECT_EQ(settings.accessToken, "env-token");
    EXPECT_EQ(settings.backendUrl, "");  // not text in the file, empty in the environment
    EXPECT_EQ(settings.attributionAppToken, "file-attribution");
    EXPECT_TRUE(log.Contains("\"backend_url\" must be text"));
    EXPECT_TRUE(log.Contains("restricted it to its owner"));
    // The warnings may name a field but must not repeat the secret values read from the file.
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("file-token"), std::string::npos);
        EXPECT_EQ(entry.message.find("file-attribution"), std::string::npos);
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Valid JSON, but a list and not an object, so nothing can be taken from it and only the
    // environment counts.
    ASSERT_TRUE(eng::WriteFileAtomically(file, "[1,2]"));
    env = {{"PINBLOOM_CONFIG_URL", "https://env.example"}};
    settings = Services::SdkLocalSettings::Load(dir.Path(), reader);
    EXPECT_EQ(settings.configUrl, "https://env.example");
    // Neither the file's token nor the earlier environment token may linger from the first load.
    EXPECT_EQ(settings.accessToken, "");
    EXPECT_TRUE(log.Contains("is not a JSON object"));

    // A missing file is an ordinary case: the environment alone is enough.
    std::filesystem::remove(file);
    EXPECT_EQ(Services::SdkLocalSettings::Load(dir.Path(), reader).configUrl, "https://env.example");
}

TEST(SdkLocalSettingsTest, ALinkIsRefusedAndItsTargetLeftAlone)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    // Not JSON, readable by others: neither read nor restricted through the link.
    const auto target = dir / "elsewhere.txt";
    ASSERT_TRUE(eng::WriteFileAtomically(
        target, "not json, someone else's file",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read));
    std::filesystem::create_symlink(target, dir / "settings.json");
    eng::LogCapture log;
    // This reader has no variables, so any value found could only have come through the link.
    const auto settings = Services::SdkLocalSettings::Load(
        dir.Path(), [](const char*) { return std::optional<std::string>(); });
    EXPECT_EQ(settings.configUrl, "");
    EXPECT_TRUE(log.Contains("symbolic link")) << (log.Entries().empty() ? "" : log.Entries()[0].message);
    // A complaint about the content would show that the target had been read.
    EXPECT_FALSE(log.Contains("not a JSON object"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "the link's target keeps its mode";
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
