/*
 * Turns its object about the z axis by unscaled frame time, so time scaling has no effect.
 */
#include "game/core/UiRotator.h"

#include "eng/core/Time.h"
#include "eng/scene/Transform.h"

namespace Core::UI {

void UiRotator::Update()
{
    transform().Rotate({0.0f, 0.0f, Speed * eng::Time::unscaledDeltaTime});
}

}  // namespace Core::UI
