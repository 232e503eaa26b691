/*
 * Blurs a picture in a smaller temporary target by repeated four-tap passes whose offset grows
 * each time, then stretches the result into the destination.
 */
#include "eng/render/BlurEffect.h"

#include "eng/render/Graphics.h"
#include "eng/render/Material.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Shader.h"

#include <algorithm>

namespace eng {

BlurEffect::BlurEffect() : m_material(Material::Create("Hidden/BlurTap", "Blur")) {}

// The copy gets its own material because OnRenderImage writes "_Offsets" into it.
BlurEffect::BlurEffect(const BlurEffect& other)
    : ImageEffect(other),
      iterations(other.iterations),
      blurSpread(other.blurSpread),
      downsample(other.downsample),
      m_material(Material::Create("Hidden/BlurTap", "Blur"))
{
}

void BlurEffect::OnRenderImage(RenderTexture& source, RenderTexture* destination)
{
    // A downsample below 1 counts as 1. A 100x50 source at 4 is blurred at 25x12.
    const int d = std::max(1, downsample);
    const int w = std::max(1, source.width() / d);
    const int h = std::max(1, source.height() / d);
    RenderTexture* current = RenderTexture::GetTemporary(w, h);
    m_material->SetVector("_Offsets", {1.0f, 1.0f, 0.0f, 0.0f});
    Graphics::Blit(source, current, m_material.get());
    for (int i = 0; i < iterations; ++i) {
        // With blurSpread 1 the offsets run 0.5, 1.5, 2.5 pixels of the small target.
        float o = static_cast<float>(i) * blurSpread + 0.5f;
        RenderTexture* next = RenderTexture::GetTemporary(w, h);
        m_material->SetVector("_Offsets", {o, o, 0.0f, 0.0f});
        Graphics::Blit(*current, next, m_material.get());
        // Released only after the pass has read it, so two targets at most are held.
        RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    Graphics::Blit(*current, destination);
    RenderTexture::ReleaseTemporary(current);
}

}  // namespace eng
