/*
 * Builds the gameplay scene's menu screens and drives them from the start of a level to its
 * replay, skip or exit. A screen's Create makes its objects and fills its handles, LayoutInit
 * subscribes to buttons and signals, and ControllerDestroy ends those subscriptions.
 * MainMenuModule finds or builds the container, registers a layout for each name and, after a
 * one-second wait, asks for the two HUD screens to open. In the HUD, the first player input turns
 * home into replay and hides the shop. Callbacks hold handles rather than raw pointers to screens,
 * so one that outlives its screen does nothing.
 */
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"

#include "game/menus/LevelCompleteLayout.h"
#include "game/menus/LevelEndRules.h"
#include "game/menus/LevelFailedLayout.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/LevelGuides.h"
#include "game/menus/MenusArea.h"
#include "game/menus/NotEnoughInfoController.h"
#include "game/menus/ScreenBuilder.h"
#include "game/menus/SettingsLayout.h"

#include "MenuSounds.h"
#include "ScreenFade.h"

#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/level/LevelCameraView.h"
#include "game/level/MapModule.h"
#include "game/level/StartPinChooser.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Screen.h"
#include "eng/render/Sprite.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/Routine.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RawImage.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/ShapeSprites.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace Game::MainMenu {

using Core::Menu::LayoutNames;
using Events::LayoutEvents::LayoutEvents;

namespace {

// Subscribes a member function through a handle to its owner, so a click after the owner is gone
// is ignored. The returned id goes to Unclick later; 0 stands for no subscription and is also the
// result when the button is missing.
template <class T>
std::uint64_t OnClick(const eng::Handle<eng::Button>& button, T* owner, void (T::*handler)())
{
    eng::Button* b = button.Get();
    if (b == nullptr) {
        return 0;
    }
    eng::Handle<T> self = owner;
    return b->onClick().Subscribe([self, handler] {
        if (T* o = self.Get()) {
            (o->*handler)();
        }
    });
}

// Sets the id to 0 whether or not the button still exists, so a second call does nothing. The
// teardown methods below rely on that, as they can run twice for one screen.
void Unclick(const eng::Handle<eng::Button>& button, std::uint64_t& id)
{
    if (eng::Button* b = button.Get(); b != nullptr && id != 0) {
        b->onClick().Unsubscribe(id);
    }
    id = 0;
}

// Length of a full HUD fade. The home-to-replay change splits it into two halves of 0.2 s, so it
// takes as long as a plain fade.
constexpr float kHudFadeSeconds = 0.4f;

// Adds the canvas group on first use, so buttons need no group when they are built.
eng::CanvasGroup& GroupOf(eng::SceneObject& object)
{
    auto* group = object.GetComponent<eng::CanvasGroup>();
    return group != nullptr ? *group : object.AddComponent<eng::CanvasGroup>();
}

// A HUD button comes and goes with a fade of its own canvas group; then()
// runs when the fade ends.
void FadeButton(eng::Button* button, bool shown, float seconds = kHudFadeSeconds,
                std::function<void()> then = {})
{
    // A missing button, like one that is already hidden and asked to hide, returns at once without
    // calling then().
    if (button == nullptr) {
        return;
    }
    eng::SceneObject& object = button->gameObject();
    eng::CanvasGroup& group = GroupOf(object);
    // Alpha is set to 0 before activation, so the button doesn't flash at its old alpha. A button
    // that is already active keeps its present alpha and fades on from there.
    if (shown && !object.activeSelf()) {
        group.alpha = 0.0f;
        object.SetActive(true);
    }
    if (!shown && !object.activeSelf()) {
        return;
    }
    // The tween reads and writes through handles because the button can be destroyed while the
    // fade is still running.
    eng::Handle<eng::CanvasGroup> h = &group;
    eng::Handle<eng::SceneObject> o = &object;
    eng::TweenManager::Main()
        .To([h] { return h ? h->alpha : 0.0f; },
            [h](float a) {
                if (h) {
                    h->alpha = a;
                }
            },
            shown ? 1.0f : 0.0f, seconds)
        .OnComplete([o, shown, then = std::move(then)] {
            // Deactivation waits for the end of the fade; doing it at the start would make the
            // button vanish at once. then() runs after it and so sees the final state.
            if (o && !shown) {
                o->SetActive(false);
            }
            if (then) {
                then();
            }
        })
        .SetLink(object.Id());
}

}  // namespace

// The registry is created on the first call, so other code can register makers without depending
// on the order of static initialisation.
GameplayScreenMakers& GameplayScreenMakers::Current()
{
    static GameplayScreenMakers makers;
    return makers;
}

// Keeps one entry per layout name: a second call for the same name replaces the maker in place.
// BuildScreens reads the list once, so a maker set after that call doesn't replace the placeholder
// already made for its name.
void GameplayScreenMakers::Set(std::string layoutName, std::function<void(eng::SceneObject& container)> make)
{
    for (auto& [name, maker] : makers) {
        if (name == layoutName) {
            maker = std::move(make);
            return;
        }
    }
    makers.emplace_back(std::move(layoutName), std::move(make));
}

// True when the container has a child of that name which isn't a placeholder. With no container,
// or no such child, it returns false. GameActiveHudLayout asks this before it shows the shop
// button.
bool IsScreenBuilt(std::string_view layoutName)
{
    const eng::SceneObject* container = eng::World::Main().Find(LayoutNames::MAIN_MENU_CONTAINER);
    const eng::Transform* screen = container != nullptr ? container->transform().Find(layoutName) : nullptr;
    return screen != nullptr && screen->gameObject().GetComponent<PendingScreenLayout>() == nullptr;
}

// ---------------------------------------------------------------- bonus coin

BonusOneMoreCoinLayout& BonusOneMoreCoinLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root =
        ScreenBuilder::Screen(container, std::string(LayoutNames::BONUS_ONE_MORE_COIN_LAYOUT));
    auto& layout = root.AddComponent<BonusOneMoreCoinLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Header", "bonus_one_more_coin_header", Look::kTitleSize, true);
    ScreenBuilder::Coin(panel, "Coin", 200.0f);
    ScreenBuilder::Label(panel, "Message", "bonus_one_more_coin_text", Look::kBodySize);
    // The two buttons are kept as members here because LayoutInit subscribes to them later.
    layout.getCoinButton =
        &ScreenBuilder::RewardedButton(panel, "GetCoinButton", "bonus_one_more_coin_button");
    layout.noThanksButton = &ScreenBuilder::Button(panel, "NoThanksButton", "levelshop_button_skip",
                                                   ButtonStyle::Quiet, 640.0f, 110.0f);
    return layout;
}

