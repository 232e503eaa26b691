#pragma once

#include "eng/scene/Component.h"

namespace Game::Map {

// Destroys its object DestroyIn seconds of game time after it starts. The
// countdown pauses while the object is switched off.
class AutoDestroyIn : public eng::Component {
public:
    ENG_COMPONENT(AutoDestroyIn)

    void Update() override;

    float DestroyIn = 1.0f;

private:
    float m_elapsed = 0.0f;
    bool m_destroying = false;
};

}  // namespace Game::Map
