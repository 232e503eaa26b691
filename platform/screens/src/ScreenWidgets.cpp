/*
 * Builds the UI objects that the platform's screens are made of, so they share colours, fonts
 * sizes and layout rules. CreateCanvas makes a root; the other builders hang an element under a
 * parent, placed by a Box, and return a component of it for further styling. Panels and labels go
 * through CreateElement, and buttons and input fields are composed of those two. The returned
 * references belong to the world's objects, so callers that outlive a screen should keep handles.
 */
#include "platform/screens/ScreenWidgets.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/InputField.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/ShapeSprites.h"
#include "eng/ui/Text.h"

#include <utility>

namespace Platform {

const eng::Color ScreenWidgets::kPanelColor = eng::Color::FromHex(0x2B2D33);
const eng::Color ScreenWidgets::kTextColor = eng::Color::FromHex(0xF2F2F2);
const eng::Color ScreenWidgets::kButtonColor = eng::Color::FromHex(0xF4EEE2);
const eng::Color ScreenWidgets::kButtonTextColor = eng::Color::FromHex(0x22242A);
// The alpha of 0.45 lets the game show through dimmed, while the panel at 0.96 is almost opaque.
const eng::Color ScreenWidgets::Look::kBackdrop{0.0f, 0.0f, 0.0f, 0.45f};
const eng::Color ScreenWidgets::Look::kPanel{1.0f, 1.0f, 1.0f, 0.96f};
const eng::Color ScreenWidgets::Look::kText = eng::Color::FromHex(0x2E3440);
const eng::Color ScreenWidgets::Look::kMain = eng::Color::FromHex(0x58C35A);
const eng::Color ScreenWidgets::Look::kSecond = eng::Color::FromHex(0x3C8DE0);

ScreenWidgets::Box ScreenWidgets::Centred(float width, float height)
{
    // Both anchors sit at the parent's middle, so the size is fixed whatever the parent's size.
    // Centred(900, 660) gives offsets from (-450, -330) to (450, 330).
    return Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {-width * 0.5f, -height * 0.5f}, {width * 0.5f, height * 0.5f}};
}

eng::Image& ScreenWidgets::CreateRoundedPanel(eng::SceneObject& parent, std::string name, const Box& box,
                                              const eng::Color& color)
{
    eng::Image& image = CreatePanel(parent, std::move(name), box, color);
    // Slicing with the same border on all four sides keeps the corners at their own size while the
    // middle stretches, so one sprite serves wide buttons and tall panels alike.
    image.sprite = eng::ShapeSprites::RoundedRect();
    image.type = eng::Image::Type::Sliced;
    image.border = glm::vec4(Look::kRadius);
    return image;
}

eng::Button& ScreenWidgets::CreateRoundedButton(eng::SceneObject& parent, std::string name, const Box& box,
                                                std::string label, const eng::Color& color)
{
    eng::Image& background = CreateRoundedPanel(parent, std::move(name), box, color);
    eng::Text& text = CreateLabel(background.gameObject(), "Label", Box{}, std::move(label), 56);
    text.color = eng::Color::White();
    text.bold = true;
    // The button sits on the background object, with the label as its child. The label ignores
    // pointer hits, so the whole background is the click area.
    return background.gameObject().AddComponent<eng::Button>();
}

eng::SceneObject& ScreenWidgets::CreateCanvas(eng::World& world, std::string name, int sortingOrder)
{
    eng::SceneObject& root = eng::CreateUiObject(world, std::move(name));
    auto& canvas = root.AddComponent<eng::Canvas>();
    // Canvases with a higher order are drawn over those with a lower one.
    canvas.sortingOrder = sortingOrder;
    // Portrait and landscape windows both keep the whole screen in view.
    canvas.matchWidthOrHeight = 0.5f;
    root.AddComponent<eng::CanvasGroup>();
    // The canvas survives scene loads, so no scene change cleans it up; whoever creates it has to
    // destroy it.
    world.DontDestroyOnLoad(root);
    return root;
}

eng::SceneObject& ScreenWidgets::CreateElement(eng::SceneObject& parent, std::string name, const Box& box)
{
    eng::SceneObject& element = eng::CreateUiObject(parent.world(), std::move(name), &parent.transform());
    eng::RectTransform& rect = eng::RectTransform::Ensure(element);
    // Anchors are fractions of the parent and offsets are units added to them. Anchors from 0 to
    // 0.5 with offsets 56 and -12 on a parent 900 wide give an element from 56 to 438.
    rect.anchorMin = box.anchorMin;
    rect.anchorMax = box.anchorMax;
    rect.SetOffsetMin(box.offsetMin);
    rect.SetOffsetMax(box.offsetMax);
    return element;
}

eng::Image& ScreenWidgets::CreatePanel(eng::SceneObject& parent, std::string name, const Box& box,
                                       const eng::Color& color)
{
    auto& image = CreateElement(parent, std::move(name), box).AddComponent<eng::Image>();
    image.color = color;
    return image;
}

eng::Text& ScreenWidgets::CreateLabel(eng::SceneObject& parent, std::string name, const Box& box,
                                      std::string text, int fontSize)
{
    auto& label = CreateElement(parent, std::move(name), box).AddComponent<eng::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = kTextColor;
    label.alignment = eng::TextAnchor::MiddleCenter;
    // Text is shown literally, so markup characters in a product title or an error message do not
    // change its look.
    label.richText = false;
    // A label must not catch the pointer, or it would cover the button or input field it lies on.
    label.raycastTarget = false;
    return label;
}

eng::Button& ScreenWidgets::CreateButton(eng::SceneObject& parent, std::string name, const Box& box,
                                         std::string label)
{
    eng::Image& background = CreatePanel(parent, std::move(name), box, kButtonColor);
    eng::Text& text = CreateLabel(background.gameObject(), "Label", Box{}, std::move(label), 44);
    text.color = kButtonTextColor;
    text.bold = true;
    return background.gameObject().AddComponent<eng::Button>();
}

// The background panel carries the field and takes the pointer hits; the hint and the typed text
// are two labels in the same inner box, so they line up.
eng::InputField& ScreenWidgets::CreateInputField(eng::SceneObject& parent, std::string name, const Box& box,
                                                 std::string placeholder, int characterLimit)
{
    eng::Image& background = CreatePanel(parent, std::move(name), box, eng::Color::White());
    // The text keeps 24 units from the left and right edges and 8 from the top and bottom.
    const Box inner{{0.0f, 0.0f}, {1.0f, 1.0f}, {24.0f, 8.0f}, {-24.0f, -8.0f}};
    eng::Text& hint = CreateLabel(background.gameObject(), "Placeholder", inner, std::move(placeholder), 40);
    hint.color = eng::Color::Grey();
    hint.alignment = eng::TextAnchor::MiddleLeft;
    eng::Text& text = CreateLabel(background.gameObject(), "Text", inner, {}, 40);
    text.color = kButtonTextColor;
    text.alignment = eng::TextAnchor::MiddleLeft;
    auto& field = background.gameObject().AddComponent<eng::InputField>();
    // The field works through these two labels, so both must exist before it is handed out.
    field.textComponent = &text;
    field.placeholder = &hint;
    field.characterLimit = characterLimit;
    return field;
}

void ScreenWidgets::SetButtonLabel(eng::Button& button, const std::string& label)
{
    if (auto* text = button.gameObject().GetComponentInChildren<eng::Text>(true)) {
        // An equal label is not written again, so callers may call this repeatedly without
        // touching the text.
        if (text->text != label) {
            text->text = label;
        }
    }
}

}  // namespace Platform