void BonusOneMoreCoinLayout::LayoutInit()
{
    // The id is stored so that ControllerDestroy can remove this subscription.
    m_click = OnClick(noThanksButton, this, &BonusOneMoreCoinLayout::NoThanks);
    // The back key is tied to the refusing button, so leaving by that key takes the same path as
    // declining the coin.
    Core::Menu::OnBackKey(*this, {noThanksButton});
    eng::Handle<BonusOneMoreCoinLayout> self = this;
    if (RewardedVideoButton* button = getCoinButton.Get()) {
        button->SetRewardedListener(std::string(kRewarded), [self] {
            if (BonusOneMoreCoinLayout* layout = self.Get()) {
                layout->OneMoreCoinClick();
            }
        });
    }
    BaseLayout::LayoutInit();
}

void BonusOneMoreCoinLayout::ControllerDestroy()
{
    Unclick(noThanksButton, m_click);
    BaseLayout::ControllerDestroy();
}

// Declining closes the screen and completes the level. m_answered is shared with the reward
// callback, so whichever answer comes first wins and the level isn't both completed and given a
// coin.
void BonusOneMoreCoinLayout::NoThanks()
{
    if (m_answered) {
        return;
    }
    m_answered = true;
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::BONUS_ONE_MORE_COIN_LAYOUT, false);
    LevelFlow::ForceLevelCompleted();
}

// Starts the rewarded video. The flag is set in the callback and not here, so the player can still
// decline as long as the callback hasn't run.
void BonusOneMoreCoinLayout::OneMoreCoinClick()
{
    if (m_answered) {
        return;
    }
    eng::Handle<BonusOneMoreCoinLayout> self = this;
    if (RewardedVideoButton* button = getCoinButton.Get()) {
        button->ShowRewarded([self] {
            BonusOneMoreCoinLayout* layout = self.Get();
            // Checked again because NoThanks may have answered between the click and this
            // callback, and the screen itself may be gone.
            if (layout == nullptr || layout->m_answered) {
                return;
            }
            layout->m_answered = true;
            LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::BONUS_ONE_MORE_COIN_LAYOUT, false);
            LevelFlow::GiveOneMoreCoin();
        });
    }
    MenuSounds::Click();
}

// ------------------------------------------------------------ pending screen

PendingScreenLayout& PendingScreenLayout::Create(eng::SceneObject& container, std::string name)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, name);
    auto& layout = root.AddComponent<PendingScreenLayout>();
    // Close sends this name back to shut the screen, so it must be the name the screen was created
    // under.
    layout.layoutName = name;
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 720.0f);
    ScreenBuilder::Text(panel, "Name", name, Look::kBodySize, true);
    layout.closeButton = &ScreenBuilder::Button(panel, "CloseButton", "levelshop_button_close",
                                                ButtonStyle::Quiet, 480.0f, 120.0f);
    return layout;
}

// The close button and the back key both lead to Close, so a placeholder that opens can be left
// again.
void PendingScreenLayout::LayoutInit()
{
    m_click = OnClick(closeButton, this, &PendingScreenLayout::Close);
    Core::Menu::OnBackKey(*this, {closeButton});
    BaseLayout::LayoutInit();
}

void PendingScreenLayout::ControllerDestroy()
{
    Unclick(closeButton, m_click);
    BaseLayout::ControllerDestroy();
}

void PendingScreenLayout::Close()
{
    LayoutEvents::SendSetLayoutActiveEvent(layoutName, false);
}

// ----------------------------------------------------------- tap to start

TapToStartLayout& TapToStartLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root =
        ScreenBuilder::Screen(container, std::string(LayoutNames::TAP_TO_START_LAYOUT), false);
    auto& layout = root.AddComponent<TapToStartLayout>();
    eng::SceneObject& overlay = eng::CreateUiObject(root.world(), "TapStartOverlay", &root.transform());
    eng::RectTransform::Ensure(overlay).StretchToParent();
    // Black at 20% opacity: the cover dims the level but leaves it visible. The button added next
    // makes the same object the tap target.
    overlay.AddComponent<eng::Image>().color = eng::Color{0.0f, 0.0f, 0.0f, 0.2f};
    layout.tapStartOverlay = &overlay.AddComponent<eng::Button>();
    // The start pin's picture, drawn above the cover; it takes no touches.
    eng::SceneObject& pinPicture = eng::CreateUiObject(root.world(), "StartPinRawImage", &root.transform());
    eng::RectTransform::Ensure(pinPicture).StretchToParent();
    auto& pinImage = pinPicture.AddComponent<eng::RawImage>();
    pinImage.raycastTarget = false;
    // Fully transparent until OnTransitionIn gives it a texture. A raw image without a texture
    // would otherwise show as a plain white sheet over the screen.
    pinImage.color = eng::Color{1.0f, 1.0f, 1.0f, 0.0f};
    layout.startPinRawImage = &pinImage;
    eng::SceneObject& bottom = ScreenBuilder::EdgeStrip(root, "LabelBar", false, 260.0f);
    eng::Text& label =
        ScreenBuilder::Label(bottom, "TapToStartText", "gameplay_label_tap_to_start", 64, true);
    ScreenBuilder::SetPreferredSize(label.gameObject(), {760.0f, 120.0f});
    label.color = eng::Color::White();
    label.outlineColor = Look::kText;
    label.outlineWidth = 3.0f;
    label.raycastTarget = false;
    layout.tapToStartObject = &eng::RectTransform::Ensure(label.gameObject());
    // The hand that points at the start pin, its pivot at the fingertip.
    eng::SceneObject& hand = eng::CreateUiObject(root.world(), "TapToStartHand", &root.transform());
    eng::RectTransform& handRect = eng::RectTransform::Ensure(hand);
    const std::shared_ptr<eng::Sprite>& handPicture = eng::ShapeSprites::GuideHand();
    // The height follows the picture's aspect ratio: a 100 by 120 sprite gives a hand 150 wide and
    // 180 high. The lower bound on the width prevents a division by zero.
    handRect.sizeDelta = {150.0f, 150.0f * handPicture->size().y / std::max(handPicture->size().x, 1e-3f)};
    handRect.pivot = handPicture->pivot();
    auto& handImage = hand.AddComponent<eng::Image>();
    handImage.sprite = handPicture;
    handImage.raycastTarget = false;
    // Hidden until Update has both a pin and a camera view to place it with.
    hand.SetActive(false);
    layout.tapToStartHand = &handRect;
    return layout;
}

void TapToStartLayout::LayoutInit()
{
    m_click = OnClick(tapStartOverlay, this, &TapToStartLayout::OnOverlayClick);
    BaseLayout::LayoutInit();
}

