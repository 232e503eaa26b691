#include "GameRegistration.h"

#include "eng/scene/ComponentRegistry.h"

void RegisterGameComponentTypes(eng::ComponentRegistry& registry)
{
    (void)registry;
}
