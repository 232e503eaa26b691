/*
 * Colours a level's shared materials from a scheme file and picks the texture behind it. A request
 * passes from SetupColorScheme through the choice of a scheme and an asynchronous load to
 * TryComplete, which runs the callbacks. One request runs at a time and one more can wait. What
 * the backdrop currently shows is kept in a state shared by the whole process, which the static
 * getters read.
 */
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

constexpr std::string_view kChallengeLabel = "challengeBackground";

// What the backdrop shows, for the camera and the debug panel.
struct SwitcherState {
    // Empty until a scheme's background entry has been applied.
    std::optional<eng::Color> background;
    std::string scheme;
    std::string themeKey;
    // Stays -1 until a theme is put on, and returns to -1 while a challenge texture is shown,
    // since that one is not in the theme list.
    int theme = -1;
};

SwitcherState& State()
{
    static SwitcherState state;
    return state;
}

std::optional<eng::Color> ReadColor(const nlohmann::json& value)
{
    // Four numbers in the order red, green, blue, alpha are required. Three numbers are not taken
    // as an opaque colour, and values are not clamped.
    if (!value.is_array() || value.size() != 4) {
        return std::nullopt;
    }
    for (const auto& c : value) {
        if (!c.is_number()) {
            return std::nullopt;
        }
    }
    return eng::Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                      value[3].get<float>());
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
    // Unreadable properties are logged and skipped while the others still take effect, so one bad
    // entry does not discard the role. An empty object counts as unreadable.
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
        // Saturation 0.5 becomes 0.85 and brightness 1.0 becomes 0.88. From a saturation of about
        // 0.6 the cap at 1 takes hold.
        back.SetColor("_SideColor", eng::Color::FromHsv(h, std::min(s * 1.6f + 0.05f, 1.0f), v * 0.88f));
    } else if (!value.is_object() || !ApplyProperties(scheme, std::string(kBackgroundRole), value, back)) {
        eng::LogWarning("level", "colour scheme \"" + scheme + "\": MATERIAL_BACKGROUND is not a colour");
        return;
    }
    // Read back from the material because an object entry may leave out "_MiddleColor"; the colour
    // already there is then the one reported.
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
    // The HSV round trip carries no alpha, so it is copied over separately.
    rail.a = middle.a;
    return rail;
}

ColorSchemeSwitcher& ColorSchemeSwitcher::Shared()
{
    static ColorSchemeSwitcher switcher;
    return switcher;
}

void ColorSchemeSwitcher::Attach(eng::AssetCatalogue& catalogue)
{
    // The instance id is compared as well as the address, because a new catalogue can be created
    // where an old one used to be.
    if (m_catalogue != &catalogue || m_catalogueId != catalogue.instanceId()) {
        ModuleInit(catalogue);
    }
}

void ColorSchemeSwitcher::Reset()
{
    // The counter has to outlive the assignment below, which sets the other members back to their
    // defaults. Load callbacks compare it with the value they captured, and a counter that started
    // again could match a load begun before the reset.
    const std::uint64_t generation = m_generation + 1;
    *this = ColorSchemeSwitcher();
    m_generation = generation;
    State() = SwitcherState();
}

void ColorSchemeSwitcher::ModuleInit(eng::AssetCatalogue& catalogue)
{
    // The held scheme is given back only to the same living catalogue that loaded it; otherwise
    // the stored pointer may no longer be valid. This must come before Reset, which clears
    // m_handle.
    if (m_catalogue == &catalogue && m_catalogueId == catalogue.instanceId() && !m_handle.empty()) {
        catalogue.Release(m_handle);
    }
    Reset();
    m_catalogue = &catalogue;
    m_catalogueId = catalogue.instanceId();
    // The core materials are the shared role materials, read at once: the
    // background's (made here) and the rails'. No scheme load runs yet, so
    // the switcher is idle when this returns.
    m_backMaterial = LevelBackground::Material();
    m_railMaterial = catalogue.CanLocate(kRailRole) ? LevelLook::MaterialFor(kRailRole, catalogue) : nullptr;
    if (m_railMaterial == nullptr) {
        eng::LogWarning("level", "no rail material; the slider pins' rails keep their colour");
    }
}

// Puts the held colours on the role materials again without a load, a texture change or callbacks,
// for example after new roles have appeared. It does nothing while a request is running or before
// a scheme has been loaded.
void ColorSchemeSwitcher::ReapplyHeld()
{
    if (m_bytes != nullptr && !m_busy) {
        ApplyScheme(m_scheme, *m_bytes);
        ColourRails();
    }
}