// Prepares the cover and the pin's picture at each opening, because the level's pin and its camera
// may not exist yet when the layout is initialised.
void TapToStartLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    const Map::MapModule* map = Map::MapModule::Instance();
    if (eng::Button* overlay = tapStartOverlay.Get()) {
        if (auto* image = overlay->gameObject().GetComponent<eng::Image>()) {
            // With a start pin in the level the cover lets touches through, so that they can reach
            // the pin. Without one, or without a map, the cover takes the tap itself and
            // OnOverlayClick handles it.
            image->raycastTarget = map == nullptr || map->StartPin() == nullptr;
        }
    }
    Map::CameraStartPin* camera = Map::CameraStartPin::Instance();
    eng::RawImage* pinImage = startPinRawImage.Get();
    if (camera != nullptr && pinImage != nullptr) {
        // The texture is made at screen size to match the stretched image. The colour turns opaque
        // in the same step, and OnDisable undoes both.
        pinImage->texture = camera->CreateRenderTexture(eng::Screen::width, eng::Screen::height);
        pinImage->color = eng::Color::White();
        camera->Enable();
    }
}

void TapToStartLayout::ControllerDestroy()
{
    Unclick(tapStartOverlay, m_click);
    BaseLayout::ControllerDestroy();
}

// Reverses OnTransitionIn: the pin camera stops, the image drops its hold on the texture, and its
// alpha returns to 0 so that the empty image stays invisible if the screen is enabled again.
void TapToStartLayout::OnDisable()
{
    if (Map::CameraStartPin* camera = Map::CameraStartPin::Instance()) {
        camera->Disable();
    }
    if (eng::RawImage* image = startPinRawImage.Get()) {
        image->texture.reset();
        image->color = eng::Color{1.0f, 1.0f, 1.0f, 0.0f};
    }
    BaseLayout::OnDisable();
}

// Places the label and the hand over the start pin every frame, since the view or the layout can
// change while the screen is open.
void TapToStartLayout::Update()
{
    eng::RectTransform* hand = tapToStartHand.Get();
    const Map::MapModule* map = Map::MapModule::Instance();
    const eng::SceneObject* pin = map != nullptr ? map->StartPin() : nullptr;
    const eng::CameraView* view = Map::LevelCameraView::Current();
    eng::RectTransform* root = gameObject().GetComponent<eng::RectTransform>();
    // Without a pin, a view or a root rectangle there is nothing to aim at. The hand is hidden
    // again, as an earlier frame may have shown it.
    if (pin == nullptr || view == nullptr || root == nullptr) {
        if (hand != nullptr && hand->gameObject().activeSelf()) {
            hand->gameObject().SetActive(false);
        }
        return;
    }
    // The pin's position is read once and kept, so the label and the hand stay where the pin first
    // stood even if it moves afterwards.
    if (!m_aimTaken) {
        m_aimTaken = true;
        m_pinPoint = pin->transform().position();
        const glm::vec3 pinUp = pin->transform().TransformDirection(glm::vec3(0.0f, 1.0f, 0.0f));
        // offsetHand mixes two directions: x moves the point along the pin's own up axis and y
        // along the world's up axis. On a tilted pin the two differ.
        m_handPoint = m_pinPoint + pinUp * offsetHand.x + glm::vec3(0.0f, 1.0f, 0.0f) * offsetHand.y;
    }
    // Screen pixels to the screen's own units.
    const eng::Rect area = root->WorldRect();
    const float width = root->rect().width;
    // Pixels per layout unit: an area 1080 pixels wide over a rectangle of 720 units gives 1.5. A
    // zero width falls back to 1, which keeps the divisions below defined.
    const float scale = width > 0.0f && area.width > 0.0f ? area.width / width : 1.0f;
    const glm::vec3 pinOnScreen = view->WorldToScreenPoint(m_pinPoint);
    if (eng::RectTransform* label = tapToStartObject.Get()) {
        if (auto* element = label->gameObject().GetComponent<eng::LayoutElement>()) {
            // Takes the label's own offset out of its measured position, so that last frame's
            // shift isn't counted twice. With the centre at 500 pixels, an offset of 100 units and
            // a scale of 1.5, the laid-out place is 350.
            const float laidOutY = label->WorldRect().center().y - element->offset.y * scale;
            element->offset.x += offsetTapToStartObject.x / scale;
            // The wanted height minus the laid-out height, in layout units. With the pin at 800,
            // an offset of -50 and a laid-out place of 350, this gives 400 / 1.5, about 267 units.
            element->offset.y = (pinOnScreen.y + offsetTapToStartObject.y - laidOutY) / scale;
        }
    }
    if (hand != nullptr) {
        if (!hand->gameObject().activeSelf()) {
            hand->gameObject().SetActive(true);
        }
        const glm::vec3 aim = view->WorldToScreenPoint(m_handPoint);
        // Distance from the centre of the screen area, turned into layout units: an aim at x 840
        // with the centre at 540 and a scale of 1.5 gives 200.
        hand->anchoredPosition = (glm::vec2(aim) - area.center()) / scale;
    }
}

// Starts a level that has no start pin. The pin is checked again at the click, because the cover's
// raycast setting was chosen when the screen opened and the map may have changed since.
void TapToStartLayout::OnOverlayClick()
{
    Map::MapModule* map = Map::MapModule::Instance();
    if (map != nullptr && map->StartPin() == nullptr) {
        map->CompleteTapStart();
    }
}

// ----------------------------------------------------------------- HUD, top

MainMenuLayout& MainMenuLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root =
        ScreenBuilder::Screen(container, std::string(LayoutNames::MAIN_MENU_LAYOUT), false);
    auto& layout = root.AddComponent<MainMenuLayout>();
    eng::SceneObject& top = ScreenBuilder::EdgeStrip(root, "TopBar", true, 150.0f);
    eng::Button& home = ScreenBuilder::IconButton(top, "HomeReplayButton", "\u2302", ButtonStyle::Second);
    layout.homeReplayButton = &home;
    // The glyph is a text child of the button. Its handle is kept so that PlayerInput can swap the
    // home sign for the replay sign without replacing the button.
    layout.homeIcon = home.gameObject().GetComponentInChildren<eng::Text>(true);
    ScreenBuilder::Spacer(top);
    layout.settingsButton = &ScreenBuilder::IconButton(top, "SettingsButton", "\u2699", ButtonStyle::Quiet);
    // The level label stays centred over the bar whichever buttons show.
    eng::SceneObject& centre = ScreenBuilder::EdgeStrip(root, "LevelBar", true, 150.0f);
    eng::Text& level = ScreenBuilder::Label(centre, "LevelText", "gameplay_label_level", 64, true);
    ScreenBuilder::SetPreferredSize(level.gameObject(), {560.0f, 120.0f});
    level.color = eng::Color::White();
    level.outlineColor = Look::kText;
    level.outlineWidth = 4.0f;
    layout.levelText = &level;
    eng::SceneObject& bottom = ScreenBuilder::EdgeStrip(root, "BottomBar", false, 150.0f);
    ScreenBuilder::Spacer(bottom);
    layout.rewardedSkipButton =
        &ScreenBuilder::RewardedButton(bottom, "SkipButton", "gameplay_button_skip", 420.0f);
    // Below the top bar: the chest keys on the left, the riddle panel in the
    // middle and, on the right, the point a puzzle piece flies to.
    eng::SceneObject& second = ScreenBuilder::EdgeStrip(root, "SecondBar", true, 290.0f);
    auto& secondRow = *second.GetComponent<eng::HorizontalLayoutGroup>();
    secondRow.childAlignment = eng::TextAnchor::LowerCenter;
    layout.chestKeysGroup = &ChestKeysGroup::Create(second);
    ScreenBuilder::Spacer(second);
    layout.riddleController = &RiddleMainMenu::Create(second);
    ScreenBuilder::Spacer(second);
    eng::SceneObject& piece = eng::CreateUiObject(root.world(), "PuzzlePiece", &second.transform());
    ScreenBuilder::SetPreferredSize(piece, {96.0f, 96.0f});
    // An empty object that only marks a position in the row; other code gets it through
    // PuzzlePiece().
    layout.puzzlePiece = &eng::RectTransform::Ensure(piece);
    return layout;
}

