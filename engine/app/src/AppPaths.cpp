/*
 * Decides where the game's data and assets live and remembers the choice for the process. The
 * Resolve functions work through their candidates in order and stop at the first usable one. The
 * getters call them on first use and cache the answer under one mutex, while the setters replace
 * or drop that cached answer. Creating the data folder is a separate step, EnsureFolder, which a
 * caller must take before writing there.
 */
#include "eng/app/AppPaths.h"

#include "eng/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include <sys/stat.h>

#ifndef PINBLOOM_SOURCE_ASSETS_DIR
#define PINBLOOM_SOURCE_ASSETS_DIR "assets"
#endif

namespace eng {
namespace {

constexpr const char* kChannel = "app";

// Treats a variable set to an empty string as unset, so the search moves on to the next candidate.
std::optional<std::string> NonEmpty(const EnvReader& env, const char* name)
{
    std::optional<std::string> value = env(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

// Normalising is purely textual: from /home/a/b, "../x" becomes /home/a/x without looking at links
// on disk. If the current folder cannot be read, the path comes back unchanged and may still be
// relative.
std::filesystem::path MakeAbsolute(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

// An empty optional means the path has not been resolved yet or was reset.
struct ProcessPaths {
    std::mutex mutex;
    std::optional<std::filesystem::path> persistent;
    std::optional<std::filesystem::path> readOnly;
};

ProcessPaths& Paths()
{
    static ProcessPaths paths;
    return paths;
}

}  // namespace

std::optional<std::string> AppPaths::SystemEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Copied at once, since a later change to the environment may invalidate the pointer from
    // getenv.
    return std::string(value);
}

std::filesystem::path AppPaths::ResolveDataFolder(const std::optional<std::string>& dataDirOption,
                                                  const EnvReader& env)
{
    if (dataDirOption && !dataDirOption->empty()) {
        return MakeAbsolute(*dataDirOption);
    }
    if (dataDirOption) {
        LogWarning(kChannel, "empty --data-dir option ignored");
    }
    if (std::optional<std::string> dir = NonEmpty(env, "PINBLOOM_DATA_DIR")) {
        return MakeAbsolute(*dir);
    }
    if (std::optional<std::string> xdg = NonEmpty(env, "XDG_DATA_HOME")) {
        // A relative value is skipped rather than made absolute, so the data folder does not move
        // with the folder the game was started from.
        if (std::filesystem::path(*xdg).is_absolute()) {
            return std::filesystem::path(*xdg).lexically_normal() / "pinbloom";
        }
        LogWarning(kChannel, Str("XDG_DATA_HOME \"", *xdg, "\" is not absolute, ignored"));
    }
    if (std::optional<std::string> home = NonEmpty(env, "HOME")) {
        if (std::filesystem::path(*home).is_absolute()) {
            return std::filesystem::path(*home).lexically_normal() / ".local" / "share" / "pinbloom";
        }
        LogWarning(kChannel, Str("HOME \"", *home, "\" is not absolute, ignored"));
    }
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    // When even the current folder is unknown, the result is the relative path ./.pinbloom-data.
    std::filesystem::path fallback = (ec ? std::filesystem::path(".") : current) / ".pinbloom-data";
    LogWarning(kChannel, Str("no usable HOME; using data folder ", fallback.string()));
    return fallback;
}

std::filesystem::path AppPaths::ResolveAssetsFolder(const EnvReader& env,
                                                    const std::filesystem::path& exeFolder)
{
    if (std::optional<std::string> dir = NonEmpty(env, "PINBLOOM_ASSETS_DIR")) {
        return MakeAbsolute(*dir);
    }
    if (!exeFolder.empty()) {
        // An executable in /opt/game/bin looks for /opt/game/share/pinbloom/assets.
        std::filesystem::path installed =
            (exeFolder / ".." / "share" / "pinbloom" / "assets").lexically_normal();
        std::error_code ec;
        // The error_code overload turns an unreadable or absent folder into false instead of an
        // exception, so the search falls through to the source tree.
        if (std::filesystem::is_directory(installed, ec)) {
            return installed;
        }
    }
    return std::filesystem::path(PINBLOOM_SOURCE_ASSETS_DIR);
}

std::filesystem::path AppPaths::ExecutableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty result makes ResolveAssetsFolder skip the installed location.
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool AppPaths::EnsureFolder(const std::filesystem::path& folder)
{
    if (folder.empty()) {
        LogError(kChannel, "cannot create a folder with an empty path");
        return false;
    }
    std::filesystem::path current;
    // Builds the path one component at a time: for /home/a/x, current becomes /, /home, /home/a
    // and then /home/a/x, so each parent exists before its child is made.
    for (const std::filesystem::path& component : folder.lexically_normal()) {
        current /= component;
        if (component.empty() || component == "/" || component == "." || component == "..") {
            continue;
        }
        // EEXIST is fine whether the folder was there before or another process has just made it,
        // and existing folders keep their mode. A plain file of that name gives EEXIST too, which
        // is why the final result is checked after the loop.
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            LogError(kChannel, Str("cannot create folder ", current.string(), ": ", std::strerror(errno)));
            return false;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        LogError(kChannel, Str("cannot create folder ", folder.string(), ": a file is in the way"));
        return false;
    }
    return true;
}

std::filesystem::path AppPaths::ResolveLinks(const std::filesystem::path& folder)
{
    std::error_code ec;
    // canonical needs every component to exist, so call this after EnsureFolder.
    std::filesystem::path resolved = std::filesystem::canonical(folder, ec);
    if (ec) {
        LogWarning(kChannel, Str("cannot resolve the links in ", folder.string(), ": ", ec.message()));
        return folder;
    }
    return resolved;
}

std::filesystem::path AppPaths::PersistentDataPath()
{
    ProcessPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    // Resolved once and then kept: later changes to the environment are not seen until the setter
    // is given an empty path.
    if (!paths.persistent) {
        paths.persistent = ResolveDataFolder(std::nullopt, SystemEnv);
    }
    return *paths.persistent;
}

void AppPaths::SetPersistentDataPath(std::filesystem::path folder)
{
    ProcessPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    if (folder.empty()) {
        // Only forgets the cached value; the default is worked out again on the next read.
        paths.persistent.reset();
    } else {
        paths.persistent = std::move(folder);
    }
}

std::filesystem::path AppPaths::ReadOnlyDataPath()
{
    ProcessPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    if (!paths.readOnly) {
        // Cached in the same way as the data folder, independently of it.
        paths.readOnly = ResolveAssetsFolder(SystemEnv, ExecutableFolder());
    }
    return *paths.readOnly;
}

void AppPaths::SetReadOnlyDataPath(std::filesystem::path folder)
{
    ProcessPaths& paths = Paths();
    std::lock_guard lock(paths.mutex);
    if (folder.empty()) {
        paths.readOnly.reset();
    } else {
        paths.readOnly = std::move(folder);
    }
}

}  // namespace eng
