#pragma once

#include "eng/render/ImageEffect.h"

#include <cstdint>
#include <memory>

namespace eng {

class Material;
class RenderTexture;

// Blends the camera's picture with the previous frame's by force (0: off,
// 1: strongest). The previous frame lives in a texture of the source's size
// made on first use (and made again when that size changes). At force 0 (or
// below) the picture would come out unchanged, so the effect sits the frame
// out; the first blended frame after frames it did not draw (sat out,
// disabled) starts from its own picture rather than from an old one.
class MotionBlurEffect : public ImageEffect {
public:
    ENG_COMPONENT(MotionBlurEffect)

    MotionBlurEffect();
    MotionBlurEffect(const MotionBlurEffect& other);

    float force = 0.0f;

    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override;
    bool ChangesPicture() const override { return force > 0.0f; }

    // Null before the first frame.
    const std::shared_ptr<RenderTexture>& previousFrame() const { return m_previous; }

private:
    std::shared_ptr<Material> m_material;
    std::shared_ptr<RenderTexture> m_previous;
    // The render system's frame m_previous was drawn in (0: none).
    std::uint64_t m_previousFrame = 0;
};

}  // namespace eng
