/*
 * Draws a texture as one tinted quad over the whole rectangle, with uvRect choosing the part
 * shown.
 */
#include "eng/ui/RawImage.h"

#include "eng/render/Texture.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiMesh.h"

namespace eng {

void RawImage::PopulateMesh(UiMesh& mesh)
{
    mesh.SetTexture(texture.get());
    mesh.AddRect(rectTransform().rect(), uvRect, drawColor());
}

}  // namespace eng
