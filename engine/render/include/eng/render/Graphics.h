#pragma once

namespace eng {

class Material;
class RenderTexture;
class Texture;

// Immediate drawing for image effects, through the running render system.
// Calls outside RenderSystem::RenderFrame (or with no render system) are
// logged and ignored.
class Graphics {
public:
    // Draws the source over the whole destination through the material
    // (its "_MainTex" is set to the source for the draw; no material: a
    // plain copy). A null destination is the current camera's own target.
    static void Blit(Texture& source, RenderTexture* destination, const Material* material = nullptr);
};

}  // namespace eng
