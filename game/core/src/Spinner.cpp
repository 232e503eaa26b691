/*
 * Turns its object about the z axis, by minus speed times deltaTime per update.
 */
#include "game/core/Spinner.h"

#include "eng/core/Time.h"
#include "eng/scene/Transform.h"

namespace Game::UI {

void Spinner::Update()
{
    transform().Rotate({0.0f, 0.0f, -speed * eng::Time::deltaTime});
}

}  // namespace Game::UI