// Wires the HUD and puts it in its state before play. The entrance of the buttons is only armed
// here; OnTransitionIn runs it.
void MainMenuLayout::LayoutInit()
{
    // Each entry pairs a button with its subscription id, so Unsubscribe can clear them all in one
    // loop.
    m_clicks.emplace_back(homeReplayButton,
                          OnClick(homeReplayButton, this, &MainMenuLayout::OnHomeReplayClick));
    if (eng::Button* settings = settingsButton.Get()) {
        m_clicks.emplace_back(settingsButton, settings->onClick().Subscribe([] {
            LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::SETTINGS_LAYOUT, true);
        }));
    }
    // With debug tools built in, the level label doubles as the entry to the debug panel. It needs
    // raycastTarget switched on, since a text that ignores raycasts gets no clicks.
    if (kDebugToolsBuilt && MenuServiceHooks::Current().showGameDebugPanel && levelText) {
        eng::SceneObject& label = levelText->gameObject();
        levelText->raycastTarget = true;
        eng::Button* entry = label.GetComponent<eng::Button>();
        if (entry == nullptr) {
            entry = &label.AddComponent<eng::Button>();
        }
        m_clicks.emplace_back(entry, entry->onClick().Subscribe([] {
            // The hook is read again at the click, so a panel that was replaced or removed after
            // initialisation is respected.
            if (const auto& show = MenuServiceHooks::Current().showGameDebugPanel) {
                show();
            }
        }));
    }
    m_homeButtonActive = true;
    if (auto* label =
            levelText ? levelText->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr) {
        // The stored level counts from 0 and the label from 1, so level 0 shows as 1.
        label->SetVal1(std::to_string(LevelFlow::UserLevel() + 1));
    }
    if (eng::Text* icon = homeIcon.Get()) {
        icon->text = "\u2302";
    }
    // From level 6 the home button comes in and the settings button is gone
    // at once; up to level 5 the settings button comes in. They come in when
    // the HUD first opens, so that the player sees it.
    for (eng::Button* b : {homeReplayButton.Get(), settingsButton.Get()}) {
        if (b != nullptr) {
            // Both start inactive; FadeButton then sees an inactive object and starts its fade
            // from alpha 0.
            b->gameObject().SetActive(false);
        }
    }
    m_entrancePending = true;
    eng::Handle<MainMenuLayout> self = this;
    if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
        skip->SetRewardedListener(std::string(kSkipRewarded), [self] {
            if (MainMenuLayout* layout = self.Get()) {
                layout->OnSkipLevelClick();
            }
        });
    }
    m_inputSubscription = LevelFlow::PlayerInput().Connect([self] {
        if (MainMenuLayout* layout = self.Get()) {
            layout->PlayerInput();
        }
    });
    Core::Menu::OnBackKey(*this, [self] {
        if (MainMenuLayout* layout = self.Get()) {
            layout->OnBackKey();
        }
    });
    // The riddle panel leaves as soon as the level is complete, without waiting for this screen to
    // close.
    m_completeSubscription = Events::GameplayEvents::GameplayEvents::OnLevelComplete().Connect([self] {
        if (MainMenuLayout* layout = self.Get()) {
            layout->HideRiddle();
        }
    });
    if (RiddleMainMenu* riddle = riddleController.Get()) {
        riddle->Init();
    }
    if (ChestKeysGroup* keys = chestKeysGroup.Get()) {
        keys->Init();
    }
    BaseLayout::LayoutInit();
}

// Runs the button entrance once. Later openings return early, and so does the first one if
// UpdateLevelText or PlayerInput has already settled the buttons and cleared the flag.
void MainMenuLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    if (!m_entrancePending) {
        return;
    }
    m_entrancePending = false;
    if (LevelEndRules::IsHomeAllowed(LevelFlow::UserLevel())) {
        if (eng::Button* home = homeReplayButton.Get(); home != nullptr && !m_hudHiddenForDebug) {
            // It slides down from a bar's height above its place as it fades in.
            eng::SceneObject& object = home->gameObject();
            const eng::Transform* bar = object.transform().parent();
            const float lift =
                bar != nullptr ? eng::RectTransform::Ensure(bar->gameObject()).sizeDelta.y : 0.0f;
            auto* layout = object.GetComponent<eng::LayoutElement>();
            if (layout == nullptr) {
                layout = &object.AddComponent<eng::LayoutElement>();
            }
            // The shift goes through the layout element's offset because the row's layout group
            // sets the button's position itself. It starts raised by the bar's height and is then
            // moved to zero.
            layout->offset = {0.0f, lift};
            OffsetFromLayoutTo(object, {0.0f, 0.0f}, kHudFadeSeconds);
            FadeButton(home, true);
        }
    } else if (eng::Button* settings = settingsButton.Get(); settings != nullptr && !m_hudHiddenForDebug) {
        FadeButton(settings, true);
    }
}

void MainMenuLayout::HideRiddle()
{
    if (RiddleMainMenu* riddle = riddleController.Get()) {
        riddle->Hide();
    }
}

eng::RectTransform* MainMenuLayout::PuzzlePiece() const
{
    return puzzlePiece.Get();
}

// Passes the request to the key group. Without a group it returns this screen's own position, so
// the caller still gets a usable point.
glm::vec3 MainMenuLayout::AddKey()
{
    ChestKeysGroup* keys = chestKeysGroup.Get();
    return keys != nullptr ? keys->AddKey() : transform().position();
}

