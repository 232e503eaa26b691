#pragma once

#include "eng/render/ImageEffect.h"

#include <memory>

namespace eng {

class Material;

// Blurs the camera's picture: a down-sample to a quarter of the width and
// height with four taps, then iterations passes of four taps spreading by
// iteration * blurSpread + 0.5 pixels, then a copy to the destination.
class BlurEffect : public ImageEffect {
public:
    ENG_COMPONENT(BlurEffect)

    BlurEffect();
    BlurEffect(const BlurEffect& other);

    int iterations = 3;
    float blurSpread = 0.6f;
    int downsample = 4;

    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override;

private:
    std::shared_ptr<Material> m_material;
};

}  // namespace eng
