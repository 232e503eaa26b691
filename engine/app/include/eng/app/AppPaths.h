#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace eng {

// Looks an environment variable up by name; nullopt when it is not set. Tests
// pass a table instead of the process environment.
using EnvReader = std::function<std::optional<std::string>(const char* name)>;

// Where the game keeps its files: the player's data folder (saves, caches,
// logs) and the shipped, read-only assets folder.
class AppPaths {
public:
    // The process environment (getenv). Not safe against a concurrent setenv.
    static std::optional<std::string> SystemEnv(const char* name);

    // The player's data folder, first match wins:
    //   the --data-dir option (non-empty), env PINBLOOM_DATA_DIR (non-empty),
    //   $XDG_DATA_HOME/pinbloom when XDG_DATA_HOME is non-empty and absolute,
    //   $HOME/.local/share/pinbloom when HOME is non-empty and absolute,
    //   else "<current folder>/.pinbloom-data" (logged as a warning).
    // A relative --data-dir or PINBLOOM_DATA_DIR is made absolute against
    // the current folder. Creates nothing (see EnsureFolder).
    static std::filesystem::path ResolveDataFolder(const std::optional<std::string>& dataDirOption,
                                                   const EnvReader& env = SystemEnv);

    // The shipped assets folder, first match wins: env PINBLOOM_ASSETS_DIR
    // (non-empty), "<exeFolder>/../share/pinbloom/assets" when that folder
    // exists, else the source tree's assets folder the engine was built from.
    static std::filesystem::path ResolveAssetsFolder(const EnvReader& env,
                                                     const std::filesystem::path& exeFolder);

    // The folder holding the running executable (from /proc/self/exe); empty
    // when it cannot be read.
    static std::filesystem::path ExecutableFolder();

    // Creates the folder and its missing parents, each with mode 0700. True
    // when the folder exists afterwards; failures are logged on channel "app".
    static bool EnsureFolder(const std::filesystem::path& folder);

    // The folder's path with every symbolic link in it resolved (an existing
    // folder); the path as given, logged, when it cannot be resolved.
    static std::filesystem::path ResolveLinks(const std::filesystem::path& folder);

    // The process-wide data folder. Until SetPersistentDataPath is called it
    // is ResolveDataFolder(nullopt) from the process environment; an empty
    // path given to the setter restores that default. Thread-safe.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path folder);

    // The process-wide assets folder. Until SetReadOnlyDataPath is called it
    // is ResolveAssetsFolder(environment, ExecutableFolder()); an empty path
    // given to the setter restores that default. Thread-safe.
    static std::filesystem::path ReadOnlyDataPath();
    static void SetReadOnlyDataPath(std::filesystem::path folder);
};

}  // namespace eng