// Sets the label and the buttons to suit the current level type. Riddles return early and leave
// the text to the riddle panel; daily challenge and bonus levels override the buttons the normal
// entrance would show.
void MainMenuLayout::UpdateLevelText()
{
    if (const auto& setDebugText = MenuServiceHooks::Current().setGameDebugText) {
        const Map::MapModule* map = Map::MapModule::Instance();
        setDebugText("Level", map != nullptr ? map->TryGetLoadedLevelName() : std::string());
        setDebugText("Level chunks", map != nullptr ? map->TryGetLoadedLevelChunks() : std::string());
    }
    // Done ahead of the branches on level type, so it also holds for riddles, which return early.
    if (rewardedSkipButton) {
        rewardedSkipButton->gameObject().SetActive(false);
    }
    auto* label = levelText ? levelText->gameObject().GetComponent<Core::I18n::LocalizedText>() : nullptr;
    const LevelType type = LevelFlow::CurrentLevelType();
    if (type == LevelType::Riddle) {
        if (RiddleMainMenu* riddle = riddleController.Get()) {
            riddle->UpdateView();
        }
        return;
    }
    if (label == nullptr) {
        return;
    }
    if (type == LevelType::DailyChallenge || type == LevelType::Bonus) {
        // These levels set the buttons themselves.
        m_entrancePending = false;
    }
    if (type == LevelType::DailyChallenge) {
        label->SetKey("gameplay_label_challenge_level");
        label->SetVal1(ChallengeDayLabel(LevelFlow::ChallengeLevelMonth(), LevelFlow::ChallengeLevelDay()));
        if (homeReplayButton) {
            // A daily challenge shows the home button whatever the player's level, without the
            // IsHomeAllowed check that normal levels go through. The settings button gives way to
            // it.
            homeReplayButton->gameObject().SetActive(!m_hudHiddenForDebug);
        }
        FadeButton(settingsButton.Get(), false);
    } else if (type == LevelType::Bonus) {
        label->SetKey("gameplay_label_bonus_level");
        if (homeReplayButton) {
            // The reverse of a daily challenge: home is hidden and settings fades in. Both cases
            // respect the flag that HideHud sets.
            homeReplayButton->gameObject().SetActive(false);
        }
        FadeButton(settingsButton.Get(), !m_hudHiddenForDebug);
    } else {
        label->SetKey("gameplay_label_level");
        label->SetVal1(std::to_string(LevelFlow::UserLevel() + 1));
    }
}

// Moves the HUD from waiting to playing. The signal can fire for every input, but the flag lets
// just the first one through, so the fades and the icon change aren't started again.
void MainMenuLayout::PlayerInput()
{
    if (m_firstPinActivated) {
        return;
    }
    m_firstPinActivated = true;
    const LevelType type = LevelFlow::CurrentLevelType();
    if (type == LevelType::Riddle) {
        if (RiddleMainMenu* riddle = riddleController.Get()) {
            riddle->OnLevelStart();
        }
        return;
    }
    // Bonus levels keep the buttons that UpdateLevelText chose, so home doesn't turn into replay
    // there.
    if (type == LevelType::Bonus) {
        return;
    }
    // Play before the HUD opened: the buttons take their playing states now.
    m_entrancePending = false;
    const bool allowed = LevelEndRules::IsHomeAllowed(LevelFlow::UserLevel());
    // Where home is not yet allowed, settings was the button on show, so it has to leave before
    // replay fades in.
    if (!allowed) {
        FadeButton(settingsButton.Get(), false);
    }
    // Cleared at once, ahead of the icon. A click in the short gap before the sign changes already
    // counts as replay, and the back key stops leading home.
    m_homeButtonActive = false;
    eng::Handle<MainMenuLayout> self = this;
    // 0.1 s later the home button turns into replay: its icon cross-fades
    // when it was shown, otherwise the whole button fades in.
    eng::TweenManager::Main()
        .To([] { return 0.0f; }, [](float) {}, 1.0f, 0.1f)
        .OnComplete([self] {
            MainMenuLayout* layout = self.Get();
            if (layout == nullptr || layout->m_hudHiddenForDebug || !layout->homeReplayButton) {
                return;
            }
            eng::Button* button = layout->homeReplayButton.Get();
            // Shared by both branches below. It looks up the screen again when called, since it
            // may run after a further fade.
            auto setReplayIcon = [self] {
                if (MainMenuLayout* l = self.Get(); l != nullptr && l->homeIcon) {
                    l->homeIcon->text = "\u21BB";
                }
            };
            if (button->gameObject().activeSelf()) {
                // A zero-length fade to full alpha comes first, so that a button caught halfway
                // through its entrance isn't left at partial alpha.
                FadeButton(button, true, 0.0f);
                eng::Handle<eng::CanvasGroup> group = &GroupOf(button->gameObject());
                // Written out instead of calling FadeButton with shown false, because that would
                // deactivate the button at the end of the fade. Here it stays active while its
                // sign changes.
                eng::TweenManager::Main()
                    .To([group] { return group ? group->alpha : 1.0f; },
                        [group](float a) {
                            if (group) {
                                group->alpha = a;
                            }
                        },
                        0.0f, kHudFadeSeconds / 2.0f)
                    .OnComplete([button = eng::Handle<eng::Button>(button), setReplayIcon] {
                        // The sign changes at alpha 0, between the two halves, so the player
                        // doesn't see it jump.
                        setReplayIcon();
                        FadeButton(button.Get(), true, kHudFadeSeconds / 2.0f);
                    })
                    .SetLink(button->gameObject().Id());
            } else {
                // Nothing is on show yet, so the sign can change straight away before the whole
                // button appears.
                setReplayIcon();
                FadeButton(button, true);
            }
        })
        .SetLink(Id());
}

void MainMenuLayout::OnBackKey()
{
    // The HUD's pause and home paths, as the player sees them: the settings
    // popup where its button shows, else home while the button is the home
    // button. Once it has turned into replay the back key restarts nothing.
    if (eng::Button* settings = settingsButton.Get(); settings != nullptr && settings->IsInteractable()) {
        // Goes through the button's click, so the back key gets the same subscribers and guards as
        // a touch.
        settings->Click();
        return;
    }
    if (eng::Button* home = homeReplayButton.Get();
        m_homeButtonActive && home != nullptr && home->IsInteractable()) {
        home->Click();
        return;
    }
    eng::LogInfo("menu", "back key: the level offers no home or pause path now");
}

// Starts the way out of the level behind a fade. m_wayChosen is shared with the skip reward, so a
// double tap, or a skip that arrives later, can't start a second exit.
void MainMenuLayout::OnHomeReplayClick()
{
    if (m_wayChosen) {
        return;
    }
    m_wayChosen = true;
    // Copied before the fade: player input during the fade could clear m_homeButtonActive and turn
    // a chosen trip home into a replay.
    const bool home = m_homeButtonActive;
    eng::Handle<MainMenuLayout> self = this;
    FadeThen([self, home] {
        if (MainMenuLayout* layout = self.Get()) {
            layout->FinishTransition(home);
        }
    });
    MenuSounds::Click();
}

