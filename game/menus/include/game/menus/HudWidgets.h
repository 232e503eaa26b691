#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {

// The level HUD's widgets of the event, economy and rooms areas. Each shows
// what its area's record says: through the hook below when set, else through
// the core's record seam (Data::FeatureRecords: the chest keys held, the
// running ball effect) or, for records the seam does not carry yet, the
// stand-in's answer (no challenge, competition or riddle page; riddle 1).
// Main thread only.
enum class HudWidgetKind { DailyChallenge = 0, BallEffect = 1, Leaderboard = 2, Riddle = 3 };

struct HudRecordHooks {
    // Chest keys held (0..3); FeatureRecords::ChestKeysData (0 by default).
    std::function<int()> chestKeysCount;
    // Whether the widget has something to show (a challenge day to play, a
    // running ball effect, a competition, an open riddle page); the ball
    // effect from FeatureRecords::BallEffectsData, the others false.
    std::function<bool(HudWidgetKind)> widgetShown;
    // The riddle level being played (the riddle panel's number); 1.
    std::function<int()> riddleLevelNumber;
    static HudRecordHooks& Current();
};

// The chest keys collected in levels: three slots, gold when filled. Shown
// while at least one key is held.
class ChestKeysGroup : public eng::Component {
public:
    ENG_COMPONENT(ChestKeysGroup)
    static constexpr int kSlots = 3;
    static ChestKeysGroup& Create(eng::SceneObject& parent);
    // Shows the keys held.
    void Init();
    // One more key (at most three): fills the next slot, shows the group and
    // returns where that slot is on the screen's canvas.
    glm::vec3 AddKey();
    void Hide();
    int keys() const { return m_keys; }

    std::array<eng::Handle<eng::Image>, kSlots> slots;

private:
    void Show();
    int m_keys = 0;
};

// The HUD's panel of a riddle level: "Riddle N", shown from the level's
// build until the level is complete.
class RiddleMainMenu : public eng::Component {
public:
    ENG_COMPONENT(RiddleMainMenu)
    static RiddleMainMenu& Create(eng::SceneObject& parent);
    void Init();
    void UpdateView();
    void OnLevelStart() { m_started = true; }
    void Hide();
    bool started() const { return m_started; }

    eng::Handle<eng::Text> levelText;

private:
    bool m_started = false;
};

// One round widget button of the HUD's lower layer; its press opens its
// area's screen by name.
class HudEventWidget : public eng::Component {
public:
    ENG_COMPONENT(HudEventWidget)
    static HudEventWidget& Create(eng::SceneObject& parent, HudWidgetKind kind);
    // Shown exactly when its record has something to show.
    void Init();
    void Hide();
    void OnDestroy() override;
    // The screen its press opens.
    static std::string_view ScreenOf(HudWidgetKind kind);

    HudWidgetKind kind = HudWidgetKind::DailyChallenge;
    eng::Handle<eng::Button> button;

private:
    std::uint64_t m_click = 0;
};

}  // namespace Game::MainMenu
