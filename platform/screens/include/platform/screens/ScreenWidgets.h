#pragma once

#include "eng/render/Color.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {
class Button;
class Image;
class InputField;
class RectTransform;
class SceneObject;
class Text;
class World;
}  // namespace eng

namespace Platform {

// Building blocks of the stand-ins' screens, made in code. Positions are
// anchors (fractions of the parent, lower-left origin) plus insets in canvas
// units of a 1080 x 1920 reference screen. Main thread only.
class ScreenWidgets {
public:
    // Where an element sits in its parent: the rectangle between the anchors,
    // grown by offsetMin at the lower-left and offsetMax at the upper-right.
    struct Box {
        glm::vec2 anchorMin{0.0f, 0.0f};
        glm::vec2 anchorMax{1.0f, 1.0f};
        glm::vec2 offsetMin{0.0f, 0.0f};
        glm::vec2 offsetMax{0.0f, 0.0f};
    };

    static const eng::Color kPanelColor;
    static const eng::Color kTextColor;
    static const eng::Color kButtonColor;
    static const eng::Color kButtonTextColor;
    // The game's look (shared/guides: white rounded panels on a dimmed
    // backdrop, dark text, green main and blue second buttons).
    struct Look {
        static const eng::Color kBackdrop;
        static const eng::Color kPanel;
        static const eng::Color kText;
        static const eng::Color kMain;
        static const eng::Color kSecond;
        static constexpr float kRadius = 32.0f;
    };

    // A box of a fixed size (canvas units) centred in its parent.
    static Box Centred(float width, float height);

    // A screen-space canvas at the root, drawn at sortingOrder, kept across
    // scene loads, with a canvas group; it starts active.
    static eng::SceneObject& CreateCanvas(eng::World& world, std::string name, int sortingOrder);
    // A plain rectangle; it takes pointer hits, so what lies below gets none.
    static eng::Image& CreatePanel(eng::SceneObject& parent, std::string name, const Box& box,
                                   const eng::Color& color);
    static eng::Text& CreateLabel(eng::SceneObject& parent, std::string name, const Box& box,
                                  std::string text, int fontSize);
    // A coloured button with a centred label as its child "Label".
    static eng::Button& CreateButton(eng::SceneObject& parent, std::string name, const Box& box,
                                     std::string label);
    // A single-line text entry with a placeholder; rich text stays off.
    static eng::InputField& CreateInputField(eng::SceneObject& parent, std::string name, const Box& box,
                                             std::string placeholder, int characterLimit);
    // The same with the look's round corners.
    static eng::Image& CreateRoundedPanel(eng::SceneObject& parent, std::string name, const Box& box,
                                          const eng::Color& color);
    // A rounded button of the colour with a white bold label "Label".
    static eng::Button& CreateRoundedButton(eng::SceneObject& parent, std::string name, const Box& box,
                                            std::string label, const eng::Color& color);
    // The text of a button's label.
    static void SetButtonLabel(eng::Button& button, const std::string& label);

private:
    static eng::SceneObject& CreateElement(eng::SceneObject& parent, std::string name, const Box& box);
};

}  // namespace Platform
