// Temporary until the routine library lands.
#include "eng/scene/World.h"
namespace eng {
void World::StopRoutinesOf(Component&) {}
}
