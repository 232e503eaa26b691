#pragma once

#include "eng/physics/CollisionHandler2D.h"
#include "eng/physics/LayerMask.h"
#include "eng/scene/Component.h"

namespace eng {
class World;
}

namespace Game::Analytics {

// A level-template trigger that reports, once per level instance, the first
// body on one of its layers to enter it, as LevelTriggerReachedEvent
// "level_trigger_reached" with its stage. Main thread (physics callbacks).
class AnalyticsLevelStageTrigger final : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(AnalyticsLevelStageTrigger)

    // The stage number to report.
    int StageIdForAnalytics = 0;
    // The layers that count; 0 stands for the ball layers "ActiveBall" and
    // "NonActiveBall", resolved when the component wakes.
    eng::LayerMask TriggerMask = 0;
    // True once it has reported; copies (rebuilt levels) keep the template's value.
    bool usedUp = false;

    static eng::LayerMask DefaultTriggerMask(const eng::World& world);

    void Awake() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;
    // What a body entering on that layer does; the trigger callback's core.
    void OnBodyEntered(int layer);
};

}  // namespace Game::Analytics
