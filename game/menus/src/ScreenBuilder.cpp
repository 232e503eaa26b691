/*
 * Builds the menu screens in code from a small set of parts: containers, texts, buttons and icons,
 * all in one look. Each builder creates a child of the given parent, adds its components and
 * returns a reference for the caller to adjust, while the scene keeps the object. Sizes are stored
 * both in the rect and in a layout element, so a part works inside a layout group or alone. The
 * components at the end add motion: ButtonReadyLook applies animated values late in the frame,
 * PanelPopIn scales a panel in, and PortraitColumn picks how the canvas scales.
 */
#include "game/menus/ScreenBuilder.h"

#include "game/core/ButtonScaleAnimator.h"
#include "game/core/LocalizedText.h"
#include "game/core/RewardedVideoButton.h"

#include "game/level/LevelLook.h"

#include "eng/anim/Animator.h"
#include "eng/anim/AnimatorController.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/render/Screen.h"
#include "eng/render/Sprite.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/ShapeSprites.h"
#include "eng/ui/Text.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace Game::MainMenu {

namespace Look {
const eng::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.45f};
// Slightly see-through; a caller that needs an opaque panel raises the alpha on its own image.
const eng::Color kPanel{1.0f, 1.0f, 1.0f, 0.96f};
const eng::Color kText = eng::Color::FromHex(0x2E3440);
const eng::Color kGreen = eng::Color::FromHex(0x58C35A);
const eng::Color kBlue = eng::Color::FromHex(0x3C8DE0);
const eng::Color kGrey = eng::Color::FromHex(0x8A8F98);
const eng::Color kGold = eng::Color::FromHex(0xF6C343);
const eng::Color kGoldRing = eng::Color::FromHex(0xD99A1E);
const eng::Color kStarEmpty = eng::Color::FromHex(0xDDE1E7);
const eng::Color kMint = eng::Color::FromHex(0x5FAF4E);
const eng::Color kTrack = eng::Color::FromHex(0xE4E8EE);
}  // namespace Look

namespace {

std::shared_ptr<eng::Sprite> DrawShape(int size, const std::function<eng::Color(float, float)>& colourAt)
{
    return eng::ShapeSprites::Draw(size, colourAt);
}

// White without alpha, so that smoothing at the edge of a white shape changes only the alpha and
// leaves no dark fringe.
const eng::Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

eng::SceneObject& Element(eng::SceneObject& parent, std::string name)
{
    eng::SceneObject& o = eng::CreateUiObject(parent.world(), std::move(name), &parent.transform());
    eng::RectTransform::Ensure(o);
    return o;
}

eng::LayoutElement& LayoutOf(eng::SceneObject& o)
{
    // Reuses the element if there is one. Text sets a preferred height, and a later
    // SetPreferredSize must overwrite that value rather than add a second, competing element.
    auto* e = o.GetComponent<eng::LayoutElement>();
    return e != nullptr ? *e : o.AddComponent<eng::LayoutElement>();
}

eng::Image& Rounded(eng::SceneObject& o, const eng::Color& color)
{
    auto& image = o.AddComponent<eng::Image>();
    image.sprite = ScreenBuilder::RoundedSprite();
    image.type = eng::Image::Type::Sliced;
    image.border = glm::vec4(Look::kRadius);
    image.color = color;
    return image;
}

// Buttons press to 0.95 and come back.
void PressFeedback(eng::SceneObject& button)
{
    auto& press = button.AddComponent<Core::UI::ButtonScaleAnimator>();
    press.pressedScale = {0.95f, 0.95f, 1.0f};
}

}  // namespace

const std::shared_ptr<eng::Sprite>& ScreenBuilder::RoundedSprite()
{
    // 96 pixels with a 32-pixel corner (the look's radius); sliced, the corners keep it.
    return eng::ShapeSprites::RoundedRect();
}

const std::shared_ptr<eng::Sprite>& ScreenBuilder::CircleSprite()
{
    return eng::ShapeSprites::Circle();
}

