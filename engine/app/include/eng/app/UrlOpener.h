#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Opens web pages (store pages, privacy policy, support) in the player's
// browser. Only plain web addresses are let through to the launcher.
// Main thread only.
class UrlOpener {
public:
    // Starts the browser for a URL that passed IsAllowed; returns whether it started.
    using Launcher = std::function<bool(const std::string& url)>;

    // True when the launcher accepted the URL. A URL failing IsAllowed is not
    // launched: returns false and logs "refused URL ..." on channel "app",
    // with control bytes escaped and the query and fragment left out.
    static bool OpenUrl(std::string_view url);

    // http:// or https:// (scheme in any case), a non-empty host with an
    // optional numeric port, no user name or password, only printable ASCII
    // (no spaces, control bytes or raw non-ASCII bytes: such characters must
    // be percent-encoded), at most kMaximumLength bytes.
    static bool IsAllowed(std::string_view url);
    static constexpr std::size_t kMaximumLength = 2048;

    // Replaces the launcher (tests record URLs instead of opening a browser);
    // an empty launcher restores the default, which runs xdg-open.
    static void SetLauncher(Launcher launcher);

    // Runs `program argument` found on PATH, without a shell, with file
    // descriptors above 2 closed and standard input from /dev/null. Does not
    // wait for it: a detached thread reaps the child when it exits, so no
    // zombie stays and SIGCHLD handling is left alone. False (logged) when
    // the program could not be started.
    static bool SpawnDetached(const char* program, const std::string& argument);
};

}  // namespace eng
