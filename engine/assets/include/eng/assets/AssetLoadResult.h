#pragma once

#include <memory>
#include <string>

namespace eng {

// The outcome of one asset load, handed to the load's callback on the main
// thread. bytes is shared with the catalogue's cache and with every other
// holder of the same key; it stays valid as long as the result (or a copy of
// the pointer) lives, even after Release.
struct AssetLoadResult {
    std::string key;
    std::string type;
    std::shared_ptr<const std::string> bytes;
    // Empty on success; otherwise the same text as the logged error.
    std::string error;

    bool Ok() const { return error.empty() && bytes != nullptr; }
};

}  // namespace eng