const std::shared_ptr<eng::Sprite>& ScreenBuilder::CoinSprite()
{
    // Drawn on first use and then shared by all coins. Coordinates run from 0 to 1, so the ring
    // between radius 0.40 and 0.5 is about 13 of the 128 pixels wide.
    static const std::shared_ptr<eng::Sprite> sprite = DrawShape(128, [](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        if (d > 0.5f) {
            return kClear;
        }
        if (d > 0.40f) {
            return Look::kGoldRing;
        }
        // A soft highlight towards the top left.
        const float light = std::clamp(1.0f - std::hypot(u - 0.38f, v - 0.64f) * 1.6f, 0.0f, 1.0f);
        // Moves each channel at most halfway to white: with full light, 0.3 becomes 0.3 + 0.7 *
        // 0.5 = 0.65. The light would reach zero 0.625 away from the highlight, which is farther
        // than any point inside the ring, so the face has no hard edge.
        return eng::Color{Look::kGold.r + (1.0f - Look::kGold.r) * light * 0.5f,
                          Look::kGold.g + (1.0f - Look::kGold.g) * light * 0.5f,
                          Look::kGold.b + (1.0f - Look::kGold.b) * light * 0.5f, 1.0f};
    });
    return sprite;
}

const std::shared_ptr<eng::Sprite>& ScreenBuilder::StarSprite()
{
    // A five-pointed star: ten corners, outer radius 0.48, inner 0.2.
    static const std::shared_ptr<eng::Sprite> sprite = [] {
        std::array<glm::vec2, 10> corners{};
        for (int i = 0; i < 10; ++i) {
            // Starts straight up and turns 36 degrees per corner, so even corners are the tips and
            // odd ones the notches between them.
            const float angle =
                std::numbers::pi_v<float> / 2.0f + static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
            const float radius = i % 2 == 0 ? 0.48f : 0.2f;
            // The centre is at 0.46 because a star reaches farther up than down. The top tip is at
            // 0.94 and the two lowest tips are near 0.07, which leaves similar margins above and
            // below.
            corners[static_cast<std::size_t>(i)] = {0.5f + radius * std::cos(angle),
                                                    0.46f + radius * std::sin(angle)};
        }
        return DrawShape(128, [corners](float u, float v) {
            bool inside = false;
            // The index j trails i and starts at the last corner, so the edge that closes the
            // outline is tested too.
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const glm::vec2 a = corners[i];
                const glm::vec2 b = corners[j];
                // Even-odd test: each edge crossed to the right of the point flips the result, and
                // an odd number of crossings means inside. The first condition also rules out
                // level edges, so the division never has a zero divisor.
                if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            return inside ? eng::Color::White() : kClear;
        });
    }();
    return sprite;
}

const eng::Color& ScreenBuilder::StyleColor(ButtonStyle style)
{
    // Quiet leaves the switch and takes the grey below, as would a value outside the enum, so a
    // reference is always returned.
    switch (style) {
        case ButtonStyle::Main:
            return Look::kGreen;
        case ButtonStyle::Second:
            return Look::kBlue;
        case ButtonStyle::Quiet:
            break;
    }
    return Look::kGrey;
}

eng::SceneObject& ScreenBuilder::Screen(eng::SceneObject& container, std::string name, bool dimmed)
{
    eng::SceneObject& root = Element(container, std::move(name));
    eng::RectTransform::Ensure(root).StretchToParent();
    // The group lets the whole screen be faded or blocked as one.
    root.AddComponent<eng::CanvasGroup>();
    if (dimmed) {
        root.AddComponent<eng::Image>().color = Look::kBackdrop;
    }
    // Starts hidden, so the caller can fill the screen before it is seen and must activate it to
    // show it.
    root.SetActive(false);
    return root;
}

