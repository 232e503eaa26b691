/*
 * Turns characters and shaped runs into measured quads on a glyph atlas, using SDL_ttf. Load opens
 * a probe font that answers HasGlyph, and GetFace opens one face per size and weight, with its own
 * caches and atlas. GetGlyph and GetRun choose a font that has the character, measure on first use
 * and draw the bitmap once a caller asks for it; Place packs that bitmap into the atlas.
 */
#include "eng/ui/Font.h"

#include "eng/core/Log.h"
#include "eng/render/Texture2D.h"
#include "eng/ui/TextGenerator.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

namespace eng {

namespace {

constexpr int kAtlasSize = 1024;
// Empty texels between bitmaps keep filtered sampling from picking up a neighbour.
constexpr int kGlyphPadding = 1;
std::atomic<std::size_t> g_openFonts{0};

bool EnsureTtf()
{
    // A static initialiser runs once, so a failed start is remembered and not tried again.
    static const bool ok = [] {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            LogError("ui", Str("font engine could not start: ", TTF_GetError()));
            return false;
        }
        return true;
    }();
    return ok;
}

// Pairs with CloseFont: handles must pass through both for g_openFonts to match what is open.
TTF_Font* Open(const std::string& path, int size)
{
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (f != nullptr) {
        ++g_openFonts;
    }
    return f;
}

void CloseFont(TTF_Font* f)
{
    if (f != nullptr) {
        TTF_CloseFont(f);
        --g_openFonts;
    }
}

// Whole-run measuring and rendering shape by these (glyph calls never shape).
void SetShaping(TTF_Font* font, ShapedScript script)
{
    // The settings stay on the font handle, so they must be set again before each measuring or
    // rendering of a run. Whatever is not Arabic is shaped as Devanagari.
    const bool rtl = script == ShapedScript::Arabic;
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, rtl ? "Arab" : "Deva");
}

// Being transparent, it lets the run cache be searched with a view, without building a string for
// each lookup.
struct RunHash {
    using is_transparent = void;
    std::size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>{}(s); }
};

}  // namespace

// One opened size and weight. It owns its font handle, so copying is off: two owners would close
// it twice.
struct Font::Face {
    TTF_Font* font = nullptr;
    int size = 0;
    bool bold = false;
    Metrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::u32string, Run, RunHash, std::equal_to<>> runs;
    std::shared_ptr<Texture2D> atlas;
    // The pen is the next free spot, counted from the atlas' top left corner; rowHeight is the
    // tallest bitmap in the current row.
    int penX = kGlyphPadding;
    int penY = kGlyphPadding;
    int rowHeight = 0;
    bool atlasFullLogged = false;
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() { CloseFont(font); }
};

Font::~Font()
{
    m_faces.clear();
    CloseFont(static_cast<TTF_Font*>(m_probe));
}

std::size_t Font::OpenCount()
{
    return g_openFonts.load();
}

