#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

namespace Game::LevelComplete {

// The pot of the decor: its fill counter (0 to 100) and the point the camera
// closes up on at completion.
class CompletePointView : public eng::Component {
public:
    ENG_COMPONENT(CompletePointView)
    static void Describe(eng::TypeBuilder<CompletePointView>& t)
    {
        t.Ref("particlesTarget", &CompletePointView::particlesTarget);
        t.Ref("sunDrop", &CompletePointView::sunDrop);
    }
    void SetCounter(int value) { counter = value; }

    eng::Handle<eng::SceneObject> particlesTarget;
    // The sun-drop template (switched off) a counted ball throws into the pot.
    eng::Handle<eng::SceneObject> sunDrop;
    int counter = 0;
};

}  // namespace Game::LevelComplete