eng::SceneObject& ScreenBuilder::Panel(eng::SceneObject& parent, std::string name, float width)
{
    eng::SceneObject& panel = Element(parent, std::move(name));
    auto& rect = eng::RectTransform::Ensure(panel);
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    // The width stays, but the height of 400 is only a start value: the size fitter below replaces
    // it with the preferred height of the content.
    rect.sizeDelta = {width, 400.0f};
    Rounded(panel, Look::kPanel);
    auto& column = panel.AddComponent<eng::VerticalLayoutGroup>();
    column.padding = {Look::kPadding, Look::kPadding, Look::kPadding, Look::kPadding};
    column.spacing = 32.0f;
    column.childAlignment = eng::TextAnchor::UpperCenter;
    // The column sets the size of its children from their layout values, so a child whose rect
    // alone is changed loses that size at the next layout.
    column.childControlWidth = true;
    column.childControlHeight = true;
    panel.AddComponent<eng::ContentSizeFitter>().verticalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
    panel.AddComponent<PanelPopIn>();
    return panel;
}

eng::SceneObject& ScreenBuilder::Column(eng::SceneObject& parent, std::string name, float spacing)
{
    eng::SceneObject& column = Element(parent, std::move(name));
    // Unlike a panel, a column has no size fitter, so its own size must come from the parent's
    // layout or from the caller.
    auto& group = column.AddComponent<eng::VerticalLayoutGroup>();
    group.spacing = spacing;
    group.childAlignment = eng::TextAnchor::MiddleCenter;
    group.childControlWidth = true;
    group.childControlHeight = true;
    return column;
}

eng::SceneObject& ScreenBuilder::Row(eng::SceneObject& parent, std::string name, float spacing, float height)
{
    eng::SceneObject& row = Element(parent, std::move(name));
    auto& group = row.AddComponent<eng::HorizontalLayoutGroup>();
    group.spacing = spacing;
    group.childAlignment = eng::TextAnchor::MiddleCenter;
    group.childControlWidth = true;
    // Children keep the height of their own rect, so parts of different heights can share a row
    // without being stretched or squashed.
    group.childControlHeight = false;
    // Zero or less sets no preferred height, which leaves the row to be measured by its content or
    // sized by the caller.
    if (height > 0.0f) {
        LayoutOf(row).preferredHeight = height;
    }
    return row;
}

eng::SceneObject& ScreenBuilder::EdgeStrip(eng::SceneObject& parent, std::string name, bool top, float height)
{
    eng::SceneObject& strip = Row(parent, std::move(name), 24.0f);
    auto& rect = eng::RectTransform::Ensure(strip);
    // Centred and as wide as the 9:16 column (the canvas is at least that wide).
    rect.anchorMin = rect.anchorMax = {0.5f, top ? 1.0f : 0.0f};
    // The pivot lies on the same edge as the anchor, so the offset below is measured from that
    // edge and a taller strip grows into the screen.
    rect.pivot = {0.5f, top ? 1.0f : 0.0f};
    rect.sizeDelta = {Look::kColumnWidth - 2.0f * Look::kSafeMargin, height};
    // A top strip moves down by the safe margin. A bottom strip moves up past the banner band and
    // its gap, so the two do not overlap.
    rect.anchoredPosition = {0.0f, top ? -Look::kSafeMargin : Look::kBannerBand + Look::kBannerGap};
    // Not checked for null, because Row has just added this group.
    auto* group = strip.GetComponent<eng::HorizontalLayoutGroup>();
    group->childControlWidth = true;
    group->childControlHeight = false;
    return strip;
}

eng::SceneObject& ScreenBuilder::Spacer(eng::SceneObject& parent, std::string name)
{
    eng::SceneObject& spacer = Element(parent, std::move(name));
    auto& layout = LayoutOf(spacer);
    // With no preferred size and a flexible share of 1, the spacer takes only what the others
    // leave. Two spacers in a row with 300 units left get 150 each. Both directions are set, so it
    // works in rows and in columns.
    layout.flexibleWidth = 1.0f;
    layout.flexibleHeight = 1.0f;
    layout.preferredWidth = 0.0f;
    layout.preferredHeight = 0.0f;
    return spacer;
}

