#pragma once

#include <string>
#include <string_view>

namespace Core::Startup {

// The first-start record: the configuration version of the game's first
// start, kept under "InitialVersion". Its presence means the game has started
// before. Main thread only.
class LoaderData {
public:
    static constexpr std::string_view KEY_INITIAL_VERSION = "InitialVersion";

    static bool IsFirstGameStart();
    // Stores the version unless a value is kept already, then flushes the store.
    static void MarkFirstGameStart(std::string_view version);
    // "" (after a failed debug assertion) before the first start was marked.
    static std::string GetInitialVersion();
};

}  // namespace Core::Startup