std::shared_ptr<Font> Font::Load(const std::string& path, const std::string& boldPath)
{
    if (!EnsureTtf()) {
        return nullptr;
    }
    // Used for asking which characters the file has, so its size does not matter.
    TTF_Font* probe = Open(path, 16);
    if (probe == nullptr) {
        LogError("ui", Str("font '", path, "' could not be opened: ", TTF_GetError()));
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->m_path = path;
    font->m_probe = probe;
    if (!boldPath.empty()) {
        // Opened just to test the file. If that fails, m_boldPath stays empty and GetFace
        // emboldens the regular font instead.
        if (TTF_Font* b = Open(boldPath, 16)) {
            CloseFont(b);
            font->m_boldPath = boldPath;
        } else {
            LogWarning("ui",
                       Str("bold font '", boldPath, "' could not be opened; the regular one is emboldened"));
        }
    }
    return font;
}

void Font::AddFallback(std::shared_ptr<Font> fallback)
{
    // A font holding a shared pointer to itself would never be freed.
    if (fallback && fallback.get() != this) {
        m_fallbacks.push_back(std::move(fallback));
    }
}

bool Font::HasGlyph(char32_t codepoint) const
{
    // Asks the regular file of this font alone; searching the fallbacks is up to GetGlyph and
    // GetRun.
    return TTF_GlyphIsProvided32(static_cast<TTF_Font*>(m_probe), static_cast<Uint32>(codepoint)) != 0;
}

Font::Face* Font::GetFace(int size, bool bold)
{
    size = std::clamp(size, 1, 512);
    // Size and weight share one number: 24 regular is 48 and 24 bold is 49. Atlas builds the same
    // key, with the same clamp.
    const int key = size * 2 + (bold ? 1 : 0);
    auto it = m_faces.find(key);
    if (it != m_faces.end()) {
        return it->second.get();
    }
    auto face = std::make_unique<Face>();
    const bool boldFile = bold && !m_boldPath.empty();
    face->font = Open(boldFile ? m_boldPath : m_path, size);
    if (face->font == nullptr) {
        LogError("ui", Str("font '", m_path, "' could not be opened at size ", size, ": ", TTF_GetError()));
        return nullptr;
    }
    if (bold && !boldFile) {
        TTF_SetFontStyle(face->font, TTF_STYLE_BOLD);
    }
    TTF_SetFontKerning(face->font, 1);
    face->size = size;
    face->bold = bold;
    face->metrics.ascent = static_cast<float>(TTF_FontAscent(face->font));
    // SDL_ttf gives the descent as a negative offset from the baseline; it is kept here as a
    // positive depth, -5 becoming 5.
    face->metrics.descent = static_cast<float>(-TTF_FontDescent(face->font));
    face->metrics.lineHeight = static_cast<float>(TTF_FontLineSkip(face->font));
    // Taken before the move empties the pointer. The face stays at this address when the map
    // grows.
    Face* raw = face.get();
    m_faces.emplace(key, std::move(face));
    return raw;
}

Font::Metrics Font::GetMetrics(int size, bool bold)
{
    Face* f = GetFace(size, bold);
    // Without a face, size 20 still gives ascent 20, descent 0 and line height 20, so layout can
    // go on.
    return f != nullptr ? f->metrics : Metrics{static_cast<float>(size), 0.0f, static_cast<float>(size)};
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int size, bool bold, bool bitmap)
{
    static const Glyph kNone;
    // The first fallback with the character takes over the whole request. If none has it, this
    // font carries on and the glyph is marked as not provided.
    if (!HasGlyph(codepoint)) {
        for (const auto& fb : m_fallbacks) {
            if (fb->HasGlyph(codepoint)) {
                return fb->GetGlyph(codepoint, size, bold, bitmap);
            }
        }
    }
    Face* face = GetFace(size, bold);
    if (face == nullptr) {
        return kNone;
    }
    // References into an unordered_map survive its growth, so the glyph returned below stays valid
    // while later ones are added.
    auto [it, inserted] = face->glyphs.try_emplace(codepoint);
    Glyph& g = it->second;
    if (inserted) {
        int minx = 0;
        int maxx = 0;
        int miny = 0;
        int maxy = 0;
        int advance = 0;
        g.provided = HasGlyph(codepoint);
        if (TTF_GlyphMetrics32(face->font, static_cast<Uint32>(codepoint), &minx, &maxx, &miny, &maxy,
                               &advance) == 0) {
            g.advance = static_cast<float>(advance);
        }
    }
    // Measuring alone leaves the atlas untouched; a glyph measured earlier is drawn here when
    // first needed.
    if (bitmap && !g.rendered) {
        Render(*face, codepoint, g);
    }
    return g;
}

void Font::Render(Face& face, char32_t codepoint, Glyph& glyph)
{
    glyph.rendered = true;  // also on failure: do not retry every frame
    // Blanks keep their advance but get no texture and take no atlas space.
    if (codepoint == U' ' || codepoint == U'\t' || codepoint == U'\n') {
        return;
    }
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(face.font, static_cast<Uint32>(codepoint), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return;
    }
    int minx = 0;
    int maxx = 0;
    int miny = 0;
    int maxy = 0;
    int advance = 0;
    TTF_GlyphMetrics32(face.font, static_cast<Uint32>(codepoint), &minx, &maxx, &miny, &maxy, &advance);
    // A glyph reaching left of its origin, say minx -2, has its quad start at -2; a positive minx
    // leaves it at 0.
    if (Place(face, rendered, glyph.quad, glyph.uv, std::min(0, minx))) {
        glyph.texture = face.atlas.get();
    }
    SDL_FreeSurface(rendered);
}

// Writes quad and uv only on success. The caller still owns the surface passed in; the converted
// copy is freed here on each path.
bool Font::Place(Face& face, void* surface, Rect& quad, Rect& uv, int minX)
{
    // RGBA32 fixes the byte order on every platform, so alpha is at byte 3 of each pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(static_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_RGBA32, 0);
    if (s == nullptr) {
        return false;
    }
    const int w = s->w;
    const int h = s->h;
    if (!face.atlas) {
        face.atlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
        face.atlas->SetName(Str("glyphs ", m_path, " ", face.size, face.bold ? " bold" : ""));
    }
    // Starts a new row when the bitmap does not fit beside the last: a row at 1 with height 20 is
    // followed by one at 22.
    if (face.penX + w + kGlyphPadding > kAtlasSize) {
        face.penX = kGlyphPadding;
        face.penY += face.rowHeight + kGlyphPadding;
        face.rowHeight = 0;
    }
    // With padding on both sides, 1022 is the widest bitmap that fits. The row check above must
    // come first, as it can move penY.
    if (w + 2 * kGlyphPadding > kAtlasSize || face.penY + h + kGlyphPadding > kAtlasSize) {
        if (!face.atlasFullLogged) {
            LogWarning("ui", Str("glyph atlas of '", m_path, "' at size ", face.size,
                                 " is full; new characters are not drawn"));
            face.atlasFullLogged = true;
        }
        SDL_FreeSurface(s);
        return false;
    }
    // Rows of the surface run downwards; the atlas' rows run upwards.
    const int x0 = face.penX;
    const int yTop = kAtlasSize - 1 - face.penY;
    SDL_LockSurface(s);
    const auto* src = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        // Steps by pitch, since a surface row may be longer than its pixels.
        const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            const float a = static_cast<float>(row[x * 4 + 3]) / 255.0f;
            // Only the coverage is kept, as alpha; the colour is plain white.
            face.atlas->SetPixel(x0 + x, yTop - y, Color{1.0f, 1.0f, 1.0f, a});
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    face.atlas->Apply();
    face.penX += w + kGlyphPadding;
    face.rowHeight = std::max(face.rowHeight, h);
    const float fa = static_cast<float>(kAtlasSize);
    // The bitmap spans the line: its top sits at the ascent above the baseline.
    quad = {static_cast<float>(minX), face.metrics.ascent - static_cast<float>(h), static_cast<float>(w),
            static_cast<float>(h)};
    // The lowest row gives the origin: yTop 1022 and height 24 cover rows 999 to 1022, so v starts
    // at 999/1024.
    uv = {static_cast<float>(x0) / fa, static_cast<float>(yTop - h + 1) / fa, static_cast<float>(w) / fa,
          static_cast<float>(h) / fa};
    return true;
}

ShapedScript Font::ScriptOf(char32_t c)
{
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
        return ShapedScript::Arabic;
    }
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) {
        return ShapedScript::Devanagari;
    }
    return ShapedScript::None;
}

