#pragma once

#include "eng/render/ImageEffect.h"

#include <memory>

namespace eng {

class Material;
class RenderTexture;

// Blends the camera's picture with the previous frame's by force (0: off,
// 1: strongest). The previous frame lives in a texture of the source's size
// made on first use (and made again when that size changes).
class MotionBlurEffect : public ImageEffect {
public:
    ENG_COMPONENT(MotionBlurEffect)

    MotionBlurEffect();
    MotionBlurEffect(const MotionBlurEffect& other);

    float force = 0.0f;

    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override;

    // Null before the first frame.
    const std::shared_ptr<RenderTexture>& previousFrame() const { return m_previous; }

private:
    std::shared_ptr<Material> m_material;
    std::shared_ptr<RenderTexture> m_previous;
};

}  // namespace eng