eng::Text& ScreenBuilder::Finger(eng::SceneObject& parent, std::string name, int size)
{
    eng::Text& finger = Text(parent, std::move(name), "\u261D", size, true);
    finger.color = eng::Color::White();
    // The dark outline keeps the white finger visible on light panels.
    finger.outlineColor = Look::kText;
    finger.outlineWidth = 5.0f;
    auto& rect = eng::RectTransform::Ensure(finger.gameObject());
    // The pivot is near the tip of the upward finger, so placing, turning or scaling the object
    // keeps the tip on its target.
    rect.pivot = {0.42f, 0.92f};
    // Slightly larger than the glyph to leave room for the outline: size 100 gives a box of 120 by
    // 130.
    rect.sizeDelta = {static_cast<float>(size) + 20.0f, static_cast<float>(size) + 30.0f};
    return finger;
}

eng::Text& ScreenBuilder::Text(eng::SceneObject& parent, std::string name, std::string text, int size,
                               bool bold)
{
    eng::SceneObject& o = Element(parent, std::move(name));
    auto& label = o.AddComponent<eng::Text>();
    label.text = std::move(text);
    label.fontSize = size;
    label.bold = bold;
    label.color = Look::kText;
    label.alignment = eng::TextAnchor::MiddleCenter;
    // Markup stays off, so tags in a text appear as plain characters.
    label.richText = false;
    // A caption must not catch touches meant for the button under it.
    label.raycastTarget = false;
    // Room for one line: size 40 gives a height of 60. A text of several lines needs a larger
    // height from the caller, in the layout element too if a group controls it.
    eng::RectTransform::Ensure(o).sizeDelta = {Look::kPanelWidth - 2.0f * Look::kPadding,
                                               static_cast<float>(size) * 1.5f};
    LayoutOf(o).preferredHeight = static_cast<float>(size) * 1.5f;
    return label;
}

eng::Text& ScreenBuilder::Label(eng::SceneObject& parent, std::string name, std::string_view key, int size,
                                bool bold)
{
    eng::Text& text = Text(parent, std::move(name), {}, size, bold);
    auto& localized = text.gameObject().AddComponent<Core::I18n::LocalizedText>();
    // With an empty key the component is still added, so the caller can set a key later.
    if (!key.empty()) {
        localized.SetKey(std::string(key));
    }
    return text;
}

void ScreenBuilder::SetPreferredSize(eng::SceneObject& element, glm::vec2 size)
{
    // Both places are needed: a layout group that controls a side reads the preferred size, while
    // a group that does not, or no group at all, uses the rect.
    eng::RectTransform::Ensure(element).sizeDelta = size;
    auto& layout = LayoutOf(element);
    layout.preferredWidth = size.x;
    layout.preferredHeight = size.y;
}

eng::Button& ScreenBuilder::Button(eng::SceneObject& parent, std::string name, std::string_view key,
                                   ButtonStyle style, float width, float height)
{
    eng::SceneObject& o = Element(parent, std::move(name));
    SetPreferredSize(o, {width, height});
    Rounded(o, StyleColor(style));
    // Low buttons (the quiet ones) take body-sized captions.
    const int size = height < Look::kButtonHeight - 20.0f ? Look::kBodySize + 4 : Look::kButtonTextSize;
    // An empty key gives a plain text without the localising component, so the caller can write
    // the caption itself without a translation competing for it.
    eng::Text& caption = key.empty() ? Text(o, "Label", {}, size, true) : Label(o, "Label", key, size, true);
    caption.color = eng::Color::White();
    caption.outlineColor = eng::Color{0.0f, 0.0f, 0.0f, 0.25f};
    caption.outlineWidth = 2.0f;
    // The caption fills the button, and its middle alignment then centres it. RewardedButton
    // relies on these stretched anchors when it sets its offsets.
    eng::RectTransform::Ensure(caption.gameObject()).StretchToParent();
    PressFeedback(o);
    return o.AddComponent<eng::Button>();
}

eng::Button& ScreenBuilder::IconButton(eng::SceneObject& parent, std::string name, std::string symbol,
                                       ButtonStyle style, float size)
{
    eng::SceneObject& o = Element(parent, std::move(name));
    SetPreferredSize(o, {size, size});
    auto& image = o.AddComponent<eng::Image>();
    image.sprite = CircleSprite();
    image.color = StyleColor(style);
    // The symbol takes 55 percent of the circle, cut to a whole number: a size of 96 gives 52.
    eng::Text& mark = Text(o, "Icon", std::move(symbol), static_cast<int>(size * 0.55f), true);
    mark.color = eng::Color::White();
    eng::RectTransform::Ensure(mark.gameObject()).StretchToParent();
    PressFeedback(o);
    return o.AddComponent<eng::Button>();
}

