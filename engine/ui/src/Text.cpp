/*
 * Lays out a string with a font and feeds the glyphs to the mesh, while reporting preferred sizes
 * to the layout system. Settings gathers the layout inputs, and SettingsKey condenses many of them
 * into a number that tells whether earlier work still holds. Drawing and measuring have separate
 * caches and generators, so asking for a preferred size leaves the drawn layout alone.
 */
#include "eng/ui/Text.h"

#include "eng/ui/Font.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiMesh.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace eng {

// Cached layouts and measurements are not copied, so the copy builds its own.
Text::Text(const Text& other)
    : Graphic(other),
      LayoutSource(other),
      text(other.text),
      font(other.font),
      fontKey(other.fontKey),
      language(other.language),
      fontSize(other.fontSize),
      bold(other.bold),
      alignment(other.alignment),
      horizontalOverflow(other.horizontalOverflow),
      verticalOverflow(other.verticalOverflow),
      bestFit(other.bestFit),
      bestFitMinSize(other.bestFitMinSize),
      bestFitMaxSize(other.bestFitMaxSize),
      lineSpacing(other.lineSpacing),
      richText(other.richText),
      outlineColor(other.outlineColor),
      outlineWidth(other.outlineWidth)
{
}

// A font set directly wins over the library's choice for the language.
Font* Text::resolvedFont()
{
    if (font) {
        return font.get();
    }
    return FontLibrary::Main().FontFor(language).get();
}

TextSettings Text::Settings(Font* f, int size) const
{
    TextSettings s;
    s.font = f;
    s.fontSize = size;
    s.bold = bold;
    s.color = drawColor();
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    s.truncate = verticalOverflow == VerticalOverflow::Truncate;
    s.lineSpacing = lineSpacing > 0.0f ? lineSpacing : 1.0f;
    s.richText = richText;
    s.extents = rectTransform().size();
    return s;
}

// Mixes the settings in a fixed order, so equal values in different fields give different keys.
// Text, font and size are compared separately by the callers. The outline is left out because
// PopulateMesh passes it on after the layout.
std::uint64_t Text::SettingsKey() const
{
    std::uint64_t key = static_cast<std::uint64_t>(fontSize);
    auto mix = [&key](std::uint64_t v) { key = key * 1000003u ^ v; };
    mix(bold);
    mix(static_cast<std::uint64_t>(alignment));
    mix(static_cast<std::uint64_t>(horizontalOverflow));
    mix(static_cast<std::uint64_t>(verticalOverflow));
    mix(bestFit);
    mix(static_cast<std::uint64_t>(bestFitMinSize));
    mix(static_cast<std::uint64_t>(bestFitMaxSize));
    std::uint32_t bits = 0;
    // Takes the float's bits, so even a tiny change alters the key, where a cast to integer would
    // lose fractions.
    std::memcpy(&bits, &lineSpacing, sizeof bits);
    mix(bits);
    mix(richText);
    const Color c = drawColor();
    for (float v : {c.r, c.g, c.b, c.a}) {
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    return key;
}

bool Text::Dirty(Font* f)
{
    const std::uint64_t key = SettingsKey();
    const glm::vec2 extents = rectTransform().size();
    const std::uint32_t libraryVersion = FontLibrary::Main().version();
    const bool dirty = !m_valid || key != m_cachedKey || f != m_cachedFont || extents != m_cachedExtents ||
                       libraryVersion != m_cachedLibraryVersion || text != m_cachedText;
    // The new inputs are stored at once, so a second call returns false once m_valid is set:
    // whoever gets true must rebuild the layout.
    if (dirty) {
        m_cachedKey = key;
        m_cachedFont = f;
        m_cachedExtents = extents;
        m_cachedLibraryVersion = libraryVersion;
        m_cachedText = text;
    }
    return dirty;
}

const TextGenerator& Text::Layout()
{
    Font* f = resolvedFont();
    if (Dirty(f)) {
        m_resolvedSize = fontSize;
        if (bestFit && f != nullptr) {
            // Trial sizes run on m_measure, which keeps them out of the generator whose result is
            // drawn.
            m_resolvedSize =
                m_measure.BestFitSize(text, Settings(f, fontSize), bestFitMinSize, bestFitMaxSize);
        }
        m_generator.Generate(text, Settings(f, m_resolvedSize));
        m_valid = true;
    }
    return m_generator;
}

// Generates the current text plus extra with the font and discards the layout, so the font meets
// those glyphs ahead of drawing. Neither cache is touched, though best fit does use m_measure.
void Text::WarmGlyphs(std::string_view extra)
{
    Font* f = resolvedFont();
    if (f == nullptr) {
        return;
    }
    const int size = bestFit
                         ? m_measure.BestFitSize(text, Settings(f, fontSize), bestFitMinSize, bestFitMaxSize)
                         : fontSize;
    TextSettings settings = Settings(f, size);
    // One unwrapped line that nothing truncates: every glyph is drawn.
    settings.wrap = false;
    settings.truncate = false;
    settings.extents = {1.0e5f, 1.0e5f};
    std::string all = text;
    all.append(extra);
    TextGenerator warm;
    warm.Generate(all, settings);
}

int Text::resolvedFontSize()
{
    // The size is only current after a layout, which best fit may have changed.
    Layout();
    return m_resolvedSize;
}

// On a miss it records the new inputs and already marks them valid, so the caller must measure
// both sizes straight away.
bool Text::PreferredCacheValid(Font* f, float width)
{
    const std::uint64_t key = SettingsKey();
    const std::uint32_t libraryVersion = FontLibrary::Main().version();
    if (m_preferredValid && key == m_preferredKey && f == m_preferredFont && width == m_preferredForWidth &&
        libraryVersion == m_preferredLibraryVersion && text == m_preferredText) {
        return true;
    }
    m_preferredKey = key;
    m_preferredFont = f;
    m_preferredForWidth = width;
    m_preferredLibraryVersion = libraryVersion;
    m_preferredText = text;
    m_preferredValid = true;
    return false;
}

float Text::preferredWidth()
{
    // Called for its side effect: it refreshes width and height together.
    preferredHeight();
    return m_preferredWidth;
}

float Text::preferredHeight()
{
    Font* f = resolvedFont();
    if (f == nullptr) {
        return 0.0f;
    }
    const TextSettings s = Settings(f, fontSize);
    // The width belongs to the cache check because wrapped text changes height with it. Measuring
    // uses fontSize, not the best-fit size.
    if (!PreferredCacheValid(f, s.extents.x)) {
        m_preferredWidth = m_measure.PreferredWidth(text, s);
        m_preferredHeight = m_measure.PreferredHeight(text, s);
    }
    return m_preferredHeight;
}

LayoutSizes Text::CalculateLayout(int axis)
{
    return {0.0f, axis == 0 ? preferredWidth() : preferredHeight(), 0.0f};
}

std::string Text::shownText() const
{
    return richText ? TextGenerator::StripRichText(text) : text;
}

void Text::PopulateMesh(UiMesh& mesh)
{
    // Layout must come first: it returns the generator with glyphs matching the current settings,
    // and reuses the last result if nothing changed.
    const TextGenerator& g = Layout();
    const Rect r = rectTransform().rect();
    g.AddGlyphs(mesh, {r.x, r.y}, outlineColor, outlineWidth);
}

}  // namespace eng
