#pragma once

#include "game/core/BaseLayout.h"
#include "game/core/BaseNonMonoModule.h"
#include "game/core/MenuLayoutController.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/RoutineHandle.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class RawImage;
class RectTransform;
class SceneObject;
class Text;
class World;
}  // namespace eng

namespace Game::MainMenu {

class ChestKeysGroup;
class HudEventWidget;
class RewardedVideoButton;
class RiddleMainMenu;
class GameActiveHudLayout;
class SettingsModule;

// On a bonus level whose pot has released every coin: one more coin ball for
// a rewarded advertisement, or "no thanks", which completes the level.
class BonusOneMoreCoinLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(BonusOneMoreCoinLayout)
    static constexpr std::string_view kRewarded = "ad_rewarded_bonus_level_one_more_coin";
    BonusOneMoreCoinLayout() : BaseLayout("Game.MainMenu.BonusOneMoreCoinLayout") {}
    static BonusOneMoreCoinLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void ControllerDestroy() override;
    void NoThanks();
    void OneMoreCoinClick();

    eng::Handle<eng::Button> noThanksButton;
    eng::Handle<RewardedVideoButton> getCoinButton;

private:
    bool m_answered = false;
    std::uint64_t m_click = 0;
};

// Whether the gameplay scene's menu holds a real screen under this name: false
// for a name it does not hold and for a screen of a later area that is still
// a PendingScreenLayout. A way into a screen shows only once it is true.
bool IsScreenBuilt(std::string_view layoutName);

// The screens of areas above the menus: each maker builds its screen, by
// layout name, into the gameplay scene's container in place of the pending
// screen. The areas fill this at start-up; the composition empties it when
// it ends. Main thread only.
struct GameplayScreenMakers {
    std::vector<std::pair<std::string, std::function<void(eng::SceneObject& container)>>> makers;
    // Replaces an earlier maker of the same name.
    void Set(std::string layoutName, std::function<void(eng::SceneObject& container)> make);
    static GameplayScreenMakers& Current();
};

// A screen of a later area that is not built yet: registered under its name
// so opening it works, with one button that closes it (so a chain that
// opens it goes on).
class PendingScreenLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(PendingScreenLayout)
    PendingScreenLayout() : BaseLayout("Game.MainMenu.PendingScreenLayout") {}
    static PendingScreenLayout& Create(eng::SceneObject& container, std::string name);
    void LayoutInit() override;
    void ControllerDestroy() override;
    void Close();

    std::string layoutName;
    eng::Handle<eng::Button> closeButton;

private:
    std::uint64_t m_click = 0;
};

// The tap-to-start overlay: a translucent cover over a level that waits for
// the player, with its label. In a level without a start pin a tap on the
// cover ("TapStartOverlay") starts the level; with one, the pin's pull does
// (the map module hears the player's input) and a tap on the cover does nothing.
class TapToStartLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(TapToStartLayout)
    TapToStartLayout() : BaseLayout("Game.MainMenu.TapToStartLayout") {}
    static TapToStartLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    // With a start pin the overlay lets presses through, so that the pin
    // under it can be pulled (the map's gate keeps every other mechanism
    // refusing them); without one the overlay takes the tap that starts.
    // Opening also switches the start-pin camera on, drawing the start pin
    // into startPinRawImage above the cover; switching the layout off
    // switches it off.
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void OnDisable() override;
    void OnOverlayClick();
    // While the cover waits for a start pin: the label keeps the pin's
    // screen height (plus offsetTapToStartObject, screen pixels; its x moves
    // by that offset's x) and the hand points at the pin (offsetHand: x along
    // the pin's own up axis, y along the world's up, world units), both
    // followed through the level camera every frame. Without a start pin the
    // label stays in its bar and the hand is hidden.
    void Update() override;

    eng::Handle<eng::Button> tapStartOverlay;
    eng::Handle<eng::RawImage> startPinRawImage;
    eng::Handle<eng::RectTransform> tapToStartObject;
    eng::Handle<eng::RectTransform> tapToStartHand;
    glm::vec2 offsetTapToStartObject{0.0f, -160.0f};
    glm::vec2 offsetHand{0.0f, -0.35f};

private:
    std::uint64_t m_click = 0;
    // The pin's world point and the hand's aim, taken on the first frame that follows them.
    bool m_aimTaken = false;
    glm::vec3 m_pinPoint{0.0f};
    glm::vec3 m_handPoint{0.0f};
};