// Runs once the fade has ended. Home records the exit and enters the gallery without an
// interstitial; replay may show one and then reloads the level.
void MainMenuLayout::FinishTransition(bool home)
{
    if (home) {
        LevelFlow::TrackLevelToHome();
        Events::GameStateEvents::GameStateEvents::SendEnterGalleryStateEvent();
        return;
    }
    // A daily challenge replay skips the interstitial unless the configuration enables it for
    // challenges. Other level types depend on IsDisableAds alone.
    const bool challengeWithoutAds = LevelFlow::CurrentLevelType() == LevelType::DailyChallenge &&
                                     !Config::LumenoConfig::Current().enableDailyChallengeInterstitials;
    if (!LevelFlow::IsDisableAds() && !challengeWithoutAds) {
        LevelFlow::ShowInterstitial(kReplayInterstitial, nullptr);
    }
    // Sent directly after the interstitial call, which gets no completion callback, so the reload
    // doesn't depend on one being shown.
    Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
}

// Offers the skip through a rewarded video. The exit flag is set when the reward callback runs, so
// home and replay keep working until then.
void MainMenuLayout::OnSkipLevelClick()
{
    eng::Handle<MainMenuLayout> self = this;
    if (RewardedVideoButton* skip = rewardedSkipButton.Get()) {
        skip->ShowRewarded([self] {
            MainMenuLayout* layout = self.Get();
            if (layout == nullptr || layout->m_wayChosen) {
                return;
            }
            layout->m_wayChosen = true;
            // The time spent is added before the skip is announced, while the start time still
            // belongs to this level: started at 40 s and skipped at 65 s adds 25 s.
            if (Data::DataModule* data = Core::Modules::DataModule()) {
                data->PlayerData().AddGameplayTime(
                    static_cast<float>(eng::Time::time - LevelFlow::TimeLevelStarted()));
            }
            LevelFlow::SendSkipLevel();
        });
    }
    MenuSounds::Click();
}

// Hides the whole HUD and sets a flag. Hiding alone wouldn't last, because the entrance,
// UpdateLevelText and PlayerInput would show buttons again; they test the flag first.
void MainMenuLayout::HideHud()
{
    m_hudHiddenForDebug = true;
    for (eng::Button* b : {homeReplayButton.Get(), settingsButton.Get()}) {
        if (b != nullptr) {
            b->gameObject().SetActive(false);
        }
    }
    if (rewardedSkipButton) {
        rewardedSkipButton->gameObject().SetActive(false);
    }
    if (levelText) {
        levelText->gameObject().SetActive(false);
    }
    if (ChestKeysGroup* keys = chestKeysGroup.Get()) {
        keys->Hide();
    }
    HideRiddle();
}

// Called from both ControllerDestroy and OnDestroy, in either order. Clearing the list and
// resetting the connections makes the second call a no-op.
void MainMenuLayout::Unsubscribe()
{
    m_inputSubscription.Reset();
    m_completeSubscription.Reset();
    for (auto& [button, id] : m_clicks) {
        Unclick(button, id);
    }
    m_clicks.clear();
}

void MainMenuLayout::ControllerDestroy()
{
    // Only this screen's own subscriptions end here: no wait of another owner is touched.
    Unsubscribe();
    BaseLayout::ControllerDestroy();
}

// Covers a scene that is torn down without ControllerDestroy having run on this layout.
void MainMenuLayout::OnDestroy()
{
    Unsubscribe();
}

// -------------------------------------------------------------- HUD, lower

GameActiveHudLayout& GameActiveHudLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root =
        ScreenBuilder::Screen(container, std::string(LayoutNames::GAME_ACTIVE_HUD_LAYOUT), false);
    auto& layout = root.AddComponent<GameActiveHudLayout>();
    eng::SceneObject& strip = ScreenBuilder::EdgeStrip(root, "ShopStrip", false, 150.0f);
    // The shop button gets a holder of its own, and showing or hiding it acts on that holder.
    // Anything that moves the button must keep a parent it can switch off without hiding other
    // widgets.
    eng::SceneObject& holder = ScreenBuilder::Column(strip, "ShopButtonParent");
    ScreenBuilder::SetPreferredSize(holder, {140.0f, 140.0f});
    layout.shopWidget = &ScreenBuilder::IconButton(holder, "ShopButton", "\u25CF", ButtonStyle::Second);
    ScreenBuilder::Spacer(strip);
    // The event widgets stand in a row above the shop button's strip.
    eng::SceneObject& widgets = ScreenBuilder::EdgeStrip(root, "WidgetStrip", false, 300.0f);
    widgets.GetComponent<eng::HorizontalLayoutGroup>()->childAlignment = eng::TextAnchor::UpperLeft;
    layout.dailyChallengeWidget = &HudEventWidget::Create(widgets, HudWidgetKind::DailyChallenge);
    layout.ballEffectWidget = &HudEventWidget::Create(widgets, HudWidgetKind::BallEffect);
    layout.leaderboardWidget = &HudEventWidget::Create(widgets, HudWidgetKind::Leaderboard);
    layout.riddleWidget = &HudEventWidget::Create(widgets, HudWidgetKind::Riddle);
    ScreenBuilder::Spacer(widgets);
    for (HudEventWidget* w : {layout.dailyChallengeWidget.Get(), layout.ballEffectWidget.Get(),
                              layout.leaderboardWidget.Get(), layout.riddleWidget.Get()}) {
        // The widgets start inactive; OnMapLoaded calls Init on them once the level is known.
        w->gameObject().SetActive(false);
    }
    return layout;
}

// Refreshes the lower HUD for a newly loaded map. It can run more than once on the same screen, so
// each subscription made here is protected against doubling.
void GameActiveHudLayout::OnMapLoaded()
{
    for (HudEventWidget* w :
         {dailyChallengeWidget.Get(), ballEffectWidget.Get(), leaderboardWidget.Get(), riddleWidget.Get()}) {
        if (w != nullptr) {
            w->Init();
        }
    }
    // The old subscription goes first; otherwise a second map load would open the shop twice for
    // one click.
    Unclick(shopWidget, m_click);
    m_click = OnClick(shopWidget, this, &GameActiveHudLayout::PinAndBallShopButtonClick);
    if (eng::Button* shop = shopWidget.Get()) {
        const auto& config = Config::LumenoConfig::Current();
        // Shown only once the shop it opens exists.
        const bool shown = LevelFlow::UserLevel() + 1 >= config.shopPinAndBallsOpenOnLevel &&
                           IsScreenBuilt(config.newHardShopEnabled ? LayoutNames::SKIN_SHOP_LAYOUT
                                                                   : LayoutNames::HARD_SHOP_LAYOUT);
        shop->transform().parent()->gameObject().SetActive(shown);
    }
    // An active connection is kept, so Hide isn't connected once more on each map load.
    if (!m_inputSubscription.Active()) {
        eng::Handle<GameActiveHudLayout> self = this;
        m_inputSubscription = LevelFlow::PlayerInput().Connect([self] {
            if (GameActiveHudLayout* layout = self.Get()) {
                layout->Hide();
            }
        });
    }
    // Comes last because Init and the shop check above may have shown what a riddle level must
    // hide.
    if (LevelFlow::CurrentLevelType() == LevelType::Riddle) {
        HideDebug();
        Hide();
    }
}

