#pragma once

#include "game/level/ColorSchemeRules.h"
#include "game/level/LevelType.h"

#include "eng/render/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class AssetCatalogue;
class Material;
}  // namespace eng

namespace Game::Map {

// Recolours the level's shared role materials with the colour scheme chosen
// for the level: schemes are catalogue assets of type "scheme" (key = the
// scheme's name, file {"materials": {"MATERIAL_PLATFORMS1": [r, g, b, a], ...}},
// a role's entry a colour (its "_Color") or an object of colour and number
// properties, {"_LightColor": [r, g, b, a], "_Glossiness": 0.5});
// normal levels take the scheme of CalculateSchemeFromLevel by name, bonus
// levels the bonus schemes (names beginning "Bonus") by position, the other
// kinds the first scheme. A role the scheme lacks keeps its colour. The
// background (LevelBackground) takes the scheme's "_MiddleColor" (top) and
// "_SideColor" (bottom), or one colour with a deeper bottom; the slider
// pins' rails take the top colour at 0.7 of its brightness; the background
// theme texture follows the level number on its own cycle, and a daily
// challenge shows the catalogue's challenge background (a "texture" entry
// labelled "challengeBackground") instead when there is one.
//
// One switcher serves the process (Shared) and outlives the gameplay
// scenes. Scheme loads are asynchronous through the catalogue, each scheme
// loaded when it is needed and held until a different one has been applied.
// While a load runs the switcher is busy and a further request waits; a
// newer waiting request replaces an older one, whose callback is then never
// called. Each finished set-up calls its own callback (possibly inside
// SetupColorScheme, when the scheme is the one already applied), then
// onLoaded. A scheme or core load that fails still ends the set-up. Main
// thread only.
class ColorSchemeSwitcher {
public:
    using Callback = std::function<void()>;

    // What one set-up asks for; read when the request runs.
    struct Request {
        LevelModule::Data::LevelType type = LevelModule::Data::LevelType::Normal;
        int userLevel = 0;
        ColorSchemeRules rules;
        // The riddle number of a riddle level (slot + page x 9 + 1): it picks
        // the "Riddle ..." scheme, cycling through them.
        int riddleNumber = 1;
    };

    static ColorSchemeSwitcher& Shared();

    // The first call for a catalogue runs ModuleInit (later calls for the
    // same catalogue keep the running state, as across scene reloads;
    // another catalogue starts afresh).
    void Attach(eng::AssetCatalogue& catalogue);
    // Clears busy and queued and takes the core materials (the shared
    // background and rail materials, read at once).
    void ModuleInit(eng::AssetCatalogue& catalogue);
    // Chooses and applies the scheme and background of the level, then calls done.
    void SetupColorScheme(Request request, Callback done);
    // Puts the colours of the scheme in force again onto the role materials
    // (those made since it was applied take them); nothing while a switch runs.
    void ReapplyHeld();
    // Forgets every state (the catalogue, the scheme it held, busy and
    // queued); answers of loads still under way are ignored. Releases
    // nothing: the catalogue may be gone (tests, a new game boot).
    void Reset();

    bool isBusy() const { return m_busy; }
    bool isQueued() const { return m_queued; }
    // Called after every completed set-up, after its callback; unset by default.
    Callback onLoaded;

    // The scheme applied last ("" before any); the core rail material.
    const std::string& CurrentScheme() const { return m_scheme; }
    const std::shared_ptr<eng::Material>& RailMaterial() const { return m_railMaterial; }

    // The scheme a level gets among the catalogue's schemes, "" when none fits.
    static std::string ChooseScheme(const Request& request, const eng::AssetCatalogue& catalogue);
    // Copies a scheme file's colours into the shared role materials and the
    // background; false (logged) when the file has no materials.
    static bool ApplyScheme(const std::string& name, const std::string& text);
    // Puts the level's background theme on the background material (its
    // pattern, brightness 0 for the first theme and 0.12 for the others,
    // draw order 1998); the theme's position, or -1 without themes (nothing
    // changes then).
    static int TryChangeTexture(int userLevel, const ColorSchemeRules& rules,
                                const eng::AssetCatalogue& catalogue);
    // Puts the challenge background on the background material (brightness
    // 0.12, draw order 1998); false (nothing changes) when the catalogue has none.
    static bool PutChallengeTexture(const eng::AssetCatalogue& catalogue);
    // The catalogue key of the challenge background, "" when there is none.
    static std::string ChallengeTextureKey(const eng::AssetCatalogue& catalogue);
    // The background's top colour of the scheme last applied.
    static std::optional<eng::Color> BackgroundColor();
    // The position of the background theme last put on, or -1 (none yet, or
    // the challenge background).
    static int CurrentTheme();
    // "<scheme> (BG:<theme>)" for the debug panel.
    static std::string DebugText();
    // Told DebugText each time a scheme has been applied (the debug tools set it; unset: nobody).
    static inline std::function<void(const std::string&)> debugTextChanged;
    // The rail colour for a background top colour: same hue and saturation, 0.7 of the value.
    static eng::Color RailColor(const eng::Color& middle);

private:
    void SwitchToColorScheme(const std::string& name);
    void OnSchemeLoaded(const std::string& name, bool ok);
    void ColourRails();
    void ChangeTexture();
    void TryComplete();

    eng::AssetCatalogue* m_catalogue = nullptr;
    std::uint64_t m_catalogueId = 0;
    std::uint64_t m_generation = 0;
    bool m_busy = false;
    bool m_queued = false;
    Request m_request;
    Request m_queuedRequest;
    Callback m_callback;
    Callback m_queueCallback;
    std::string m_scheme;
    // The catalogue key whose load the switcher holds ("" for none).
    std::string m_handle;
    std::shared_ptr<const std::string> m_bytes;
    std::shared_ptr<eng::Material> m_backMaterial;
    std::shared_ptr<eng::Material> m_railMaterial;
};

}  // namespace Game::Map
