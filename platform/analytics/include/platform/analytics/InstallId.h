#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Random ids made once per install (version 4 UUIDs from the system's random
// source): never derived from the machine, its hardware or the player.
class InstallId {
public:
    static std::string NewRandom();
    static bool IsValid(std::string_view text);
    // The id kept in the file, or a new one written there (owner-only mode)
    // when the file is missing; an invalid file is moved to "<name>.bad" with a
    // warning on the "analytics" channel and replaced. None, after an error
    // line, when the new id cannot be written.
    static std::optional<std::string> ReadOrMake(const std::filesystem::path& file);
};

}  // namespace Platform
