/*
 * Passes a blit from image effect code to the back end, filling in a default material and the
 * final destination where the caller gives none, and counts it as a draw call.
 */
#include "eng/render/Graphics.h"

#include "eng/core/Log.h"
#include "eng/render/Material.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Shader.h"

#include "RenderSystemImpl.h"

namespace eng {

void Graphics::Blit(Texture& source, RenderTexture* destination, const Material* material)
{
    RenderSystem* rs = RenderSystem::Current();
    if (rs == nullptr || !rs->m_impl->inEffects) {
        LogWarning("render", "Graphics::Blit outside an image effect; ignored");
        return;
    }
    RenderSystem::Impl& im = *rs->m_impl;
    if (material == nullptr) {
        // Made on first use and kept in the Impl, so later blits reuse it.
        if (im.blitMaterial == nullptr) {
            im.blitMaterial = std::make_shared<Material>(Shader::Find("Hidden/Blit"), "Blit");
        }
        material = im.blitMaterial.get();
    }
    // A null destination means the final target and its rectangle; a given one is covered in full.
    RenderTexture* target = destination != nullptr ? destination : im.finalTarget;
    Rect rect = destination != nullptr ? Rect{0, 0, static_cast<float>(destination->width()),
                                              static_cast<float>(destination->height())}
                                       : im.finalRect;
    im.backend->Blit(source, target, rect, *material);
    ++rs->m_stats.drawCalls;
}

}  // namespace eng
