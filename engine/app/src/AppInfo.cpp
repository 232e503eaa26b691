/*
 * Answers questions about the build, the machine and the player's language, asking the system
 * afresh on each call and keeping no state. Queries that can fail have a fallback value, so
 * callers need no error path. Language reads its variables through the given EnvReader, which lets
 * a table stand in for the process environment.
 */
#include "eng/app/AppInfo.h"

#include <string_view>
#include <thread>

#include <sys/utsname.h>
#include <unistd.h>

#ifndef PINBLOOM_VERSION
#define PINBLOOM_VERSION "0.0.0"
#endif

namespace eng {
namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "pt_BR.UTF-8@euro" -> "pt"; empty when the value names no two-letter language.
std::string TwoLetterCode(std::string_view locale)
{
    // Without a separator the search gives npos and substr keeps the whole value, so "de" passes;
    // "C" and "POSIX" then fail the length test.
    const std::size_t end = locale.find_first_of("_.@-");
    std::string_view language = locale.substr(0, end);
    if (language.size() != 2 || !IsAsciiLetter(language[0]) || !IsAsciiLetter(language[1])) {
        return {};
    }
    std::string code(language);
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return code;
}

}  // namespace

std::string AppInfo::Version()
{
    return PINBLOOM_VERSION;
}

std::string AppInfo::PlatformName()
{
    return "Linux";
}

std::string AppInfo::OperatingSystem()
{
    utsname name{};
    if (::uname(&name) != 0) {
        return "Linux";
    }
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

std::string AppInfo::DeviceModel()
{
    return "Desktop";
}

int AppInfo::ProcessorCount()
{
    const unsigned count = std::thread::hardware_concurrency();
    // The standard library returns 0 when the count is unknown.
    return count == 0 ? 1 : static_cast<int>(count);
}

std::int64_t AppInfo::SystemMemoryMB()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Widened before multiplying so the byte count is computed in 64 bits: 4194304 pages of 4096
    // bytes give 16384.
    return static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
}

std::string AppInfo::Language(const EnvReader& env)
{
    if (std::optional<std::string> list = env("LANGUAGE")) {
        std::string_view entries = *list;
        // A colon-separated list in order of preference: "C:pt_BR:en" skips "C" and returns "pt".
        while (!entries.empty()) {
            const std::size_t colon = entries.find(':');
            if (std::string code = TwoLetterCode(entries.substr(0, colon)); !code.empty()) {
                return code;
            }
            entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
        }
    }
    // LC_ALL overrides LC_MESSAGES, which overrides LANG; a value without a two-letter code falls
    // through to the next.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::optional<std::string> value = env(name)) {
            if (std::string code = TwoLetterCode(*value); !code.empty()) {
                return code;
            }
        }
    }
    return "en";
}

bool AppInfo::IsDebugBuild()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace eng
