#pragma once

#include "game/core/BaseNonMonoModule.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/scene/Component.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {
class Light;
class Text;
}  // namespace eng

namespace Game::Merge {

class TutorController;

// The short text of a tutorial step over the greenhouse, with the scene's
// light dimmed behind it.
class TutorMessageController : public eng::Component {
public:
    ENG_COMPONENT(TutorMessageController)
    void Update() override;
    // Shows the key's text after `delay` seconds, fading in over a second.
    void ShowTutorialMessage(std::string_view messageLocKey, float delay);
    void Hide();
    bool IsShown() const;

    eng::Handle<eng::Text> tutorMessageText;
    eng::Handle<eng::Light> galleryBackgroundLight;

private:
    float m_delay = 0.0f;
    float m_alpha = 0.0f;
    float m_target = 0.0f;
};

// One step of the greenhouse tutorial.
class TutorStep {
public:
    explicit TutorStep(TutorController& parent) : Parent(parent) {}
    virtual ~TutorStep() = default;
    TutorStep(const TutorStep&) = delete;
    TutorStep& operator=(const TutorStep&) = delete;
    virtual bool CanBeStarted() = 0;
    virtual void Activate() = 0;
    virtual bool IsDone() = 0;
    virtual void Deactivate() = 0;

protected:
    TutorController& Parent;
};

// The greenhouse tutorial's step machine: merge two plants, go and play,
// send a grown plant to a room, open the room, buy a decor item there and
// open the second room. The current step is stored under "FirstTutorStep"
// (6: finished); a step starts when it can and ends when the game reports
// it done, and the next starts in the same frame when it can.
class TutorController {
public:
    static constexpr std::string_view CURRENT_STEP_KEY = "FirstTutorStep";
    static constexpr int STEPS_COUNT = 6;

    TutorController();
    ~TutorController();
    TutorController(const TutorController&) = delete;
    TutorController& operator=(const TutorController&) = delete;

    void UpdateController();
    int CurrentStep() const { return m_currentStep; }
    bool IsDone() const { return m_currentStep >= STEPS_COUNT; }
    bool IsActive() const { return !IsDone() && m_stepStarted; }
    static bool IsTutorDone();

    // A step that cannot start yet is asked again when the plants or the
    // screens change, and at least once a second.
    static constexpr float kRecheckSeconds = 1.0f;

private:
    std::vector<std::unique_ptr<TutorStep>> m_steps;
    int m_currentStep = 0;
    bool m_stepStarted = false;
    bool m_changed = false;
    float m_recheckIn = 0.0f;
    eng::Subscription m_plantsChanged;
    eng::Subscription m_layoutsChanged;
};

// The tutorial of the greenhouse scene: made by the greenhouse module at
// its start, it runs the step machine every frame until the tutorial ends.
class TutorModule : public BaseControllers::BaseNonMonoModule {
public:
    TutorModule() : BaseNonMonoModule("Game.Merge.TutorModule") {}
    void ModuleInit() override;
    void ModuleUpdate() override;
    void ModuleDestroy() override;
    TutorController* tutorController() const { return m_controller.get(); }

    // A plant flies from the grid into the room collection (the open-room step waits for it).
    static bool IsPlantFlying();

private:
    std::unique_ptr<TutorController> m_controller;
};

}  // namespace Game::Merge