// The level HUD's top layer: the level label, home (before the first input)
// or replay (after it) from level 6 on, the settings button up to level 5,
// and a rewarded skip. Home and replay are one way on each: the first press wins.
class MainMenuLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(MainMenuLayout)
    static constexpr std::string_view kSkipRewarded = "ad_rewarded_skip_level";
    static constexpr std::string_view kReplayInterstitial = "ad_interstitial_restart_level";
    // The debug entry is compiled in or not; the device's debug flag from the
    // configuration (or its cached file) cannot switch it on.
    static constexpr bool kDebugToolsBuilt = PINBLOOM_DEBUG_TOOLS != 0;
    MainMenuLayout() : BaseLayout("Game.MainMenu.MainMenuLayout") {}
    static MainMenuLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    // The first opening brings the home or the settings button in.
    void OnTransitionIn() override;
    void ControllerDestroy() override;
    void OnDestroy() override;
    // Called by the level flow when the level has been built.
    void UpdateLevelText();
    void PlayerInput();
    void OnSkipLevelClick();
    void OnHomeReplayClick();
    // Escape in the level with no popup open.
    void OnBackKey();
    void HideHud();
    void HideRiddle();
    // A chest key collected in the level: the key panel fills its next slot;
    // returns where that slot is.
    glm::vec3 AddKey();
    // Where a collected puzzle piece flies to.
    eng::RectTransform* PuzzlePiece() const;

    bool homeButtonActive() const { return m_homeButtonActive; }
    bool firstPinActivated() const { return m_firstPinActivated; }

    eng::Handle<eng::Button> homeReplayButton;
    eng::Handle<eng::Text> homeIcon;
    eng::Handle<eng::Button> settingsButton;
    eng::Handle<RewardedVideoButton> rewardedSkipButton;
    eng::Handle<eng::Text> levelText;
    eng::Handle<ChestKeysGroup> chestKeysGroup;
    eng::Handle<eng::RectTransform> puzzlePiece;
    eng::Handle<RiddleMainMenu> riddleController;

private:
    void Unsubscribe();
    void FinishTransition(bool home);

    bool m_homeButtonActive = true;
    bool m_firstPinActivated = false;
    bool m_hudHiddenForDebug = false;
    bool m_wayChosen = false;
    // The home or settings button still has to come in (at the first opening).
    bool m_entrancePending = false;
    eng::Subscription m_inputSubscription;
    eng::Subscription m_completeSubscription;
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
};

// The HUD's lower layer: the widgets of the daily challenge, the running ball
// effect, the leaderboard and the riddle pages (each shown when its record
// has something to show; the ball effect's hides at the first input), and
// the pin-and-ball shop button from shopPinAndBallsOpenOnLevel on, hidden at
// the first input. A riddle level hides all of them.
class GameActiveHudLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(GameActiveHudLayout)
    GameActiveHudLayout() : BaseLayout("Game.MainMenu.GameActiveHudLayout") {}
    static GameActiveHudLayout& Create(eng::SceneObject& container);
    void ControllerDestroy() override;
    void OnDestroy() override;
    void OnMapLoaded();
    void Hide();
    // Hides each of the four widgets.
    void HideDebug();
    void PinAndBallShopButtonClick();

    eng::Handle<HudEventWidget> dailyChallengeWidget;
    eng::Handle<HudEventWidget> ballEffectWidget;
    eng::Handle<HudEventWidget> leaderboardWidget;
    eng::Handle<HudEventWidget> riddleWidget;
    eng::Handle<eng::Button> shopWidget;

private:
    void Unsubscribe();
    eng::Subscription m_inputSubscription;
    std::uint64_t m_click = 0;
};

// The module of the gameplay scene that owns its screens: it takes up each
// screen under "MainMenu" by name into its layout controller (the level-end
// screens of the configured flow), opens the HUD one second after it starts
// unless video mode is on, and binds the not-enough-balls notice to the
// level's events (shown as the balls run out, ended when extra balls come). Destroying it twice is harmless;
// it cancels only its own pending HUD opening.
class MainMenuModule : public BaseControllers::BaseNonMonoModule {
public:
    MainMenuModule() : BaseNonMonoModule("Game.MainMenu.MainMenuModule") {}
    ~MainMenuModule() override;

    // Builds "MainMenu" (a screen canvas) with every screen of the gameplay
    // scene under it, switched off, for both level-end flows.
    static eng::SceneObject& BuildScreens(eng::World& world);

    void ModuleInit() override;
    void ModuleDestroy() override;
    Core::Menu::BaseLayout* GetLayout(std::string_view name) const;
    GameActiveHudLayout* GetActiveHudLayout() const { return m_activeHudLayout.Get(); }
    void DelayInit();
    const Core::Menu::MenuLayoutController* layoutsController() const { return m_layouts.get(); }
    // The screen names of the table, in the order they are taken up.
    static std::vector<std::string> LayoutNamesInOrder(bool newFlow);

private:
    void BindNotEnoughInfo(eng::SceneObject& container);
    void UnbindScene();

    std::unique_ptr<Core::Menu::MenuLayoutController> m_layouts;
    // The scene's event bindings of its notices.
    std::vector<eng::Subscription> m_sceneBindings;
    eng::Handle<GameActiveHudLayout> m_activeHudLayout;
    eng::RoutineHandle m_delayInit;
    bool m_destroyed = false;
    // The video-mode switch, looked up in the module registry; none: off.
    const SettingsModule* m_settings = nullptr;
};

}  // namespace Game::MainMenu