RewardedVideoButton& ScreenBuilder::RewardedButton(eng::SceneObject& parent, std::string name,
                                                   std::string_view key, float width)
{
    // Button creates the caption before the mark is added. That order matters, because the search
    // below takes the first text among the children and must find the caption, not the mark.
    eng::Button& button = Button(parent, std::move(name), key, ButtonStyle::Main, width);
    // The play mark of a video, left of the caption.
    eng::Text& mark = Text(button.gameObject(), "VideoMark", "\u25B6", 44, true);
    mark.color = eng::Color::White();
    auto& markRect = eng::RectTransform::Ensure(mark.gameObject());
    markRect.anchorMin = markRect.anchorMax = {0.0f, 0.5f};
    markRect.sizeDelta = {80.0f, 80.0f};
    markRect.anchoredPosition = {64.0f, 0.0f};
    // The caption keeps clear of the mark.
    if (auto* caption = button.gameObject().GetComponentInChildren<eng::Text>(true)) {
        auto& captionRect = eng::RectTransform::Ensure(caption->gameObject());
        // The offsets are insets from the stretched edges. On a button 600 wide the caption gets
        // 600 - 96 - 24 = 480.
        captionRect.SetOffsetMin({96.0f, 0.0f});
        captionRect.SetOffsetMax({-24.0f, 0.0f});
    }
    auto& rewarded = button.gameObject().AddComponent<RewardedVideoButton>();
    rewarded.button = &button;
    eng::Animator& animator = ReadyAnimator(button.gameObject(), kRewardedButtonAnimator);
    // Needs no null check, but has to follow ReadyAnimator, which makes sure the look component
    // exists.
    button.gameObject().GetComponent<ButtonReadyLook>()->mark = &mark;
    rewarded.animators.emplace_back(&animator);
    return rewarded;
}

eng::Animator& ScreenBuilder::ReadyAnimator(eng::SceneObject& button, std::string_view controllerKey)
{
    // An existing look is kept, but an animator is added on every call, so call this once per
    // button.
    if (button.GetComponent<ButtonReadyLook>() == nullptr) {
        button.AddComponent<ButtonReadyLook>();
    }
    auto& animator = button.AddComponent<eng::Animator>();
    animator.controllerKey = std::string(controllerKey);
    const eng::AssetCatalogue& catalogue = eng::AssetCatalogue::Main();
    // If the catalogue is not ready the animator keeps only its key, and SetIsLoad returns false
    // until a controller is set.
    if (catalogue.IsReady()) {
        animator.SetController(Map::LevelLook::ControllerFor(controllerKey, catalogue));
    }
    return animator;
}

eng::Image& ScreenBuilder::Coin(eng::SceneObject& parent, std::string name, float size)
{
    eng::SceneObject& o = Element(parent, std::move(name));
    SetPreferredSize(o, {size, size});
    auto& image = o.AddComponent<eng::Image>();
    image.sprite = CoinSprite();
    // Decoration only, so touches pass through to what lies beneath.
    image.raycastTarget = false;
    return image;
}

eng::Image& ScreenBuilder::Star(eng::SceneObject& parent, std::string name, float size, bool filled)
{
    eng::SceneObject& o = Element(parent, std::move(name));
    SetPreferredSize(o, {size, size});
    auto& image = o.AddComponent<eng::Image>();
    image.sprite = StarSprite();
    // The sprite is white and the colour tints it, so an empty star can be filled later by
    // changing the colour alone.
    image.color = filled ? Look::kGold : Look::kStarEmpty;
    image.raycastTarget = false;
    return image;
}

