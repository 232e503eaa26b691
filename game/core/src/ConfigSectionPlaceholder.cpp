/*
 * Layers configuration sections: the first non-null one is stored whole, and later ones are merged
 * into it key by key, recursing where both sides are objects.
 */
#include "game/core/ConfigSectionPlaceholder.h"

namespace Game::Config {

namespace {

void MergeInto(nlohmann::json& target, const nlohmann::json& source)
{
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    for (const auto& item : source.items()) {
        // A null keeps what is there: {"a":null,"b":3} over {"a":1,"b":2} gives {"a":1,"b":3}.
        if (item.value().is_null()) {
            continue;
        }
        auto it = target.find(item.key());
        if (it == target.end()) {
            target[item.key()] = item.value();
        } else {
            MergeInto(*it, item.value());
        }
    }
}

}  // namespace

void ConfigSectionPlaceholder::Overlay(const nlohmann::json& section)
{
    if (section.is_null()) {
        return;
    }
    if (!value.has_value()) {
        value = section;
        return;
    }
    MergeInto(*value, section);
}

}  // namespace Game::Config
