#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One asset of the catalogue: where it is (a relative path under the assets
// root) and how the game finds it (its key and labels).
struct AssetEntry {
    std::string key;
    // Free text chosen by the content: "prefab", "scene", "config", "texture"...
    std::string type;
    std::vector<std::string> labels;
    // Relative to the assets root, with '/' separators.
    std::string file;

    bool HasLabel(std::string_view label) const
    {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }
};

}  // namespace eng
