/*
 * Draws a text as a mesh placed in the world by the object's transform. Refresh is the centre: the
 * accessors, Submit and the bounds call it first, and it rebuilds the layout and the meshes when
 * an input has changed since the last build. The glyphs come from a TextGenerator, pass through a
 * UiMesh and end in the UiWorldMeshes that are submitted. Because the work happens on demand, the
 * public fields can be set freely without telling the renderer.
 */
#include "eng/ui/TextRenderer.h"

#include "eng/scene/Transform.h"
#include "eng/ui/Font.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/UiMesh.h"

#include "UiWorldMeshes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

namespace eng {

TextRenderer::TextRenderer() : m_mesh(std::make_unique<UiMesh>()), m_meshes(std::make_unique<UiWorldMeshes>())
{
    SetSharedMaterial(UiWorldMeshes::DefaultMaterial());
}

// The meshes are owned, so the copy gets its own empty ones. The cached key, font and text are not
// taken over either, since they describe meshes the copy does not have.
TextRenderer::TextRenderer(const TextRenderer& other)
    : Renderer(other),
      text(other.text),
      font(other.font),
      language(other.language),
      fontSize(other.fontSize),
      characterSize(other.characterSize),
      bold(other.bold),
      color(other.color),
      anchor(other.anchor),
      alignment(other.alignment),
      lineSpacing(other.lineSpacing),
      richText(other.richText),
      outlineColor(other.outlineColor),
      outlineWidth(other.outlineWidth),
      m_mesh(std::make_unique<UiMesh>()),
      m_meshes(std::make_unique<UiWorldMeshes>())
{
}

// Defined here, where UiWorldMeshes is complete, because a unique_ptr needs the full type to
// destroy what it holds.
TextRenderer::~TextRenderer() = default;

// An explicitly set font wins; otherwise the library chooses by language.
Font* TextRenderer::resolvedFont() const
{
    if (font) {
        return font.get();
    }
    return FontLibrary::Main().FontFor(language).get();
}

// Const although it rebuilds, so that ComputeWorldBounds can use it; what it writes is cached
// state derived from the fields.
void TextRenderer::Refresh() const
{
    Font* f = resolvedFont();
    std::uint64_t key = static_cast<std::uint64_t>(fontSize);
    // Multiplying before the xor makes the key depend on order, so swapping two values, such as
    // the text and outline colours, gives a different key.
    auto mix = [&key](std::uint64_t v) { key = key * 1000003u ^ v; };
    auto mixFloat = [&mix](float v) {
        // Mixes the bits of the float, not a rounded value, so even the smallest change of a
        // colour leads to a rebuild.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    };
    mix(bold);
    mix(richText);
    mix(static_cast<std::uint64_t>(anchor));
    mix(static_cast<std::uint64_t>(alignment));
    mixFloat(lineSpacing);
    mixFloat(outlineWidth);
    for (float v : {color.r, color.g, color.b, color.a, outlineColor.r, outlineColor.g, outlineColor.b,
                    outlineColor.a}) {
        mixFloat(v);
    }
    const std::uint32_t libraryVersion = FontLibrary::Main().version();
    // The text is compared in full instead of being hashed. The language needs no entry, because
    // it acts through the resolved font. A new library version forces a rebuild even if no field
    // changed.
    if (m_valid && key == m_cachedKey && f == m_cachedFont && libraryVersion == m_cachedLibraryVersion &&
        text == m_cachedText) {
        return;
    }
    m_valid = true;
    m_cachedKey = key;
    m_cachedFont = f;
    m_cachedLibraryVersion = libraryVersion;
    m_cachedText = text;

    TextSettings s;
    s.font = f;
    s.fontSize = fontSize;
    s.bold = bold;
    s.color = color;
    // The remainder keeps the column and drops the row: 7 becomes 1.
    s.alignment = static_cast<TextAnchor>(static_cast<int>(alignment) % 3);  // upper row: lines below y = 0
    s.wrap = false;
    s.truncate = false;
    // Generate divides by the spacing, so zero and negative values are replaced.
    s.lineSpacing = lineSpacing > 0.0f ? lineSpacing : 1.0f;
    s.richText = richText;
    s.extents = {0.0f, 0.0f};
    m_generator.Generate(text, s);

    // With a zero-width box, lines span [-w * column, w * (1 - column)]
    // around x = 0 and run down from y = 0: move the anchor point to the origin.
    const float w = m_generator.width();
    const float h = m_generator.height();
    const float left = -w * AnchorColumnFraction(s.alignment);
    // For a text 40 wide and 20 high, aligned at column 0 and anchored at fractions 0.5 and 0.5,
    // the anchor point is (20, -10). Moving by its negative makes the text span -20 to 20 across
    // and 10 to -10 down.
    const glm::vec2 anchorPoint{left + w * AnchorColumnFraction(anchor), -h * AnchorRowFraction(anchor)};
    m_mesh->Clear();
    m_generator.AddGlyphs(*m_mesh, -anchorPoint, outlineColor, outlineWidth);
    m_meshes->Build(*m_mesh);
    m_size = glm::vec2(w, h) * characterSize;
}

// The positions in this layout are those before the anchor shift and before characterSize, which
// enter through the mesh and the model matrix.
const TextGenerator& TextRenderer::Layout()
{
    Refresh();
    return m_generator;
}

const UiWorldMeshes& TextRenderer::meshes()
{
    Refresh();
    return *m_meshes;
}

glm::vec2 TextRenderer::size()
{
    Refresh();
    return m_size;
}

// characterSize is applied here, not in the vertices. It acts before the object's own transform
// and leaves z alone.
glm::mat4 TextRenderer::Model() const
{
    return glm::scale(transform().localToWorldMatrix(), glm::vec3(characterSize, characterSize, 1.0f));
}

void TextRenderer::Submit(DrawList& list)
{
    Refresh();
    m_meshes->Submit(list, Model(), sharedMaterial().get());
}

Bounds TextRenderer::ComputeWorldBounds() const
{
    Refresh();
    // Text without visible glyphs yields default bounds instead of a transformed empty box.
    if (m_meshes->localBounds().empty) {
        return {};
    }
    return m_meshes->localBounds().Transformed(Model());
}

}  // namespace eng