bool Font::IsRightToLeft(char32_t c)
{
    // Hebrew runs right to left too, yet ScriptOf gives None for it, as it is not shaped here.
    return (c >= 0x0590 && c <= 0x05FF) || ScriptOf(c) == ShapedScript::Arabic;
}

const Font::Run& Font::GetRun(std::u32string_view codepoints, ShapedScript script, int size, bool bold,
                              bool bitmap)
{
    static const Run kNone;
    if (codepoints.empty()) {
        return kNone;
    }
    // The first codepoint alone decides the font for the whole run, because a run is shaped by one
    // font.
    if (!HasGlyph(codepoints.front())) {
        for (const auto& fb : m_fallbacks) {
            if (fb->HasGlyph(codepoints.front())) {
                return fb->GetRun(codepoints, script, size, bold, bitmap);
            }
        }
    }
    Face* face = GetFace(size, bold);
    if (face == nullptr) {
        return kNone;
    }
    auto it = face->runs.find(codepoints);
    // Stays empty when the run is cached; it is then built further down, only if the bitmap is
    // still to be drawn.
    std::string utf8;
    if (it == face->runs.end()) {
        it = face->runs.emplace(std::u32string(codepoints), Run{}).first;
        for (char32_t c : codepoints) {
            TextGenerator::AppendUtf8(c, utf8);
        }
        SetShaping(face->font, script);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(face->font, utf8.c_str(), &w, &h) == 0) {
            it->second.advance = static_cast<float>(w);
        }
    }
    Run& run = it->second;
    if (bitmap && !run.rendered) {
        if (utf8.empty()) {
            for (char32_t c : codepoints) {
                TextGenerator::AppendUtf8(c, utf8);
            }
        }
        // Another script may have used this face since the run was measured.
        SetShaping(face->font, script);
        RenderRun(*face, utf8, run);
    }
    return run;
}

void Font::RenderRun(Face& face, const std::string& utf8, Run& run)
{
    run.rendered = true;  // also on failure: do not retry every frame
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face.font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return;
    }
    if (Place(face, rendered, run.quad, run.uv, 0)) {
        run.texture = face.atlas.get();
    }
    SDL_FreeSurface(rendered);
}

float Font::Kerning(char32_t left, char32_t right, int size, bool bold)
{
    Face* f = GetFace(size, bold);
    // Both characters must be in this font; a pair involving a fallback gets no kerning.
    if (f == nullptr || !HasGlyph(left) || !HasGlyph(right)) {
        return 0.0f;
    }
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(f->font, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

// Looks up without opening a face: null until a bitmap of this size and weight has been placed.
// The face keeps ownership.
const Texture2D* Font::Atlas(int size, bool bold) const
{
    auto it = m_faces.find(std::clamp(size, 1, 512) * 2 + (bold ? 1 : 0));
    return it != m_faces.end() ? it->second->atlas.get() : nullptr;
}

}  // namespace eng