// Clears the shop and the ball effect when play begins. The other three widgets stay; HideDebug is
// the method that hides all four.
void GameActiveHudLayout::Hide()
{
    if (eng::Button* shop = shopWidget.Get()) {
        shop->transform().parent()->gameObject().SetActive(false);
    }
    // The ball effect's timer gives way to the play.
    if (HudEventWidget* effect = ballEffectWidget.Get()) {
        effect->Hide();
    }
}

void GameActiveHudLayout::HideDebug()
{
    for (HudEventWidget* w :
         {dailyChallengeWidget.Get(), ballEffectWidget.Get(), leaderboardWidget.Get(), riddleWidget.Get()}) {
        if (w != nullptr) {
            w->Hide();
        }
    }
}

void GameActiveHudLayout::PinAndBallShopButtonClick()
{
    // The skin and hard-currency shops belong to the economy, which opens
    // them on the balls; without it their screens open by name.
    if (const auto& open = MenuServiceHooks::Current().openSkinShop) {
        open(false);
    } else {
        // The same configuration switch as in OnMapLoaded picks the screen, so a button that is on
        // show opens the shop whose existence was checked.
        LayoutEvents::SendSetLayoutActiveEvent(Config::LumenoConfig::Current().newHardShopEnabled
                                                   ? LayoutNames::SKIN_SHOP_LAYOUT
                                                   : LayoutNames::HARD_SHOP_LAYOUT,
                                               true);
    }
    MenuSounds::Click();
}

// Both teardown paths call this. The id and the connection are reset, so running it twice is
// harmless.
void GameActiveHudLayout::Unsubscribe()
{
    Unclick(shopWidget, m_click);
    m_inputSubscription.Reset();
}

void GameActiveHudLayout::ControllerDestroy()
{
    Unsubscribe();
    BaseLayout::ControllerDestroy();
}

void GameActiveHudLayout::OnDestroy()
{
    Unsubscribe();
}

// ------------------------------------------------------------------ module

std::vector<std::string> MainMenuModule::LayoutNamesInOrder(bool newFlow)
{
    // newFlow changes the first two names only; the rest keep their order. ModuleInit passes the
    // configured value, while BuildScreens passes true and creates the level-end screens of both
    // flows itself.
    return {newFlow ? "LevelCompleteLayout" : "LevelCompleteLayoutOld",
            newFlow ? "LevelFailedLayoutNew" : "LevelFailedLayout",
            "MainMenuLayout",
            "TapToStartLayout",
            "ChestsLayout",
            "RateAppLayout",
            "BonusChestLayout",
            "HandLayout",
            "NoAdsQuestionLayout",
            "NoAdsWithRewardsLayout",
            "LevelShopLayout",
            "CurrencyExchangeLayout",
            "HardShopLayout",
            "SkinShopLayout",
            "CurrencyShopLayout",
            "SettingsLayout",
            "ChangeNameLayout",
            "LeaderboardLayout",
            "LeaderboardIntroLayout",
            "LeaderboardFinishLayout",
            "DailyChallengeLayout",
            "DailyChallengeRewardLayout",
            "PuzzleCollectionLayout",
            "WidgetTutorLayout",
            "RiddleLayout",
            "RiddleIntroLayout",
            "BonusOneMoreCoinLayout",
            "WinStreakLayout",
            "GameActiveHudLayout"};
}

// Creates the container and its screens. Creation order decides what covers what, so moving a
// Create call changes which screen is drawn on top.
eng::SceneObject& MainMenuModule::BuildScreens(eng::World& world)
{
    eng::SceneObject& container = eng::CreateUiObject(world, std::string(LayoutNames::MAIN_MENU_CONTAINER));
    auto& canvas = container.AddComponent<eng::Canvas>();
    canvas.sortingOrder = 10;
    container.AddComponent<PortraitColumn>();
    // Drawing order is scene order: the HUD at the bottom, popups over it,
    // the level-end screens on top.
    GameActiveHudLayout::Create(container);
    TapToStartLayout::Create(container);
    MainMenuLayout::Create(container);
    // Names of the screens built by registered makers, kept so they can be raised above the
    // level-end screens afterwards.
    std::vector<std::string> made;
    for (const std::string& name : LayoutNamesInOrder(true)) {
        // These are created explicitly before or after the loop to fix their drawing order.
        // Without this test they would be created a second time as placeholders.
        if (name == "LevelCompleteLayout" || name == "LevelFailedLayoutNew" ||
            name == "BonusOneMoreCoinLayout" || name == LayoutNames::TAP_TO_START_LAYOUT ||
            name == LayoutNames::MAIN_MENU_LAYOUT || name == LayoutNames::GAME_ACTIVE_HUD_LAYOUT) {
            continue;
        }
        if (name == LayoutNames::SETTINGS_LAYOUT) {
            SettingsLayout::Create(container);
        } else if (name == LayoutNames::RATE_APP_LAYOUT) {
            RateAppLayout::Create(container);
        } else if (name == LayoutNames::WIDGET_TUTOR_LAYOUT) {
            // Its widget copies are added by the widget's owner; none yet.
            ScreenBuilder::Screen(container, name).AddComponent<WidgetTutorLayout>();
        } else if (const auto& makers = GameplayScreenMakers::Current().makers; std::any_of(
                       makers.begin(), makers.end(), [&name](const auto& m) { return m.first == name; })) {
            std::find_if(makers.begin(), makers.end(), [&name](const auto& m) {
                return m.first == name;
            })->second(container);
            made.push_back(name);
        } else {
            // A name with neither a class here nor a registered maker still gets a screen, so
            // opening it shows a closable placeholder. IsScreenBuilt reports such a screen as not
            // built.
            PendingScreenLayout::Create(container, name);
        }
    }
    BonusOneMoreCoinLayout::Create(container);
    // Both flows' screens are created whatever the configuration says; ModuleInit later registers
    // the pair that is in use.
    LevelFailedLayout::Create(container, true);
    LevelFailedLayout::Create(container, false);
    LevelCompleteLayout::Create(container, false);
    LevelCompleteLayout::Create(container, true);
    // The higher areas' screens open over the level-end screens (the
    // level-end queue shows them while the level-complete screen stands).
    for (const std::string& name : made) {
        if (eng::Transform* screen = container.transform().Find(name)) {
            // Each screen in turn becomes the last child, so these screens keep their order among
            // themselves and the last one made is on top.
            screen->SetAsLastSibling();
        }
    }
    // Over everything: the failed screen opens as the balls run out.
    NotEnoughInfoController::Create(container);
    return container;
}