void ColorSchemeSwitcher::SetupColorScheme(Request request, Callback done)
{
    if (m_busy || m_catalogue == nullptr) {
        if (m_catalogue == nullptr) {
            eng::LogError("level", "the colour scheme switcher has no catalogue; the request waits");
        }
        // There is a single waiting place. A later request overwrites an earlier waiting one, and
        // the callback of the overwritten request is not run.
        m_queued = true;
        m_queuedRequest = std::move(request);
        m_queueCallback = std::move(done);
        return;
    }
    m_callback = std::move(done);
    m_request = std::move(request);
    m_busy = true;
    if (m_request.type == LevelModule::Data::LevelType::DailyChallenge) {
        // The challenge texture goes on at once, without waiting for the scheme; ChangeTexture
        // later leaves it in place.
        PutChallengeTexture(*m_catalogue);
    }
    const std::string chosen = ChooseScheme(m_request, *m_catalogue);
    if (chosen.empty()) {
        // A missing scheme still counts as completion, so the caller's callback runs and the
        // texture is still picked.
        eng::LogWarning("level", "no colour scheme fits this level; its materials keep their colours");
        ChangeTexture();
        TryComplete();
        return;
    }
    SwitchToColorScheme(chosen);
}

void ColorSchemeSwitcher::SwitchToColorScheme(const std::string& name)
{
    if (name == m_scheme && m_bytes != nullptr) {
        // The scheme in force: nothing is loaded; its held colours go again
        // onto the role materials (a role this level shows first takes them)
        // and the background's texture is picked again.
        ApplyScheme(name, *m_bytes);
        ColourRails();
        ChangeTexture();
        TryComplete();
        return;
    }
    // Captured by value so that a result arriving after a Reset can be told apart and is not
    // applied. The callback also captures this, so the switcher has to outlive the loads it
    // starts.
    const std::uint64_t generation = m_generation;
    m_catalogue->LoadAsync(name, [this, generation, name](const eng::AssetLoadResult& result) {
        if (generation != m_generation) {
            if (result.Ok() && m_catalogue != nullptr) {
                m_catalogue->Release(name);
            }
            return;
        }
        bool ok = result.Ok();
        // A file that loads but cannot be applied gives up its hold here and is then treated like
        // a failed load. ApplyScheme has already logged the reason.
        if (ok && !ApplyScheme(name, *result.bytes)) {
            m_catalogue->Release(name);
            ok = false;
        } else if (!ok) {
            eng::LogError("level", "colour scheme \"" + name + "\" did not load: " + result.error);
        }
        if (ok) {
            // The text is kept so that the same scheme can be applied again without loading it.
            m_bytes = result.bytes;
        }
        OnSchemeLoaded(name, ok);
    });
}

void ColorSchemeSwitcher::OnSchemeLoaded(const std::string& name, bool ok)
{
    if (ok) {
        // Has to follow ApplyScheme, because the rail colour is derived from the background colour
        // that it has just set.
        ColourRails();
    }
    // Runs after a failed load too, so the level still gets its texture while the previous scheme
    // stays recorded as the one in force.
    ChangeTexture();
    if (ok) {
        // The previous scheme's load goes once the new one is in force.
        if (!m_handle.empty() && m_handle != name) {
            m_catalogue->Release(m_handle);
        } else if (m_handle == name) {
            m_catalogue->Release(name);  // held once
        }
        m_handle = name;
        m_scheme = name;
        State().scheme = name;
    }
    TryComplete();
}

void ColorSchemeSwitcher::ColourRails()
{
    // The slider pins' rails: the background's top colour, darker.
    if (m_railMaterial != nullptr) {
        m_railMaterial->SetColor("_LightColor",
                                 RailColor(LevelBackground::Material()->GetColor("_MiddleColor")));
    }
}

void ColorSchemeSwitcher::ChangeTexture()
{
    // A daily challenge keeps its own background when there is one.
    if (m_request.type == LevelModule::Data::LevelType::DailyChallenge &&
        !ChallengeTextureKey(*m_catalogue).empty()) {
        return;
    }
    TryChangeTexture(m_request.userLevel, m_request.rules, *m_catalogue);
}

void ColorSchemeSwitcher::TryComplete()
{
    // Cleared before anything else: with the flag still set, the waiting request started below
    // would only be queued again.
    m_busy = false;
    if (m_queued) {
        // The waiting request replaces the finished one, whose callback is dropped.
        m_queued = false;
        m_callback = nullptr;
        SetupColorScheme(std::move(m_queuedRequest), std::move(m_queueCallback));
        return;
    }
    // Moved out before it is called, since the callback may start a new request and so store a new
    // callback in m_callback.
    const Callback done = std::move(m_callback);
    m_callback = nullptr;
    if (debugTextChanged) {
        debugTextChanged(DebugText());
    }
    if (done) {
        done();
    }
    if (onLoaded) {
        onLoaded();
    }
}

