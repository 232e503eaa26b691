#pragma once

#include "eng/render/Color.h"
#include "eng/render/Renderer.h"
#include "eng/ui/TextGenerator.h"
#include "eng/ui/UiTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class Font;
class UiMesh;
class UiWorldMeshes;

// Text drawn in the world, in its object's xy plane, by every camera that
// sees it: one draw per glyph atlas, batched as other transparent
// renderers. Glyphs are rendered at fontSize pixels and each pixel is
// characterSize world units (so the default 40 pixels make one unit). The
// anchor says which point of the text block sits at the object's origin;
// alignment places lines within the block (left, centre, right). Lines
// break at '\n' only. The font is the given one, or the font library's
// for the language (empty: the library's current language). Rich text as
// in Text. An outline (outlineWidth glyph pixels, 0: none) draws beneath
// the glyphs as Text's does, so light text reads on a light scene. Without
// a material set it uses the shared "UI/World" material.
// Layout is redone only when an input changes. Main thread only.
class TextRenderer : public Renderer {
public:
    ENG_COMPONENT(TextRenderer)
    static void Describe(TypeBuilder<TextRenderer>& t);  // UiTypes.cpp

    std::string text;
    std::shared_ptr<Font> font;
    std::string language;
    int fontSize = 40;
    float characterSize = 0.025f;
    bool bold = false;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAnchor alignment = TextAnchor::MiddleCenter;  // only its column counts
    float lineSpacing = 1.0f;
    bool richText = true;
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;  // glyph pixels; 0: no outline

    TextRenderer();
    TextRenderer(const TextRenderer& other);
    ~TextRenderer() override;

    // The block's size in world units before the object's scale (after a layout).
    glm::vec2 size();
    Font* resolvedFont() const;
    // The current layout (redone when something changed).
    const TextGenerator& Layout();
    const UiWorldMeshes& meshes();

    void Submit(DrawList& list) override;

protected:
    Bounds ComputeWorldBounds() const override;

private:
    // Lays out and rebuilds the meshes when an input changed; the bounds,
    // computed from const code, need the same.
    void Refresh() const;
    glm::mat4 Model() const;

    mutable TextGenerator m_generator;
    mutable std::unique_ptr<UiMesh> m_mesh;
    mutable std::unique_ptr<UiWorldMeshes> m_meshes;
    mutable std::string m_cachedText;
    mutable std::uint64_t m_cachedKey = 0;
    mutable const Font* m_cachedFont = nullptr;
    mutable std::uint32_t m_cachedLibraryVersion = 0;
    mutable bool m_valid = false;
    mutable glm::vec2 m_size{0.0f};
};

}  // namespace eng
