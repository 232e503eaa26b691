#pragma once

#include "eng/anim/AnimatedPropertyTarget.h"
#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Animator;
class Button;
class Graphic;
class Image;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng

namespace Game::MainMenu {

class RewardedVideoButton;

// The game's look for screens (palette and sizes in reference units of the
// 1080 x 1920 canvas).
namespace Look {
extern const eng::Color kBackdrop;  // black at 45 %
extern const eng::Color kPanel;     // white at 96 %
extern const eng::Color kText;      // dark text on panels
extern const eng::Color kGreen;     // the main button
extern const eng::Color kBlue;      // the second button
extern const eng::Color kGrey;      // closing and quiet buttons
extern const eng::Color kGold;      // coins and stars
extern const eng::Color kGoldRing;
extern const eng::Color kStarEmpty;
extern const eng::Color kMint;   // progress fill
extern const eng::Color kTrack;  // empty bars and switches
constexpr int kTitleSize = 72;
constexpr int kButtonTextSize = 56;
constexpr int kBodySize = 40;
constexpr float kRadius = 32.0f;
constexpr float kButtonHeight = 150.0f;
constexpr float kPanelWidth = 880.0f;
constexpr float kPadding = 56.0f;
constexpr float kSafeMargin = 48.0f;
constexpr float kColumnWidth = 1080.0f;
// The advertisement banner's band along the bottom edge: its own, so the
// bottom strips of the level's screens stand on it (with a small gap),
// whether a banner shows or not.
constexpr float kBannerBand = 150.0f;
constexpr float kBannerGap = 24.0f;
}  // namespace Look

enum class ButtonStyle { Main, Second, Quiet };

// The one way every screen of the menus is made: a tree of elements placed
// by layout groups (columns, rows, size fitters), never by pixel positions.
// A screen is a full-screen root under the menu container with a dimmed
// backdrop that takes the pointer; its content is a centred panel whose
// children stack in a column in the order they are added. Sizes are the
// look's reference sizes; positions follow from the layout. Every text that
// is a key shows the current language (LocalizedText). Main thread only.
class ScreenBuilder {
public:
    // Full-screen root named `name`, switched off, with a canvas group and,
    // when dimmed, the backdrop colour catching the pointer.
    static eng::SceneObject& Screen(eng::SceneObject& container, std::string name, bool dimmed = true);
    // A centred rounded white panel of the given width; its height follows
    // its children (a column with the look's padding and spacing).
    static eng::SceneObject& Panel(eng::SceneObject& parent, std::string name,
                                   float width = Look::kPanelWidth);
    // A transparent column or row (children centred, spacing between them).
    static eng::SceneObject& Column(eng::SceneObject& parent, std::string name, float spacing = 24.0f);
    static eng::SceneObject& Row(eng::SceneObject& parent, std::string name, float spacing = 24.0f,
                                 float height = -1.0f);
    // A strip along the top edge of the parent, inside the safe margin, or
    // along the bottom, on the banner's band, whose children stand in a row
    // (HUDs).
    static eng::SceneObject& EdgeStrip(eng::SceneObject& parent, std::string name, bool top, float height);
    // An element that takes the free room of its row or column.
    static eng::SceneObject& Spacer(eng::SceneObject& parent, std::string name = "Spacer");

