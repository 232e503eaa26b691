#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

namespace Game::Map {
class FinishPlantHolder;
}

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
    // Puts the completion flow's plant holder on the pot's sinking platform
    // (or on the pot itself when it has none); its old holder goes.
    void SetPlantHolder(Game::Map::FinishPlantHolder& holder);
    Game::Map::FinishPlantHolder* PlantHolder() const;

    eng::Handle<eng::SceneObject> particlesTarget;
    // The sun-drop template (switched off) a counted ball throws into the pot.
    eng::Handle<eng::SceneObject> sunDrop;
    int counter = 0;
    eng::Handle<Game::Map::FinishPlantHolder> plantHolder;
};

}  // namespace Game::LevelComplete