eng::Image& ScreenBuilder::Block(eng::SceneObject& parent, std::string name, glm::vec2 size,
                                 const eng::Color& color)
{
    eng::SceneObject& o = Element(parent, std::move(name));
    SetPreferredSize(o, size);
    eng::Image& image = Rounded(o, color);
    image.raycastTarget = false;
    return image;
}

bool ButtonReadyLook::SetIsLoad(eng::SceneObject* button, bool isLoad)
{
    // A null button, or one without an animator, controller or matching parameter, yields false,
    // so the caller can tell that the state was not taken over.
    eng::Animator* animator = button != nullptr ? button->GetComponent<eng::Animator>() : nullptr;
    if (animator == nullptr || animator->controller() == nullptr ||
        animator->controller()->FindParameter("isLoad") < 0) {
        return false;
    }
    animator->SetBool("isLoad", isLoad);
    return true;
}

bool ButtonReadyLook::SetAnimatedFloat(std::string_view name, float value)
{
    // Values are only stored here and take effect in LateUpdate. An unknown name returns false and
    // changes nothing.
    if (name == "pulse") {
        m_pulse = value;
        return true;
    }
    if (name == "dim") {
        // Clamped because it blends an alpha; the pulse is a free scale factor and may go above 1.
        m_dim = std::clamp(value, 0.0f, 1.0f);
        return true;
    }
    return false;
}

void ButtonReadyLook::LateUpdate()
{
    // Whatever scale others set since the last frame is the base the pulse
    // multiplies (the tweens run before the late update).
    eng::Transform& t = transform();
    // A scale that differs from the last one written was set by someone else and becomes the new
    // base. Without this test the pulse would build on itself: 1.1 would turn into 1.21 in the
    // next frame. If a press sets 0.95, a pulse of 1.1 gives 1.045.
    if (!m_applied || t.localScale() != m_written) {
        m_base = t.localScale();
    }
    const glm::vec3 scaled{m_base.x * m_pulse, m_base.y * m_pulse, m_base.z};
    // Writes only on a change, so an idle button does not touch its transform each frame.
    if (scaled != t.localScale()) {
        t.SetLocalScale(scaled);
    }
    m_written = scaled;
    m_applied = true;
    if (eng::Graphic* graphic = mark.Get()) {
        // A dim of 0 gives full alpha and a dim of 1 gives kDimmedMarkAlpha, with a straight blend
        // between them. If that constant were 0.4, a dim of 0.5 would give 0.7.
        const float alpha = 1.0f - (1.0f - kDimmedMarkAlpha) * m_dim;
        if (graphic->color.a != alpha) {
            graphic->color.a = alpha;
        }
    }
}

void PanelPopIn::OnEnable()
{
    // The tween's functions hold a handle, not a reference, because they may be called when the
    // panel is already gone.
    eng::Handle<eng::SceneObject> self = &gameObject();
    // Set before the tween is created, since the tween reads its start value from the current
    // scale. Each enabling therefore starts again from 0.85, and OutBack runs a little past 1
    // before it settles.
    gameObject().transform().SetLocalScale({0.85f, 0.85f, 1.0f});
    eng::TweenManager::Main()
        .To([self] { return self ? self->transform().localScale().x : 1.0f; },
            [self](float s) {
                if (self) {
                    self->transform().SetLocalScale({s, s, 1.0f});
                }
            },
            1.0f, kSeconds)
        .SetEase(eng::Ease::OutBack)
        .SetLink(gameObject().Id());
}

void PortraitColumn::Fit()
{
    if (auto* canvas = gameObject().GetComponent<eng::Canvas>()) {
        // The height is held at 1 or more, so a screen without a size yet does not divide by zero.
        // The result holds for the size at the time of the call, so a resize needs another call.
        const float aspect = static_cast<float>(eng::Screen::width) / std::max(1, eng::Screen::height);
        // A screen wider than 9:16 matches the height, others match the width, so the portrait
        // column fits either way. For example, 1536 by 2048 is 0.75 and gives 1, while 1080 by
        // 2400 is 0.45 and gives 0.
        canvas->matchWidthOrHeight = aspect > 9.0f / 16.0f ? 1.0f : 0.0f;
    }
}

}  // namespace Game::MainMenu
