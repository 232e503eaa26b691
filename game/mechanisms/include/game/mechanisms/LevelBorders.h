#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace Game::Mechanisms {

// Whether the level's side frontiers remove balls. At most one per level.
class LevelBorders : public eng::Component {
public:
    ENG_COMPONENT(LevelBorders)
    static void Describe(eng::TypeBuilder<LevelBorders>& t) { t.Field("isOn", &LevelBorders::isOn, true); }

    bool isOn = true;

    // The recorded borders; when none is recorded or it was destroyed, the
    // first one found in the loaded scenes (recorded), or null.
    static LevelBorders* Instance();
    // True without borders, or when they are on.
    static bool IsOn();

    void Awake() override { instance = eng::Handle<LevelBorders>(this); }

private:
    static inline eng::Handle<LevelBorders> instance;
};

}  // namespace Game::Mechanisms
