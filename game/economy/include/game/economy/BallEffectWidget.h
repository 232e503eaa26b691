#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <cstdint>

namespace eng {
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Skins {

class BallEffectsData;

// The level HUD's ball effect timer, on the HUD's effect button (whose press
// opens the effects shop): the selected effect's time left ("PAUSED" while
// it is paused) and a bar of the share of its run left. With no effect
// selected it selects and resumes the first one waiting. It shows before
// the player's first input only, never in a bonus level. Main thread only.
class BallEffectWidget : public eng::Component {
public:
    ENG_COMPONENT(BallEffectWidget)
    // The widget on the button, made with its timer and bar the first time.
    static BallEffectWidget& Attach(eng::SceneObject& button);

    // Listens to effect changes and the first input, and counts once;
    // whether the widget shows.
    bool Init();
    // Selects a waiting effect when none is, then shows the time and the
    // share left; hides the widget when nothing runs. Whether it shows.
    bool CountTimer();
    void UpdateState();
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    // The record the widget reads; the data module's when unset.
    BallEffectsData* record = nullptr;
    eng::Handle<eng::Text> timer;
    eng::Handle<eng::Image> progress;
    eng::Handle<eng::Text> icon;
    bool isGameStarted = false;

private:
    BallEffectsData* Record() const;
    eng::Subscription m_effectChange;
    eng::Subscription m_input;
    std::int64_t m_shownSeconds = -1;
    bool m_shownPaused = false;
};

// Makes the level HUD ask this widget whether the effect button shows.
void RegisterBallEffectWidget();

}  // namespace Game::Skins
