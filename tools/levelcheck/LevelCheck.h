#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace levelcheck {

struct Report {
    std::size_t filesChecked = 0;
    // One line per fault: "<file>#<JSON pointer>: <what was expected>".
    std::vector<std::string> errors;
    // Content that loads but will not show as meant, in the same form.
    std::vector<std::string> warnings;
};

// The folders of the data files a level is built from.
inline constexpr const char* kFolders[] = {"levels", "chunks", "decor"};

// Loads every level, chunk and decor file of the asset catalogue under
// assetsRoot through the game's registration table, headless, and reports
// each refused file. Also reported: a catalogue that cannot be read, an
// entry of those folders that is not a "prefab", and a file in those
// folders that the catalogue does not list (the game could never load it).
// Warned about: a screen-space text (a UI Text) in a file with no Canvas
// above it, which the game never draws.
Report CheckLevelFiles(const std::filesystem::path& assetsRoot);

}  // namespace levelcheck