// Handles a module that is destroyed without ModuleDestroy. The m_destroyed test keeps the layouts
// from being torn down twice.
MainMenuModule::~MainMenuModule()
{
    UnbindScene();
    if (!m_destroyed && m_layouts) {
        m_layouts->ControllerDestroy();
    }
}

// Connects the module to the scene: settings, container, layouts, the notice's signals and finally
// the delayed opening of the HUD. The container must exist before the layouts are registered,
// because they are created under its transform.
void MainMenuModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    // The settings module is optional. When it is absent m_settings isn't assigned here, which is
    // why DelayInit tests it for null.
    if (Core::GlobalManager::GlobalManager::HasModule<SettingsModule>()) {
        m_settings = Core::GlobalManager::GlobalManager::GetModule<SettingsModule>();
    }
    eng::SceneObject* container = eng::World::Main().Find(LayoutNames::MAIN_MENU_CONTAINER);
    // A scene without the container is logged as an error but still works, as the screens are
    // built on the spot.
    if (container == nullptr) {
        eng::LogError("menu", "No \"MainMenu\" in the gameplay scene; its screens are built now");
        container = &BuildScreens(eng::World::Main());
    }
    m_layouts = std::make_unique<Core::Menu::MenuLayoutController>();
    m_layouts->ControllerInit();
    const bool newFlow = Config::LumenoConfig::Current().levelCompleteFlow.newFlow;
    eng::Transform& root = container->transform();
    GameActiveHudLayout* hud = nullptr;
    for (const std::string& name : LayoutNamesInOrder(newFlow)) {
        // Maps each name to its layout class. A name missing from this chain falls to the last
        // branch and is registered as a plain BaseLayout, so a new screen class with its own
        // behaviour needs a branch here.
        if (name == "LevelCompleteLayout") {
            m_layouts->CreateLayout<LevelCompleteLayout>(root, name);
        } else if (name == "LevelCompleteLayoutOld") {
            m_layouts->CreateLayout<LevelCompleteLayoutOld>(root, name);
        } else if (name == "LevelFailedLayoutNew") {
            m_layouts->CreateLayout<LevelFailedLayoutNew>(root, name);
        } else if (name == "LevelFailedLayout") {
            m_layouts->CreateLayout<LevelFailedLayout>(root, name);
        } else if (name == LayoutNames::MAIN_MENU_LAYOUT) {
            m_layouts->CreateLayout<MainMenuLayout>(root, name);
        } else if (name == LayoutNames::BONUS_ONE_MORE_COIN_LAYOUT) {
            m_layouts->CreateLayout<BonusOneMoreCoinLayout>(root, name);
        } else if (name == LayoutNames::GAME_ACTIVE_HUD_LAYOUT) {
            hud = m_layouts->CreateLayout<GameActiveHudLayout>(root, name);
        } else if (name == LayoutNames::TAP_TO_START_LAYOUT) {
            m_layouts->CreateLayout<TapToStartLayout>(root, name);
        } else if (name == LayoutNames::SETTINGS_LAYOUT) {
            m_layouts->CreateLayout<SettingsLayout>(root, name);
        } else if (name == LayoutNames::RATE_APP_LAYOUT) {
            m_layouts->CreateLayout<RateAppLayout>(root, name);
        } else if (name == LayoutNames::WIDGET_TUTOR_LAYOUT) {
            m_layouts->CreateLayout<WidgetTutorLayout>(root, name);
        } else {
            // Screens of other areas.
            m_layouts->CreateLayout<Core::Menu::BaseLayout>(root, name);
        }
    }
    m_activeHudLayout = hud;
    BindNotEnoughInfo(*container);
    // Run on the container: the wait dies with the scene and is the only one stopped here.
    if (auto* host = container->GetComponent<PortraitColumn>()) {
        // The module is passed as an argument and not captured. A coroutine's parameters are
        // copied into its frame, while captures live in the lambda object, which is gone once this
        // statement ends and before the wait is over.
        m_delayInit = host->StartRoutine([](MainMenuModule* module) -> eng::Routine {
            co_await eng::WaitSeconds(1.0f);
            module->DelayInit();
        }(this));
    }
}

// Connects the notice to the two ball signals. A container without the notice leaves the module
// unbound and working.
void MainMenuModule::BindNotEnoughInfo(eng::SceneObject& container)
{
    eng::Transform* notice = container.transform().Find("NotEnoughInfo");
    auto* info = notice != nullptr ? notice->gameObject().GetComponent<NotEnoughInfoController>() : nullptr;
    if (info == nullptr) {
        return;
    }
    // The scene's bindings: the notice pops up as the balls run out and is
    // cut short when extra balls let the level go on.
    eng::Handle<NotEnoughInfoController> h = info;
    // Collects the connections in one list, so UnbindScene can drop them together.
    auto bind = [this](eng::Signal<>& signal, std::function<void()> handler) {
        m_sceneBindings.push_back(signal.Connect(std::move(handler)));
    };
    bind(Events::GameplayEvents::GameplayEvents::OnNotEnoughBalls(), [h] {
        if (NotEnoughInfoController* c = h.Get()) {
            c->ShowNotEnoughInfo();
        }
    });
    bind(Events::GameplayEvents::GameplayEvents::OnAddBallsForComplete(), [h] {
        if (NotEnoughInfoController* c = h.Get()) {
            c->ResetAnimation();
        }
    });
}

// Emptying the list releases the stored connections, and calling it again on an empty list does
// nothing.
void MainMenuModule::UnbindScene()
{
    m_sceneBindings.clear();
}

// Opens the two HUD screens after the wait. In video mode it returns first, so the HUD stays
// closed for recording.
void MainMenuModule::DelayInit()
{
    if (m_settings != nullptr && m_settings->videoModeEnabled) {
        return;
    }
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::MAIN_MENU_LAYOUT, true);
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::GAME_ACTIVE_HUD_LAYOUT, true);
}

// Returns null before ModuleInit has created the controller, so callers must check the result.
Core::Menu::BaseLayout* MainMenuModule::GetLayout(std::string_view name) const
{
    return m_layouts ? m_layouts->GetLayout(name) : nullptr;
}

// Tears the module down once. The flag is set first, so neither a repeated call nor the destructor
// destroys the layouts again.
void MainMenuModule::ModuleDestroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    // The waiting routine holds a raw pointer to this module, so it is stopped before anything
    // else is taken down. Left running, it could ask for the HUD to open after the layouts are
    // gone.
    m_delayInit.Stop();
    UnbindScene();
    if (m_layouts) {
        m_layouts->ControllerDestroy();
    }
    BaseNonMonoModule::ModuleDestroy();
}

}  // namespace Game::MainMenu
