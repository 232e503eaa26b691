#pragma once

namespace eng {

// Surface of a collider. Two touching colliders mix as sqrt(f1 * f2) for
// friction and max(b1, b2) for bounciness.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;  // 0: no bounce; 1: keeps the speed
};

}  // namespace eng
