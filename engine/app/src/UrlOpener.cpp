/*
 * Passes http and https URLs to the desktop's opener once their form has been checked. OpenUrl
 * asks RefusalReason first, and a URL reaches the launcher only when there is no reason against
 * it; refusals and failed launches are logged with a shortened URL. The default launcher starts
 * xdg-open as a separate process through SpawnDetached, and a background thread waits for it to
 * exit. The launcher is shared by the whole process without a lock here, so replace it only while
 * no other thread is opening a URL.
 */
#include "eng/app/UrlOpener.h"

#include "eng/core/HexEscape.h"
#include "eng/core/Log.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace eng {
namespace {

constexpr const char* kChannel = "app";
// Most bytes of a refused URL that go into its log line.
constexpr std::size_t kLoggedLength = 200;

char Lower(char c)
{
    // Handles ASCII letters alone and ignores the locale, unlike std::tolower.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The prefix must be given in lower case, since only the text is lowered before comparing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f');
}

bool IsHostChar(char c)
{
    return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z') || c == '-' || c == '.' || c == '_';
}

bool IsPort(std::string_view port)
{
    if (port.empty() || port.size() > 5) {
        return false;
    }
    for (char c : port) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// Why the URL may not be opened, or null when it may.
const char* RefusalReason(std::string_view url)
{
    if (url.size() > UrlOpener::kMaximumLength) {
        return "too long";
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Everything after this loop can rely on printable ASCII without spaces. An empty URL
        // passes here and fails the scheme check below.
        if (byte <= 0x20 || byte >= 0x7f) {
            return "whitespace, control or non-ASCII byte";
        }
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return "not an http or https URL";
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an '@' can look like the host while the browser goes to what follows it. An '@'
    // later in the path or query is allowed, because only the authority is searched.
    if (authority.find('@') != std::string_view::npos) {
        return "user name or password in URL";
    }
    std::string_view host;
    std::string_view afterHost;
    if (!authority.empty() && authority.front() == '[') {
        // IPv6 addresses stand in brackets because their own colons would otherwise look like the
        // start of a port: "[::1]:80" gives host "::1" and remainder ":80".
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return "bad host";
        }
        host = authority.substr(1, close - 1);
        afterHost = authority.substr(close + 1);
        for (char c : host) {
            if (!IsHexDigit(c) && c != ':' && c != '.') {
                return "bad host";
            }
        }
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        // The remainder keeps its colon, so the port check below can tell a missing port (empty,
        // accepted) from an empty one (":", refused).
        afterHost = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        for (char c : host) {
            if (!IsHostChar(c)) {
                return "bad host";
            }
        }
    }
    if (host.empty()) {
        return "no host";
    }
    // Also catches stray text after a closing bracket, as in "[::1]x", because the remainder must
    // begin with a colon.
    if (!afterHost.empty() && (afterHost.front() != ':' || !IsPort(afterHost.substr(1)))) {
        return "bad port";
    }
    return nullptr;
}

// The URL as it may appear in a log line, quoted: no query or fragment,
// bounded length, and bytes that could forge or break the line escaped as \xNN.
std::string LoggableUrl(std::string_view url)
{
    std::string_view shown = url.substr(0, url.find_first_of("?#"));
    // Both flags are taken before the text is shortened. The length limit counts bytes before
    // escaping, so 200 bytes that all need \xNN come out as 800 characters.
    const bool cut = shown.size() < url.size();
    const bool truncated = shown.size() > kLoggedLength;
    shown = shown.substr(0, kLoggedLength);
    std::string out = "\"";
    out.reserve(shown.size() + 32);
    for (char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            AppendHexEscape(out, c);
        } else {
            out += c;
        }
    }
    if (truncated) {
        out += "...";
    }
    out += '"';
    if (cut) {
        out += " (query left out)";
    }
    return out;
}

bool DefaultLauncher(const std::string& url)
{
    return UrlOpener::SpawnDetached("xdg-open", url);
}

UrlOpener::Launcher& CurrentLauncher()
{
    // Built on first use, so it is ready even when called during another file's static
    // initialization.
    static UrlOpener::Launcher launcher = DefaultLauncher;
    return launcher;
}

}  // namespace

// With the default launcher, true means that the opener program was started, not that a page was
// shown.
bool UrlOpener::OpenUrl(std::string_view url)
{
    if (const char* reason = RefusalReason(url)) {
        LogWarning(kChannel, Str("refused URL ", LoggableUrl(url), ": ", reason));
        return false;
    }
    if (!CurrentLauncher()(std::string(url))) {
        LogWarning(kChannel, Str("could not open URL ", LoggableUrl(url)));
        return false;
    }
    return true;
}

bool UrlOpener::IsAllowed(std::string_view url)
{
    return RefusalReason(url) == nullptr;
}

void UrlOpener::SetLauncher(Launcher launcher)
{
    // An empty launcher brings back the default, so OpenUrl can call the stored one without
    // testing it.
    CurrentLauncher() = launcher ? std::move(launcher) : Launcher(DefaultLauncher);
}

// The argument goes straight into the child's argument list without a shell, so characters such as
// '&' or ';' in a URL have no special meaning.
bool UrlOpener::SpawnDetached(const char* program, const std::string& argument)
{
    posix_spawn_file_actions_t actions;
    if (int error = ::posix_spawn_file_actions_init(&actions); error != 0) {
        LogError(kChannel, Str("cannot start ", program, ": ", std::strerror(error)));
        return false;
    }
    // The child gets an empty standard input, so it cannot take input meant for this process;
    // output and error stay shared.
    int error = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (error == 0) {
        // Closes descriptors from 3 up in the child, which would otherwise inherit open files and
        // sockets not marked close-on-exec.
        error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    }
    pid_t pid = 0;
    if (error == 0) {
        // argv needs writable char pointers, hence the copies. posix_spawnp searches PATH and
        // returns its error code instead of setting errno.
        std::string programName(program);
        std::string argumentCopy(argument);
        char* argv[] = {programName.data(), argumentCopy.data(), nullptr};
        error = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    }
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        LogError(kChannel, Str("cannot start ", program, ": ", std::strerror(error)));
        return false;
    }
    try {
        // Someone has to wait for the child or it remains a zombie, and waiting here would block
        // the caller. The pid is captured by value because this function returns first; a wait
        // interrupted by a signal is retried.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        // The program runs; it stays a zombie until this process exits.
        LogWarning(kChannel, Str("started ", program, " but cannot wait for it: ", e.what()));
    }
    return true;
}

}  // namespace eng
