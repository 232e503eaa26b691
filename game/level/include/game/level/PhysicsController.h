#pragma once

namespace eng {
class World;
}

namespace Game::Map {

// The level's 2D gravity: (0, yGravity) of the configuration while a level
// runs; the debug panel may change it for the running level and put it back.
// One per map module; Instance is the live one. Main thread only.
class PhysicsController {
public:
    static PhysicsController* Instance() { return s_instance; }

    // Becomes Instance and sets the gravity of the world's 2D physics.
    void ControllerInit(eng::World& world);
    void SetGravity(float gravity);
    void ResetGravity();
    void ControllerDestroy();
    ~PhysicsController() { ControllerDestroy(); }

private:
    eng::World* m_world = nullptr;
    static inline PhysicsController* s_instance = nullptr;
};

}  // namespace Game::Map
