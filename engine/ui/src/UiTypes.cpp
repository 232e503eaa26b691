// The data-file fields of the UI components a level uses (a world-space
// canvas with texts, a text drawn in the world), declared once.
#include "eng/render/Camera.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextRenderer.h"

namespace eng {

// The strings in these tables are the names used in data files, so an enumerator can be renamed in
// code while its string has to stay for as long as files contain it.
ENG_ENUM_NAMES(CanvasRenderMode, {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
               {"WorldSpace", CanvasRenderMode::WorldSpace});
ENG_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
               {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize});
ENG_ENUM_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
               {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
               {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
               {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
               {"LowerRight", TextAnchor::LowerRight});
ENG_ENUM_NAMES(Text::HorizontalOverflow, {"Wrap", Text::HorizontalOverflow::Wrap},
               {"Overflow", Text::HorizontalOverflow::Overflow});
ENG_ENUM_NAMES(Text::VerticalOverflow, {"Truncate", Text::VerticalOverflow::Truncate},
               {"Overflow", Text::VerticalOverflow::Overflow});

// Only the members listed here are data-file fields, so a new member needs a line of its own to be
// set from a file. The value after each member is its default.
void Canvas::Describe(TypeBuilder<Canvas>& t)
{
    t.Field("renderMode", &Canvas::renderMode, CanvasRenderMode::ScreenSpaceOverlay);
    t.Field("scaleMode", &Canvas::scaleMode, CanvasScaleMode::ScaleWithScreenSize);
    // The minimum of 1 keeps both sides above 0, so that dividing a screen size by them stays
    // defined: 540 over the 1080 here is 0.5.
    t.Field("referenceResolution", &Canvas::referenceResolution, glm::vec2(1080.0f, 1920.0f)).Min(1);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, 0.0f).Range(0, 1);
    // Kept above 0, since a scale of 0 would collapse the canvas to a point.
    t.Field("constantScaleFactor", &Canvas::constantScaleFactor, 1.0f).Min(0.0001);
    t.Field("sortingOrder", &Canvas::sortingOrder, 0);
    // A reference to another object, so it has no default value. When it is unset,
    // UiSystem::CanvasRay falls back to the main camera.
    t.Ref("worldCamera", &Canvas::worldCamera);
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t)
{
    // Both anchors default to 0.5, so they coincide unless a file moves one. The pivot below has
    // no range and may lie outside 0 to 1.
    t.Field("anchorMin", &RectTransform::anchorMin, glm::vec2(0.5f)).Range(0, 1);
    t.Field("anchorMax", &RectTransform::anchorMax, glm::vec2(0.5f)).Range(0, 1);
    t.Field("pivot", &RectTransform::pivot, glm::vec2(0.5f));
    t.Field("anchoredPosition", &RectTransform::anchoredPosition, glm::vec2(0.0f));
    t.Field("sizeDelta", &RectTransform::sizeDelta, glm::vec2(100.0f));
}

void Text::Describe(TypeBuilder<Text>& t)
{
    // These two members belong to the Graphic base and are listed here so that a text in a file
    // can set them. Another Graphic member, maskInverted, is not in this list.
    t.Field("color", &Graphic::color, Color::White());
    t.Field("raycastTarget", &Graphic::raycastTarget, true);
    t.Field("text", &Text::text, "");
    // The key in files is "font" although the member is fontKey, so the two must not be matched up
    // by name.
    t.Field("font", &Text::fontKey, "").AssetKey("font");
    t.Field("language", &Text::language, "");
    t.Field("fontSize", &Text::fontSize, 40).Range(1, 1000);
    t.Field("bold", &Text::bold, false);
    t.Field("alignment", &Text::alignment, TextAnchor::UpperLeft);
    t.Field("horizontalOverflow", &Text::horizontalOverflow, HorizontalOverflow::Wrap);
    t.Field("verticalOverflow", &Text::verticalOverflow, VerticalOverflow::Truncate);
    t.Field("bestFit", &Text::bestFit, false);
    // The best-fit defaults span 10 to 40, the upper end being the same as the default fontSize.
    t.Field("bestFitMinSize", &Text::bestFitMinSize, 10).Range(1, 1000);
    t.Field("bestFitMaxSize", &Text::bestFitMaxSize, 40).Range(1, 1000);
    t.Field("lineSpacing", &Text::lineSpacing, 1.0f).Range(0, 10);
    t.Field("richText", &Text::richText, true);
    t.Field("outlineColor", &Text::outlineColor, Color::Black());
    t.Field("outlineWidth", &Text::outlineWidth, 0.0f).Min(0);
}

// Many fields repeat those of Text but are declared separately, so a changed range or default has
// to be made in both places where they should agree. Some differ: the alignment here defaults to
// the middle centre, not the upper left.
void TextRenderer::Describe(TypeBuilder<TextRenderer>& t)
{
    t.Field("text", &TextRenderer::text, "");
    t.Field("language", &TextRenderer::language, "");
    t.Field("fontSize", &TextRenderer::fontSize, 40).Range(1, 1000);
    // The range keeps this above 0, so a file cannot shrink the text to nothing or mirror it.
    t.Field("characterSize", &TextRenderer::characterSize, 0.025f).Range(0.0001, 100);
    t.Field("bold", &TextRenderer::bold, false);
    t.Field("color", &TextRenderer::color, Color::White());
    t.Field("anchor", &TextRenderer::anchor, TextAnchor::MiddleCenter);
    t.Field("alignment", &TextRenderer::alignment, TextAnchor::MiddleCenter);
    t.Field("lineSpacing", &TextRenderer::lineSpacing, 1.0f).Range(0, 10);
    t.Field("richText", &TextRenderer::richText, true);
    t.Field("outlineColor", &TextRenderer::outlineColor, Color::Black());
    // Capped at 100, while the outline of Text has only a lower bound.
    t.Field("outlineWidth", &TextRenderer::outlineWidth, 0.0f).Range(0, 100);
}

}  // namespace eng
