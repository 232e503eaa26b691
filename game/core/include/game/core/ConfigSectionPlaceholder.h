#pragma once

#include <nlohmann/json.hpp>

#include <optional>

namespace Game::Config {

// Stands in for a configuration record whose feature is not built yet: it
// keeps the section's JSON as read so that the feature can parse its own
// record from it. No value unless the configuration holds the section or the
// configuration's constructor gives the record fresh defaults.
class ConfigSectionPlaceholder {
public:
    ConfigSectionPlaceholder() = default;
    // A section that exists with these defaults before any configuration is read.
    explicit ConfigSectionPlaceholder(nlohmann::json defaults) : value(std::move(defaults)) {}

    bool HasValue() const { return value.has_value(); }

    // Lays a section read from the configuration over this one: objects member
    // by member (recursively), any other JSON value replaces the old one. A
    // null keeps what is there, as a missing section does.
    void Overlay(const nlohmann::json& section);

    std::optional<nlohmann::json> value;
};

}  // namespace Game::Config
