#include "game/level/ColorSchemeSwitcher.h"

#include "game/level/LevelBackground.h"
#include "game/level/LevelLook.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/render/Material.h"
#include "eng/render/Texture2D.h"

#include <nlohmann/json.hpp>

namespace Game::Map {

namespace {

constexpr std::string_view kBackgroundRole = "MATERIAL_BACKGROUND";
constexpr std::string_view kRailRole = "MATERIAL_RAILES_SLIDER_PIN";

struct SwitcherState {
    std::optional<eng::Color> background;
    std::string scheme;
    std::string themeKey;
    int theme = -1;
};

SwitcherState& State()
{
    static SwitcherState state;
    return state;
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

// A role's entry: a colour (its "_Color"), or an object of colour and number
// properties. False when nothing in it could be read.
bool ApplyProperties(const std::string& scheme, const std::string& role, const nlohmann::json& value,
                     eng::Material& material)
{
    if (const std::optional<eng::Color> color = ReadColor(value)) {
        material.SetColor(*color);
        return true;
    }
    if (!value.is_object()) {
        return false;
    }
    bool any = false;
    for (const auto& [name, property] : value.items()) {
        if (const std::optional<eng::Color> color = ReadColor(property)) {
            material.SetColor(name, *color);
            any = true;
        } else if (property.is_number()) {
            material.SetFloat(name, property.get<float>());
            any = true;
        } else {
            eng::LogWarning("level", "colour scheme \"" + scheme + "\": " + role + "." + name +
                                         " is neither a colour nor a number");
        }
    }
    return any;
}

void ApplyBackground(const std::string& scheme, const nlohmann::json& value)
{
    eng::Material& back = *LevelBackground::Material();
    if (const std::optional<eng::Color> color = ReadColor(value)) {
        // One colour: the top, with a slightly deeper bottom.
        float h = 0.0f;
        float s = 0.0f;
        float v = 0.0f;
        color->ToHsv(h, s, v);
        back.SetColor("_MiddleColor", *color);
        back.SetColor("_SideColor", eng::Color::FromHsv(h, std::min(s * 1.6f + 0.05f, 1.0f), v * 0.88f));
    } else if (!value.is_object() || !ApplyProperties(scheme, std::string(kBackgroundRole), value, back)) {
        eng::LogWarning("level", "colour scheme \"" + scheme + "\": MATERIAL_BACKGROUND is not a colour");
        return;
    }
    State().background = back.GetColor("_MiddleColor");
}

}  // namespace

eng::Color ColorSchemeSwitcher::RailColor(const eng::Color& middle)
{
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    middle.ToHsv(h, s, v);
    eng::Color rail = eng::Color::FromHsv(h, s, v * 0.7f);
    rail.a = middle.a;
    return rail;
}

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
        TryChangeTexture(userLevel, rules, catalogue);
        return std::nullopt;
    }
    const eng::AssetEntry* entry = catalogue.Find(chosen);
    const auto text = entry != nullptr ? catalogue.ReadBuiltIn(entry->file) : std::nullopt;
    const nlohmann::json scheme = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto materials = scheme.is_object() ? scheme.find("materials") : scheme.end();
    if (!scheme.is_object() || materials == scheme.end() || !materials->is_object()) {
        eng::LogError("level", "colour scheme \"" + chosen + "\" has no materials");
        TryChangeTexture(userLevel, rules, catalogue);
        return std::nullopt;
    }
    for (const auto& [role, value] : materials->items()) {
        if (role == kBackgroundRole) {
            ApplyBackground(chosen, value);
            continue;
        }
        const std::shared_ptr<eng::Material> material = LevelLook::RoleMaterial(role);
        if (material == nullptr) {
            continue;  // no object of this level draws with the role
        }
        if (!ApplyProperties(chosen, role, value, *material)) {
            eng::LogWarning("level", "colour scheme \"" + chosen + "\": " + role + " is not a colour");
        }
    }
    // The slider pins' rails: the background's top colour, darker.
    if (const std::shared_ptr<eng::Material> rail = LevelLook::RoleMaterial(kRailRole)) {
        rail->SetColor("_LightColor", RailColor(LevelBackground::Material()->GetColor("_MiddleColor")));
    }
    TryChangeTexture(userLevel, rules, catalogue);
    State().scheme = chosen;
    return chosen;
}

int ColorSchemeSwitcher::TryChangeTexture(int userLevel, const ColorSchemeRules& rules,
                                          const eng::AssetCatalogue& catalogue)
{
    const std::vector<std::string> themes = LevelBackground::ThemeKeys(catalogue);
    if (themes.empty()) {
        return State().theme;
    }
    const int theme = rules.TextureTheme(userLevel, static_cast<int>(themes.size()));
    eng::Material& back = *LevelBackground::Material();
    back.SetMainTexture(LevelBackground::ThemeTexture(themes[static_cast<std::size_t>(theme)], catalogue));
    back.SetFloat("_Brightness", theme == 0 ? 0.0f : LevelBackground::kThemeBrightness);
    back.SetRenderQueue(LevelBackground::kRenderQueue);
    State().theme = theme;
    State().themeKey = themes[static_cast<std::size_t>(theme)];
    return theme;
}

std::optional<eng::Color> ColorSchemeSwitcher::BackgroundColor()
{
    return State().background;
}

int ColorSchemeSwitcher::CurrentTheme()
{
    return State().theme;
}

std::string ColorSchemeSwitcher::DebugText()
{
    const SwitcherState& state = State();
    return state.scheme + " (BG:" + (state.themeKey.empty() ? std::string("none") : state.themeKey) + ")";
}

}  // namespace Game::Map
