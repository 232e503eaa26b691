#pragma once

#include "eng/render/Color.h"
#include "eng/render/Rect.h"
#include "eng/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Font;
class Texture;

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
// alignment and vertical truncation. Output storage is reused from call
// to call. Main thread only (fonts are).
class TextGenerator {
public:
    // Lays out and keeps the result.
    void Generate(std::string_view text, const TextSettings& settings);

    const std::vector<TextGlyph>& glyphs() const { return m_glyphs; }
    const std::vector<TextLine>& lines() const { return m_lines; }
    // Pen x of each visible character and one past the end, per line order
    // (caret placement); x from the box's lower-left corner.
    const std::vector<float>& caretX() const { return m_caretX; }
    // Widest line and total height of every line (also the ones truncated).
    float width() const { return m_width; }
    float height() const { return m_height; }
    // True when lines were dropped or a line is wider than the box.
    bool overflowed() const { return m_overflowed; }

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
    };
    void Parse(std::string_view text, const TextSettings& s);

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
