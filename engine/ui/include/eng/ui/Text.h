#pragma once

#include "eng/ui/Graphic.h"
#include "eng/ui/LayoutSource.h"
#include "eng/ui/TextGenerator.h"
#include "eng/ui/UiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Font;

// A text in the element's rectangle. The font is the given one, or the
// font library's font for the language (empty: the library's current
// language). Rich text (<b>, <color=...>, <size=N>) can be switched off
// for texts that come from outside, which then show their tags as typed.
// Best fit picks the largest size between bestFitMinSize and
// bestFitMaxSize that fits the rectangle. An outline draws the glyphs
// four more times, offset by outlineWidth in each diagonal, beneath the
// text. As a layout source it asks for the unwrapped width and the height
// at its current width. Layout is redone only when an input changes.
class Text : public Graphic, public LayoutSource {
public:
    ENG_COMPONENT(Text)
    static void Describe(TypeBuilder<Text>& t);  // UiTypes.cpp

    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    std::string text;
    std::shared_ptr<Font> font;
    // The catalogue key of the font a data file named ("" when set by code).
    std::string fontKey;
    std::string language;
    int fontSize = 40;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    float lineSpacing = 1.0f;
    bool richText = true;
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;  // canvas units; 0: no outline

    Text() = default;
    Text(const Text& other);

    void PopulateMesh(UiMesh& mesh) override;
    LayoutSizes CalculateLayout(int axis) override;

    // The layout for the current rectangle (redone when something changed).
    const TextGenerator& Layout();
    // The size drawn (after best fit).
    int resolvedFontSize();
    // Renders the glyphs of the text and of `extra` (say, the digits a
    // counter will show) into the font's atlas now, at the size the text
    // draws at, so that they are not rasterised in the middle of play.
    void WarmGlyphs(std::string_view extra);
    float preferredWidth();
    float preferredHeight();
    // The text without rich-text tags (as shown).
    std::string shownText() const;
    Font* resolvedFont();

private:
    TextSettings Settings(Font* f, int size) const;
    std::uint64_t SettingsKey() const;
    bool Dirty(Font* f);
    bool PreferredCacheValid(Font* f, float width);

    TextGenerator m_generator;
    TextGenerator m_measure;
    // What the cached layout was made from.
    std::string m_cachedText;
    Font* m_cachedFont = nullptr;
    glm::vec2 m_cachedExtents{-1.0f};
    std::uint64_t m_cachedKey = 0;
    std::uint32_t m_cachedLibraryVersion = 0;
    int m_resolvedSize = 0;
    bool m_valid = false;
    // Preferred sizes and what they were measured from.
    std::string m_preferredText;
    Font* m_preferredFont = nullptr;
    float m_preferredForWidth = -1.0f;
    std::uint64_t m_preferredKey = 0;
    std::uint32_t m_preferredLibraryVersion = 0;
    float m_preferredWidth = 0.0f;
    float m_preferredHeight = 0.0f;
    bool m_preferredValid = false;
};

}  // namespace eng