// Sorts the catalogue's schemes into three groups by key prefix and picks from the group that fits
// the level type. Riddle and bonus levels without schemes of their own, and the remaining types,
// get the first normal scheme. The result depends on the order of the catalogue's entries and is
// empty when nothing fits.
std::string ColorSchemeSwitcher::ChooseScheme(const Request& request, const eng::AssetCatalogue& catalogue)
{
    std::vector<std::string> normal;
    std::vector<std::string> bonus;
    std::vector<std::string> riddle;
    for (const eng::AssetEntry& entry : catalogue.Entries()) {
        if (entry.type == "scheme") {
            (entry.key.starts_with("Bonus")    ? bonus
             : entry.key.starts_with("Riddle") ? riddle
                                               : normal)
                .push_back(entry.key);
        }
    }
    const ColorSchemeRules& rules = request.rules;
    if (request.type == LevelModule::Data::LevelType::Riddle && !riddle.empty()) {
        const int count = static_cast<int>(riddle.size());
        // The double remainder keeps the index in range for negative numbers: riddle -1 of 3 gives
        // 2.
        return riddle[static_cast<std::size_t>(((request.riddleNumber % count) + count) % count)];
    }
    if (request.type == LevelModule::Data::LevelType::Bonus && !bonus.empty()) {
        return bonus[static_cast<std::size_t>(
            rules.BonusScheme(request.userLevel, static_cast<int>(bonus.size())))];
    }
    if (request.type == LevelModule::Data::LevelType::Normal) {
        const int index = rules.ChooseScheme(rules.CalculateSchemeFromLevel(request.userLevel), normal);
        return index >= 0 ? normal[static_cast<std::size_t>(index)] : std::string();
    }
    return normal.empty() ? std::string() : normal.front();
}

bool ColorSchemeSwitcher::ApplyScheme(const std::string& name, const std::string& text)
{
    // Parsing is told not to throw; bad text gives a discarded value, which is not an object and
    // is refused below.
    const nlohmann::json scheme = nlohmann::json::parse(text, nullptr, false);
    const auto materials = scheme.is_object() ? scheme.find("materials") : scheme.end();
    if (!scheme.is_object() || materials == scheme.end() || !materials->is_object()) {
        eng::LogError("level", "colour scheme \"" + name + "\" has no materials");
        return false;
    }
    for (const auto& [role, value] : materials->items()) {
        if (role == kBackgroundRole) {
            ApplyBackground(name, value);
            continue;
        }
        const std::shared_ptr<eng::Material> material = LevelLook::RoleMaterial(role);
        if (material == nullptr) {
            continue;  // no object of this level draws with the role
        }
        if (!ApplyProperties(name, role, value, *material)) {
            eng::LogWarning("level", "colour scheme \"" + name + "\": " + role + " is not a colour");
        }
    }
    // Success means that the file had a materials object. Single roles that could not be read are
    // only logged and do not make the scheme fail.
    return true;
}

int ColorSchemeSwitcher::TryChangeTexture(int userLevel, const ColorSchemeRules& rules,
                                          const eng::AssetCatalogue& catalogue)
{
    const std::vector<std::string> themes = LevelBackground::ThemeKeys(catalogue);
    if (themes.empty()) {
        // Without themes the backdrop is left alone and the current theme number is returned.
        return State().theme;
    }
    const int theme = rules.TextureTheme(userLevel, static_cast<int>(themes.size()));
    eng::Material& back = *LevelBackground::Material();
    back.SetMainTexture(LevelBackground::ThemeTexture(themes[static_cast<std::size_t>(theme)], catalogue));
    // Theme 0 is drawn with a brightness of 0, the others with the common theme brightness.
    back.SetFloat("_Brightness", theme == 0 ? 0.0f : LevelBackground::kThemeBrightness);
    back.SetRenderQueue(LevelBackground::kRenderQueue);
    State().theme = theme;
    State().themeKey = themes[static_cast<std::size_t>(theme)];
    return theme;
}

std::string ColorSchemeSwitcher::ChallengeTextureKey(const eng::AssetCatalogue& catalogue)
{
    // The first labelled texture in catalogue order wins; an empty key means that there is none.
    for (const eng::AssetEntry& entry : catalogue.Entries()) {
        if (entry.type == "texture" && entry.HasLabel(kChallengeLabel)) {
            return entry.key;
        }
    }
    return {};
}

bool ColorSchemeSwitcher::PutChallengeTexture(const eng::AssetCatalogue& catalogue)
{
    const std::string key = ChallengeTextureKey(catalogue);
    if (key.empty()) {
        return false;
    }
    eng::Material& back = *LevelBackground::Material();
    back.SetMainTexture(LevelBackground::ThemeTexture(key, catalogue));
    back.SetFloat("_Brightness", LevelBackground::kThemeBrightness);
    back.SetRenderQueue(LevelBackground::kRenderQueue);
    State().theme = -1;
    State().themeKey = key;
    return true;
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
