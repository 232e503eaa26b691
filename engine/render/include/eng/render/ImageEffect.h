#pragma once

#include "eng/scene/Component.h"

namespace eng {

class RenderTexture;

// A step after a camera renders: put it on the camera's object. While one
// is enabled and changes the picture the camera renders into a temporary
// texture; the effects then run in component order, each drawing its source
// into its destination (usually with Graphics::Blit). A null destination is
// the camera's own target (its viewport of the screen or target texture).
// Called on the main thread inside RenderSystem::RenderFrame only.
class ImageEffect : public Component {
public:
    virtual void OnRenderImage(RenderTexture& source, RenderTexture* destination) = 0;

    // False while OnRenderImage would hand its source on unchanged: the
    // effect is then left out of the frame, and a camera none of whose
    // effects changes the picture draws straight into its target, without
    // the off-screen texture and the copies.
    virtual bool ChangesPicture() const { return true; }

protected:
    ImageEffect() = default;
    ImageEffect(const ImageEffect& other) = default;
};

}  // namespace eng