    // A text showing a localization key (with {1} when given).
    static eng::Text& Label(eng::SceneObject& parent, std::string name, std::string_view key,
                            int size = Look::kBodySize, bool bold = false);
    // A text set by code (numbers, marks).
    static eng::Text& Text(eng::SceneObject& parent, std::string name, std::string text,
                           int size = Look::kBodySize, bool bold = false);
    // The pointing finger of hints and tutorials: a white hand glyph with a
    // dark outline whose pivot is its fingertip, taking no tap.
    static eng::Text& Finger(eng::SceneObject& parent, std::string name, int size);
    // A rounded button with a localized caption ("Label" child); empty key:
    // a caption set by code.
    static eng::Button& Button(eng::SceneObject& parent, std::string name, std::string_view key,
                               ButtonStyle style = ButtonStyle::Main, float width = 640.0f,
                               float height = Look::kButtonHeight);
    // A round button with a symbol (home, replay, settings, close).
    static eng::Button& IconButton(eng::SceneObject& parent, std::string name, std::string symbol,
                                   ButtonStyle style, float size = 140.0f);
    // A green button that plays a rewarded advertisement: caption plus a
    // small play mark; the RewardedVideoButton sits on the button's object,
    // with the rewarded ready animator (see ReadyAnimator) as its animator.
    static RewardedVideoButton& RewardedButton(eng::SceneObject& parent, std::string name,
                                               std::string_view key, float width = 640.0f);
    // A shape: a gold coin, a star, a rounded block of a colour.
    static eng::Image& Coin(eng::SceneObject& parent, std::string name, float size);
    static eng::Image& Star(eng::SceneObject& parent, std::string name, float size, bool filled);
    static eng::Image& Block(eng::SceneObject& parent, std::string name, glm::vec2 size,
                             const eng::Color& color);
    // Fixes an element's size in its layout group.
    static void SetPreferredSize(eng::SceneObject& element, glm::vec2 size);
    // Gives a button an animator whose bool "isLoad" shows whether the
    // button is ready: the catalogue controller `controllerKey` drives the
    // button's ButtonReadyLook (the animator and the look sit on the
    // button's object). Without a ready catalogue the animator has no
    // controller and the flag shows nothing.
    static eng::Animator& ReadyAnimator(eng::SceneObject& button, std::string_view controllerKey);
    // The ready controllers: the way on (calm or breathing) and the
    // rewarded buttons (waiting: still with a dimmed play mark; ready:
    // breathing).
    static constexpr std::string_view kButtonReadyAnimator = "ButtonReadyAnimator";
    static constexpr std::string_view kRewardedButtonAnimator = "RewardedButtonAnimator";

    // The look's pictures, drawn once per process.
    static const std::shared_ptr<eng::Sprite>& RoundedSprite();
    static const std::shared_ptr<eng::Sprite>& CircleSprite();
    static const std::shared_ptr<eng::Sprite>& StarSprite();
    static const std::shared_ptr<eng::Sprite>& CoinSprite();
    static const eng::Color& StyleColor(ButtonStyle style);
};

// A screen's panel comes in from 0.85 of its size with an ease-out-back
// over 0.2 s each time the screen opens.
class PanelPopIn : public eng::Component {
public:
    ENG_COMPONENT(PanelPopIn)
    static constexpr float kSeconds = 0.2f;
    void OnEnable() override;
};

// How a button shows its animator's "isLoad" flag. The animator drives two
// properties here: "pulse", a scale factor (1 at rest) that multiplies the
// scale the button's own tweens give it (scale-in, press, scale-out), so
// the breathing never fights them; and "dim" (0 to 1), which fades `mark`
// (a rewarded button's play mark) while no advertisement is ready.
class ButtonReadyLook : public eng::Component, public eng::AnimatedPropertyTarget {
public:
    ENG_COMPONENT(ButtonReadyLook)
    // The mark's alpha when fully dimmed.
    static constexpr float kDimmedMarkAlpha = 0.35f;
    // Sets the flag on the button's animator when it has a controller with
    // it; false (nothing set) otherwise.
    static bool SetIsLoad(eng::SceneObject* button, bool isLoad);

    bool SetAnimatedFloat(std::string_view name, float value) override;
    void LateUpdate() override;
    float pulse() const { return m_pulse; }
    float dim() const { return m_dim; }

    eng::Handle<eng::Graphic> mark;

private:
    float m_pulse = 1.0f;
    float m_dim = 0.0f;
    glm::vec3 m_base{1.0f};
    glm::vec3 m_written{1.0f};
    bool m_applied = false;
};

// Keeps a screen canvas to a centred 9:16 column: on a window wider than
// 9:16 the canvas follows the height (the 1920 units fill it and the sides
// are free), otherwise the width (1080 units fill it and the height grows).
// Put it on the canvas object.
class PortraitColumn : public eng::Component {
public:
    ENG_COMPONENT(PortraitColumn)
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();
};

}  // namespace Game::MainMenu
