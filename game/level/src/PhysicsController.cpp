#include "game/level/PhysicsController.h"

#include "game/core/LumenoConfig.h"

#include "eng/physics/Physics2D.h"

namespace Game::Map {

void PhysicsController::ControllerInit(eng::World& world)
{
    m_world = &world;
    s_instance = this;
    // A level's simulation starts new, so that a level plays the same
    // whatever scenes and levels ran before it in this run of the game.
    if (eng::Physics2D* physics = eng::Physics2D::Of(world); physics != nullptr && physics->Empty()) {
        physics->StartAfresh();
    }
    ResetGravity();
}

void PhysicsController::SetGravity(float gravity)
{
    if (eng::Physics2D* physics = m_world != nullptr ? eng::Physics2D::Of(*m_world) : nullptr) {
        physics->SetGravity({0.0f, gravity});
    }
}

void PhysicsController::ResetGravity()
{
    SetGravity(Config::LumenoConfig::Current().yGravity);
}

void PhysicsController::ControllerDestroy()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
    m_world = nullptr;
}

}  // namespace Game::Map
