/*
 * Tests how the data and asset folders are chosen, created and overridden. Folder choices are
 * checked with a fake environment reader, so the real variables play no part, while folder
 * creation works on a temporary directory. The overrides are state of the whole process, so the
 * test that sets them also clears them.
 */
#include "eng/app/AppPaths.h"

#include "TempDir.h"
#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>

namespace eng {
namespace {

namespace fs = std::filesystem;

EnvReader FakeEnv(std::map<std::string, std::string> values)
{
    // The map moves into the closure, so the reader owns its values and does not depend on the
    // caller's.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

unsigned Mode(const fs::path& path)
{
    // Zeroed so that a failed stat yields mode 0, which matches no expected value. The mask drops
    // the file type bits and keeps the permissions.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(AppPathsTest, DataFolderFollowsPrecedence)
{
    const std::map<std::string, std::string> all = {
        {"PINBLOOM_DATA_DIR", "/env/data"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    struct Case {
        const char* what;
        std::optional<std::string> option;
        std::map<std::string, std::string> env;
        fs::path expected;
    };
    // The order tested is option, PINBLOOM_DATA_DIR, XDG_DATA_HOME, HOME, then a folder in the
    // current directory. An empty value counts as unset at each level where it is tried. A
    // relative XDG_DATA_HOME is skipped, whereas a relative option is resolved against the current
    // directory.
    const Case cases[] = {
        {"option wins", "/opt/save", all, "/opt/save"},
        {"empty option ignored", "", all, "/env/data"},
        {"env variable", std::nullopt, all, "/env/data"},
        {"empty env variable",
         std::nullopt,
         {{"PINBLOOM_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg/"}},
         "/xdg/pinbloom"},
        {"relative xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "rel/xdg"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/pinbloom"},
        {"empty xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
         "/home/p/.local/share/pinbloom"},
        {"no home", std::nullopt, {}, fs::current_path() / ".pinbloom-data"},
        {"relative option made absolute", "saves", {}, fs::current_path() / "saves"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppPaths::ResolveDataFolder(c.option, FakeEnv(c.env)), c.expected) << c.what;
    }

    // Falling back to the current directory must leave a log entry, since saves then depend on
    // where the program was started.
    LogCapture capture;
    AppPaths::ResolveDataFolder(std::nullopt, FakeEnv({}));
    EXPECT_TRUE(capture.Contains(".pinbloom-data"));
}

TEST(AppPathsTest, AssetsFolderPrefersEnvThenInstallLayout)
{
    pbtest::TempDir dir;
    const fs::path exeFolder = dir / "bin";
    fs::create_directories(exeFolder);
    // No install layout exists yet, so this takes the fallback. Its location depends on the build,
    // so only the folder name and absoluteness are checked.
    const fs::path fromSource = AppPaths::ResolveAssetsFolder(FakeEnv({}), exeFolder);
    EXPECT_TRUE(fromSource.is_absolute());
    EXPECT_EQ(fromSource.filename(), "assets");

    // The installed assets are found relative to the parent of the executable's folder: from bin
    // to share/pinbloom/assets beside it. The variable still wins once that layout exists.
    fs::create_directories(dir / "share" / "pinbloom" / "assets");
    EXPECT_EQ(AppPaths::ResolveAssetsFolder(FakeEnv({}), exeFolder), dir / "share" / "pinbloom" / "assets");
    EXPECT_EQ(AppPaths::ResolveAssetsFolder(FakeEnv({{"PINBLOOM_ASSETS_DIR", "/somewhere"}}), exeFolder),
              "/somewhere");
}

TEST(AppPathsTest, EnsureFolderCreatesPrivateFoldersAndReportsFailures)
{
    pbtest::TempDir dir;
    const fs::path nested = dir / "a" / "b" / "c";
    ASSERT_TRUE(AppPaths::EnsureFolder(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    // The folders created on the way must be as private as the last one, so both ends of the chain
    // are checked.
    EXPECT_EQ(Mode(dir / "a"), 0700u);
    EXPECT_EQ(Mode(nested), 0700u);
    EXPECT_TRUE(AppPaths::EnsureFolder(nested));

    // The temporary stream closes at the end of the statement, so the file is in place before the
    // calls below.
    std::ofstream(dir / "file") << "x";
    LogCapture capture;
    EXPECT_FALSE(AppPaths::EnsureFolder(dir / "file"));
    EXPECT_FALSE(AppPaths::EnsureFolder(dir / "file" / "below"));
    EXPECT_FALSE(AppPaths::EnsureFolder(""));
    // A file in the way, a file as parent and an empty path each have to be reported.
    EXPECT_EQ(capture.Count("folder"), 3u);
}

TEST(AppPathsTest, ProcessPathsCanBeOverriddenAndRestored)
{
    // Read before overriding, so the end of the test can prove that an empty path brings back this
    // default.
    const fs::path defaultData = AppPaths::PersistentDataPath();
    AppPaths::SetPersistentDataPath("/tmp/elsewhere");
    AppPaths::SetReadOnlyDataPath("/tmp/assets");
    EXPECT_EQ(AppPaths::PersistentDataPath(), "/tmp/elsewhere");
    EXPECT_EQ(AppPaths::ReadOnlyDataPath(), "/tmp/assets");
    AppPaths::SetPersistentDataPath({});
    AppPaths::SetReadOnlyDataPath({});
    EXPECT_EQ(AppPaths::PersistentDataPath(), defaultData);
    EXPECT_NE(AppPaths::ReadOnlyDataPath(), "/tmp/assets");
}

}  // namespace
}  // namespace eng
