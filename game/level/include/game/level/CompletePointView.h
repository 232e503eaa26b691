#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/TextRenderer.h"

#include <functional>

namespace Game::Map {
class FinishPlantHolder;
class TempFinishFlower;
}  // namespace Game::Map

namespace Game::LevelComplete {

// The pot of the decor: its fill counter (0 to 100, drawn as "N%" in front
// of the pot) and the point the camera closes up on at
// completion. The plate shrinks away once, when the pot is first full; in a
// bonus level (and for a negative counter) it is hidden.
class CompletePointView : public eng::Component {
public:
    ENG_COMPONENT(CompletePointView)
    static void Describe(eng::TypeBuilder<CompletePointView>& t)
    {
        t.Ref("particlesTarget", &CompletePointView::particlesTarget);
        t.Ref("sunDrop", &CompletePointView::sunDrop);
        t.Ref("ballsCounterBack", &CompletePointView::ballsCounterBack);
        t.Ref("ballsCounterText", &CompletePointView::ballsCounterText);
    }
    void SetCounter(int value);
    // Set before the level's first counted ball (the map's set-up).
    void SetBonus(bool bonus);
    // Puts the completion flow's plant holder on the pot's sinking platform
    // (or on the pot itself when it has none); its old holder goes.
    void SetPlantHolder(Game::Map::FinishPlantHolder& holder);
    Game::Map::FinishPlantHolder* PlantHolder() const;
    // The flower the pot shows this level (set at map load), or none.
    void SetFinishFlower(Game::Map::TempFinishFlower* flower);
    Game::Map::TempFinishFlower* FinishFlower() const;
    // The cat's entrance on the failed screen, a routine of this view: the
    // holder's cat comes on (at the flower's cat position when the flower
    // marks its pot bottom), its leaf is kept above that height (else the
    // flower's own), the cat sound plays; 0.2 s later the flower disappears
    // and done is called. Without a holder, cat or flower those steps are
    // skipped and done still comes.
    void CatAppearanceAnimation(std::function<void()> done);

    eng::Handle<eng::SceneObject> particlesTarget;
    // The sun-drop template (switched off) a counted ball throws into the pot.
    eng::Handle<eng::SceneObject> sunDrop;
    // The counter's holder (the text is its child), which shrinks and hides, and the text.
    eng::Handle<eng::SceneObject> ballsCounterBack;
    eng::Handle<eng::TextRenderer> ballsCounterText;
    int counter = 0;
    bool isBonus = false;
    // The plate has shrunk away (the pot was full once).
    bool counterShrunk = false;
    eng::Handle<Game::Map::FinishPlantHolder> plantHolder;
    eng::Handle<Game::Map::TempFinishFlower> finishFlower;
};

}  // namespace Game::LevelComplete
