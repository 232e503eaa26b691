/*
 * Marks a render texture as created when it is targeted or blitted into, though nothing is drawn;
 * null is skipped.
 */
#include "NullBackend.h"

#include "eng/render/RenderTexture.h"

namespace eng {

void NullBackend::SetTarget(RenderTexture* target, const Rect&)
{
    if (target != nullptr) {
        target->MarkCreated();
    }
}

void NullBackend::Blit(Texture&, RenderTexture* destination, const Rect&, const Material&)
{
    if (destination != nullptr) {
        destination->MarkCreated();
    }
}

}  // namespace eng
