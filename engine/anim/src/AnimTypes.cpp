// The data-file fields of the animation components, declared once.
#include "eng/anim/Animator.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {

ENG_ENUM_NAMES(AnimatorUpdateMode, {"Normal", AnimatorUpdateMode::Normal},
               {"UnscaledTime", AnimatorUpdateMode::UnscaledTime});

void Animator::Describe(TypeBuilder<Animator>& t)
{
    t.Field("controller", &Animator::controllerKey, "").AssetKey("animator");
    t.Property("speed", &Animator::speed, &Animator::SetSpeed).Range(0, 100);
    t.Property("updateMode", &Animator::updateMode, &Animator::SetUpdateMode);
}

}  // namespace eng
