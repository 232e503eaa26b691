#pragma once

#include "eng/render/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Texture;
class Texture2D;

// Scripts whose letters take their shape from their neighbours: a run of
// them is shaped whole (HarfBuzz, through SDL2_ttf) instead of glyph by glyph.
enum class ShapedScript { None, Arabic, Devanagari };

// A TrueType/OpenType font file read with SDL2_ttf (no video device
// needed), at any whole pixel size, with a bold variant (a bold file when
// given, otherwise the regular outlines emboldened). Glyph bitmaps are
// rendered on first draw into one atlas texture per size and weight (white,
// coverage in alpha); measuring never touches the atlas. Characters the font
// lacks come from its fallbacks, in order. Sizes are clamped to 1..512.
// Runs of Arabic (joined, right to left) and Devanagari (conjuncts, vowel
// signs) are measured and rendered shaped, as one bitmap per run, by the
// first of this font and its fallbacks that has the run's first letter.
// Main thread only.
class Font {
public:
    struct Glyph {
        float advance = 0.0f;  // pixels the pen moves
        Rect quad;             // bitmap placement from the pen on the baseline (y up)
        Rect uv;               // in the atlas, 0..1; empty when not rendered
        const Texture* texture = nullptr;
        bool provided = false;  // false: drawn as the font's missing-glyph box
        bool rendered = false;
    };
    // A shaped run: drawn as one bitmap, left to right on the screen.
    struct Run {
        float advance = 0.0f;
        Rect quad;  // from the pen on the baseline (y up)
        Rect uv;
        const Texture* texture = nullptr;
        bool rendered = false;
    };
    struct Metrics {
        float ascent = 0.0f;   // above the baseline, positive
        float descent = 0.0f;  // below the baseline, positive
        float lineHeight = 0.0f;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null (logged) when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::string& path, const std::string& boldPath = {});

    const std::string& path() const { return m_path; }
    void AddFallback(std::shared_ptr<Font> fallback);

    bool HasGlyph(char32_t codepoint) const;
    Metrics GetMetrics(int size, bool bold);
    // Metrics of one character; with bitmap true the glyph is also in the atlas.
    const Glyph& GetGlyph(char32_t codepoint, int size, bool bold, bool bitmap);
    float Kerning(char32_t left, char32_t right, int size, bool bold);
    // A run of letters of one shaped script, in logical (typed) order;
    // with bitmap true its picture is also in the atlas.
    const Run& GetRun(std::u32string_view codepoints, ShapedScript script, int size, bool bold, bool bitmap);

    // Which shaped script a character belongs to (joiners and marks of
    // those blocks included); None for every other character.
    static ShapedScript ScriptOf(char32_t codepoint);
    // Arabic and Hebrew letters: written right to left.
    static bool IsRightToLeft(char32_t codepoint);
    // The atlas of a size and weight (null before anything was rendered).
    const Texture2D* Atlas(int size, bool bold) const;

    // Fonts opened right now (leak checks in tests).
    static std::size_t OpenCount();

private:
    struct Face;
    Font() = default;
    Face* GetFace(int size, bool bold);
    void Render(Face& face, char32_t codepoint, Glyph& glyph);
    void RenderRun(Face& face, const std::string& utf8, Run& run);
    bool Place(Face& face, void* surface, Rect& quad, Rect& uv, int minX);

    std::string m_path;
    std::string m_boldPath;
    std::vector<std::shared_ptr<Font>> m_fallbacks;
    std::unordered_map<int, std::unique_ptr<Face>> m_faces;  // key: size * 2 + bold
    void* m_probe = nullptr;                                 // a small face for glyph presence questions
};

}  // namespace eng
