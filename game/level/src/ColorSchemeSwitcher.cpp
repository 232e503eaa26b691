#include "game/level/ColorSchemeSwitcher.h"

#include "game/level/LevelLook.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Game::Map {

namespace {

std::optional<eng::Color>& LastBackground()
{
    static std::optional<eng::Color> color;
    return color;
}

std::optional<eng::Color> ReadColor(const nlohmann::json& value)
{
    if (!value.is_array() || value.size() != 4) {
        return std::nullopt;
    }
    for (const auto& c : value) {
        if (!c.is_number()) {
            return std::nullopt;
        }
    }
    return eng::Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>());
}

}  // namespace

std::optional<std::string> ColorSchemeSwitcher::SetupColorScheme(LevelModule::Data::LevelType type, int userLevel,
                                                                 const ColorSchemeRules& rules,
                                                                 const eng::AssetCatalogue& catalogue)
{
    std::vector<std::string> normal;
    std::vector<std::string> bonus;
    for (const eng::AssetEntry& entry : catalogue.Entries()) {
        if (entry.type == "scheme") {
            (entry.key.starts_with("Bonus") ? bonus : normal).push_back(entry.key);
        }
    }
    std::string chosen;
    if (type == LevelModule::Data::LevelType::Bonus && !bonus.empty()) {
        chosen = bonus[static_cast<std::size_t>(rules.BonusScheme(userLevel, static_cast<int>(bonus.size())))];
    } else if (type == LevelModule::Data::LevelType::Normal) {
        const int index = rules.ChooseScheme(rules.CalculateSchemeFromLevel(userLevel), normal);
        if (index >= 0) {
            chosen = normal[static_cast<std::size_t>(index)];
        }
    } else if (!normal.empty()) {
        chosen = normal.front();
    }
    if (chosen.empty()) {
        eng::LogWarning("level", "no colour scheme fits this level; its materials keep their colours");
        return std::nullopt;
    }
    const eng::AssetEntry* entry = catalogue.Find(chosen);
    const auto text = entry != nullptr ? catalogue.ReadBuiltIn(entry->file) : std::nullopt;
    const nlohmann::json scheme = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto materials = scheme.is_object() ? scheme.find("materials") : scheme.end();
    if (!scheme.is_object() || materials == scheme.end() || !materials->is_object()) {
        eng::LogError("level", "colour scheme \"" + chosen + "\" has no materials");
        return std::nullopt;
    }
    for (const auto& [role, value] : materials->items()) {
        const std::optional<eng::Color> color = ReadColor(value);
        if (!color) {
            eng::LogWarning("level", "colour scheme \"" + chosen + "\": " + role + " is not a colour");
            continue;
        }
        if (role == "MATERIAL_BACKGROUND") {
            LastBackground() = color;
            continue;
        }
        LevelLook::SetRoleColor(role, *color);
    }
    return chosen;
}

std::optional<eng::Color> ColorSchemeSwitcher::BackgroundColor()
{
    return LastBackground();
}

}  // namespace Game::Map
