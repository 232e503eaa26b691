#pragma once

#include "eng/render/Color.h"
#include "eng/render/Rect.h"
#include "eng/ui/Font.h"
#include "eng/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Texture;
class UiMesh;

struct TextSettings {
    Font* font = nullptr;
    int fontSize = 40;  // pixels (canvas units) of the em square
    bool bold = false;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines at the width (at spaces, or anywhere in a long word)
    bool truncate = true;      // drop lines that do not fit the height entirely
    float lineSpacing = 1.0f;  // times the font's line height
    bool richText = true;      // <b>, <color=#RRGGBB[AA]> or a colour name, <size=N>
    glm::vec2 extents{0.0f};   // the box laid out into; 0 width never wraps
    bool bitmaps = true;       // render glyphs into the atlas (false: measure only)
};

struct TextGlyph {
    Rect quad;  // from the box's lower-left corner
    Rect uv;
    const Texture* texture = nullptr;
    Color color;
};

struct TextLine {
    float width = 0.0f;
    float height = 0.0f;
    float baseline = 0.0f;  // y from the box's lower-left corner
    int firstChar = 0;      // into the visible characters
    int charCount = 0;
};

// Lays out a string in a box: UTF-8 decoding (bad bytes become U+FFFD),
// the rich-text subset, kerning, word wrap, explicit line breaks,
// alignment and vertical truncation. Runs of Arabic or Devanagari letters
// are shaped whole (Font::GetRun) and never broken; other characters are
// placed glyph by glyph. Each paragraph takes its direction from its first
// letter: right to left for Arabic and Hebrew, where words run from the
// right and embedded left-to-right words (Latin, digits) keep their order
// (a reduced bidirectional ordering: strong letters and neutrals, no
// explicit embeddings). Alignment stays as given (left is left). Output
// storage is reused from call to call. Main thread only (fonts are).
class TextGenerator {
public:
    // Lays out and keeps the result.
    void Generate(std::string_view text, const TextSettings& settings);

    const std::vector<TextGlyph>& glyphs() const { return m_glyphs; }
    const std::vector<TextLine>& lines() const { return m_lines; }
    // Pen x of each visible character and one past the end, per line order
    // (caret placement); x from the box's lower-left corner. For a right-to-
    // left character it is its right edge, and the end of a right-to-left
    // line is its left edge.
    const std::vector<float>& caretX() const { return m_caretX; }
    // Widest line and total height of every line (also the ones truncated).
    float width() const { return m_width; }
    float height() const { return m_height; }
    // True when lines were dropped or a line is wider than the box.
    bool overflowed() const { return m_overflowed; }
    // Adds the laid-out glyphs to the mesh, moved by origin. With an
    // outline width above 0 an outline comes first, beneath them: the
    // glyphs four more times in outlineColor (its alpha times each glyph's),
    // offset by the width along each diagonal.
    void AddGlyphs(UiMesh& mesh, glm::vec2 origin, const Color& outlineColor, float outlineWidth) const;

    // Width of the text on unwrapped lines, and height wrapped at a width.
    float PreferredWidth(std::string_view text, TextSettings settings);
    float PreferredHeight(std::string_view text, TextSettings settings);
    // The largest size in [minSize, maxSize] whose layout fits the box.
    int BestFitSize(std::string_view text, TextSettings settings, int minSize, int maxSize);

    // The text without its rich-text tags.
    static std::string StripRichText(std::string_view text);
    // UTF-8 to code points (bad bytes become U+FFFD).
    static void Decode(std::string_view text, std::u32string& out);
    static void AppendUtf8(char32_t codepoint, std::string& out);

private:
    struct Char {
        char32_t codepoint;
        int size;
        bool bold;
        Color color;
        float advance;
        int run = 0;  // > 0: the first of a shaped run of that many; -1: inside one
        ShapedScript script = ShapedScript::None;
        bool rtlParagraph = false;
    };
    void Parse(std::string_view text, const TextSettings& s);
    void ShapeRuns(const TextSettings& s);
    void MarkParagraphs();
    // Fills m_visual with the characters [first, end) in drawing order, left to right.
    void OrderLine(int first, int end, bool rtl);
    std::u32string_view RunText(int first);

    std::u32string m_runText;
    std::vector<std::uint8_t> m_levels;
    std::vector<int> m_visual;
    std::vector<float> m_charX;

    std::u32string m_codepoints;
    std::vector<Char> m_chars;
    std::vector<TextGlyph> m_glyphs;
    std::vector<TextLine> m_lines;
    std::vector<float> m_caretX;
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_overflowed = false;
};

}  // namespace eng
