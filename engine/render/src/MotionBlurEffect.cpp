/*
 * Blends the current picture with the one kept from the previous frame, so moving things leave a
 * trail. m_previous holds that history and m_previousFrame tells whether it is recent enough to
 * use.
 */
#include "eng/render/MotionBlurEffect.h"

#include "eng/render/Graphics.h"
#include "eng/render/Material.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Shader.h"

namespace eng {

MotionBlurEffect::MotionBlurEffect() : m_material(Material::Create("Hidden/MotionBlur", "Motion Blur")) {}

// The copy gets its own material and starts without a history.
MotionBlurEffect::MotionBlurEffect(const MotionBlurEffect& other)
    : ImageEffect(other), force(other.force), m_material(Material::Create("Hidden/MotionBlur", "Motion Blur"))
{
}

void MotionBlurEffect::OnRenderImage(RenderTexture& source, RenderTexture* destination)
{
    const RenderSystem* render = RenderSystem::Current();
    const std::uint64_t frame = render != nullptr ? render->frameIndex() : 0;
    if (m_previous == nullptr || m_previous->width() != source.width() ||
        m_previous->height() != source.height()) {
        m_previous = RenderTexture::Create(source.width(), source.height(), false);
        m_previous->SetName("Previous Frame");
        m_previousFrame = 0;
    }
    // A history from frame 7 serves only frame 8. Without a current RenderSystem the frame is 0,
    // so the history restarts on each call.
    if (m_previousFrame == 0 || m_previousFrame + 1 != frame) {
        // Nothing of the last frame to blend with: start from itself.
        Graphics::Blit(source, m_previous.get());
    }
    m_previousFrame = frame;
    m_material->SetTexture("_PrevFrame", m_previous);
    m_material->SetFloat("_Force", force);
    // Blend into a temporary, keep it as the next frame's previous picture,
    // then show it.
    RenderTexture* blended = RenderTexture::GetTemporary(source.width(), source.height());
    Graphics::Blit(source, blended, m_material.get());
    // The blend reads m_previous through the material, so it can be overwritten only after that
    // pass is done.
    Graphics::Blit(*blended, m_previous.get());
    Graphics::Blit(*blended, destination);
    RenderTexture::ReleaseTemporary(blended);
}

}  // namespace eng
