/*
 * Finds a graphic's RectTransform through Ensure on the object it belongs to.
 */
#include "eng/ui/Graphic.h"

#include "eng/scene/SceneObject.h"
#include "eng/ui/RectTransform.h"

namespace eng {

RectTransform& Graphic::rectTransform() const
{
    return RectTransform::Ensure(gameObject());
}

}  // namespace eng
