#pragma once

#include "eng/assets/AssetEntry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Reads "<root>/catalogue.json". Callable from any thread; problems are
// logged on channel "assets" with the file and the JSON pointer.
class AssetIndexReader {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "catalogue.json";

    // The entries in file order, with each entry that breaks a key or path
    // rule (or repeats a key) left out. Nullopt when the index as a whole is
    // refused: unreadable, invalid JSON, wrong version or a value of the
    // wrong JSON type; then the reason (as logged) is in *refusal.
    static std::optional<std::vector<AssetEntry>> Read(const std::filesystem::path& root,
                                                       std::string* refusal = nullptr);
};

}  // namespace eng
