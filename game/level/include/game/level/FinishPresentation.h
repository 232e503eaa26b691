#pragma once

#include "eng/anim/Animator.h"
#include "eng/core/Random.h"
#include "eng/render/Camera.h"
#include "eng/render/Color.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/Sequence.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <vector>

// The pot's small stage at the end of a level: the plant it grows (or the
// bonus piggy bank that swells as the pot fills), the platform that sinks
// with the fill, the sun drops that fly from counted balls into the pot and
// the confetti of the old completion flow. All of it lives in the decor and
// dies with the gameplay scene. Main thread only.
namespace Game::Map {

// One finish plant (or the bonus pig, or the bonus pot) in the pot's plant
// holder: its stage meshes or its animators, the turn at completion, the
// pig's tweened swells. Every counted ball gives a light 3 ms vibration.
class TempFinishFlower : public eng::Component {
public:
    ENG_COMPONENT(TempFinishFlower)
    static void Describe(eng::TypeBuilder<TempFinishFlower>& t);

    // The plant kinds of the bonus levels (the greenhouse's numbering).
    static constexpr int kPlantBonusPig = 100;
    static constexpr int kPlantBonusPot = 150;
    // The render queue that draws the plant over the screens.
    static constexpr int kOverUiQueue = 3001;

    // One step of the pig's growth: the growth level reached and its scale.
    struct PigStep {
        int growLevel = 0;
        float scale = 1.0f;
    };
    // The first step (tested from the top) whose fill is exceeded while the
    // growth level is at most the step's; none when no step applies.
    static std::optional<PigStep> PigStepFor(float fill, int growLevel);

    // Run when the holder shows this plant: a negative stage becomes 0; a
    // skinned plant's animator gets the stage as "level"; a plant with stage
    // meshes shows the mesh of its stage.
    void ControllerInit();
    // The pot's fill fraction after a counted ball; the pig grows in steps.
    void SetFillAmount(float fill);
    // The plant grows one stage after the delay, with the grow sound (the
    // pig swells at once, with the buy sound at its height).
    void GrowFlower(float delay);
    // The turn at completion: "play" on the turn animator (new flow), the
    // particles inside and at the plant.
    void FinishRotate();
    void PlayIdleAnimation();
    void SetEnabledAnimator(bool enabled);
    // Draws the plant over the screens' interface.
    void MakeOverUI();
    // Switches the shown stage's renderer off (the stage's object, when the
    // stage is a group of meshes without a renderer of its own).
    void Disappear();
    // The full-pot effect on the plant.
    void ShakePot();
    // A squash and stretch of the plant.
    void BounceFlower();
    // A developer control: the animator's next stage.
    void Test();
    // Makes now, switched off, the copies of the bursts a level plays (the
    // full pot's light, the turn's two; the pig's one per growth step and its
    // final one), so that play only reuses them through Spawn.
    void ParkSpawns();

    void Update() override;

    eng::Handle<eng::Animator> PotAnimator;
    eng::Handle<eng::Animator> SeparatePotAnimator;
    eng::Handle<eng::Animator> finishRotateAnimator;
    eng::Handle<eng::MeshRenderer> flowerRenderer;
    std::vector<eng::Handle<eng::MeshRenderer>> flowerRenderers;
    // Templates (switched off) copied under or at the plant.
    eng::Handle<eng::SceneObject> particlesIn;
    eng::Handle<eng::SceneObject> particlesOut;
    eng::Handle<eng::SceneObject> particlesPotLight;
    bool isSkined = false;
    bool isBonus = false;
    eng::Handle<eng::SceneObject> pigParticles;
    eng::Handle<eng::SceneObject> pigParticlesComplete;
    eng::Handle<eng::SceneObject> plantScale;
    int testLevel = 0;
    eng::Handle<eng::SceneObject> catPos;
    eng::Handle<eng::SceneObject> potBottom;
    int plantType = 0;
    int plantStage = 0;
    eng::Sequence scaleSeq;
    int growLevel = -1;
    float pigScale = 1.0f;
    int shakes = 0;

    eng::SceneObject* CatPos() const { return catPos.Get(); }
    eng::SceneObject* PotBottom() const { return potBottom.Get(); }
    eng::MeshRenderer* CurrentMeshRenderer() const { return m_currentMeshRenderer.Get(); }

private:
    void GrowStageMeshes(int targetStage);
    void PigGrow(float scale);
    // A copy of a particle template under the plant (or at its place),
    // switched on: a finished earlier copy of the same template is played
    // again, so a level's bursts make no new objects once each has played.
    eng::SceneObject* Spawn(const eng::Handle<eng::SceneObject>& source, bool asChild);
    // The copies made by Spawn; a copy of this component starts without them.
    struct SpawnedCopies {
        struct Entry {
            const eng::SceneObject* source;
            bool asChild;
            eng::Handle<eng::SceneObject> copy;
        };
        std::vector<Entry> entries;
        std::vector<eng::ParticleSystem*> systems;
        std::vector<eng::ParticleSystem*> sourceSystems;
        SpawnedCopies() = default;
        SpawnedCopies(const SpawnedCopies&) {}
        SpawnedCopies& operator=(const SpawnedCopies&)
        {
            entries.clear();
            return *this;
        }
    };
    SpawnedCopies m_spawned;
    float m_growDelay = -1.0f;
    int m_growTarget = 0;
    eng::Handle<eng::MeshRenderer> m_currentMeshRenderer;
    // The stage mesh shown (-1: none, or a plant without stage meshes).
    int m_shownStage = -1;
};

// Keeps the cat's leaf above the pot's bottom: after each frame it steps the
// leaf's height towards the bottom by LeafGroundBlend, and never below it.
class CatLeafIkController : public eng::Component {
public:
    ENG_COMPONENT(CatLeafIkController)
    static void Describe(eng::TypeBuilder<CatLeafIkController>& t)
    {
        t.Field("LeafGroundBlend", &CatLeafIkController::LeafGroundBlend, 0.0f).Range(0.0, 1.0);
        t.Ref("_leaf", &CatLeafIkController::_leaf);
        t.Field("_leafPivotOffset", &CatLeafIkController::_leafPivotOffset, 0.0133f);
    }
    void SetPotBottomPosY(float height);
    void LateUpdate() override;

    float LeafGroundBlend = 0.0f;
    eng::Handle<eng::SceneObject> _leaf;
    float _leafPivotOffset = 0.0133f;
    bool _isActive = false;
    float _potBottom = 0.0f;
};

// The plant holder placed in the pot at map load (one per completion flow),
// with every finish plant switched off, the cat and, in the new flow, the
// two cameras whose pictures the level-complete screen shows (off until it
// shows them).
class FinishPlantHolder : public eng::Component {
public:
    ENG_COMPONENT(FinishPlantHolder)
    static void Describe(eng::TypeBuilder<FinishPlantHolder>& t)
    {
        t.Ref("plantTextureCamera", &FinishPlantHolder::plantTextureCamera);
        t.Ref("backTextureCamera", &FinishPlantHolder::backTextureCamera);
        t.RefList("plants", &FinishPlantHolder::plants);
        t.Ref("_cat", &FinishPlantHolder::_cat);
        t.Ref("_catLeafIk", &FinishPlantHolder::_catLeafIk);
    }
    // Switches on every plant of the kind (in order) at the stage; returns
    // the last of them, or none when no plant has the kind.
    TempFinishFlower* GetFlower(int plantType, int stage);

    eng::Camera* PlantCamera() const { return plantTextureCamera.Get(); }
    eng::Camera* BackCamera() const { return backTextureCamera.Get(); }
    eng::SceneObject* Cat() const { return _cat.Get(); }
    CatLeafIkController* CatLeafIk() const { return _catLeafIk.Get(); }

    eng::Handle<eng::Camera> plantTextureCamera;
    eng::Handle<eng::Camera> backTextureCamera;
    std::vector<eng::Handle<eng::SceneObject>> plants;
    eng::Handle<eng::SceneObject> _cat;
    eng::Handle<CatLeafIkController> _catLeafIk;
};

// The platform under the plant: it sinks as the pot fills and, when the pot
// is full, sets off the full-pot effect once. It moves in its parent's space,
// so the pot may move (the level slides up at completion) while it sinks.
class MovingPlatformsAnimator : public eng::Component {
public:
    ENG_COMPONENT(MovingPlatformsAnimator)
    static void Describe(eng::TypeBuilder<MovingPlatformsAnimator>& t)
    {
        t.Ref("plantPlatform", &MovingPlatformsAnimator::plantPlatform);
        t.Ref("particlesHolder", &MovingPlatformsAnimator::particlesHolder);
        t.Field("YOffset", &MovingPlatformsAnimator::YOffset, 1.99f);
    }
    static constexpr float kSpeed = 1.0f;

    void ControllerInit(bool bonusLevel);
    void SetFinishFlower(TempFinishFlower* flower);
    void SetCounter(int percent);
    // The aim follows the counter (run with each sun drop thrown).
    void Animate();
    void ForceSetFull();
    // Moves the platform towards its aim by the game time passed.
    void Step(float deltaTime);
    void Update() override;

    glm::vec3 Aim() const { return platformCurrentPosition; }

    eng::Handle<eng::SceneObject> plantPlatform;
    eng::Handle<eng::SceneObject> particlesHolder;
    float YOffset = 1.99f;
    int currentCounter = 0;
    bool finishStep = false;

private:
    eng::Handle<TempFinishFlower> m_flower;
    glm::vec3 platformInitialPosition{0.0f};
    glm::vec3 platformCurrentPosition{0.0f};
    glm::vec3 platformFinishPosition{0.0f};
};

// A drop that bursts away from a counted ball, waits until it may fly, then
// flies into the pot, shrinks and destroys its object (with `recycle` set,
// switches it off instead, for its thrower to send again).
class SunDrop : public eng::Component {
public:
    ENG_COMPONENT(SunDrop)
    static void Describe(eng::TypeBuilder<SunDrop>& t)
    {
        t.Ref("Destination", &SunDrop::Destination);
        t.Field("AllowFly", &SunDrop::AllowFly, true);
        t.Field("AllowFlyDelay", &SunDrop::AllowFlyDelay, 0.0f);
    }

    // Sets the start, the burst target and the spin (from the generator).
    void Begin(eng::RandomGenerator& random);
    // Advances the flight; true once the drop has arrived (OnFinished called).
    bool Step(float deltaTime);

    void OnEnable() override;
    void Update() override;

    eng::Handle<eng::SceneObject> Destination;
    bool AllowFly = true;
    float AllowFlyDelay = 0.0f;
    std::function<void()> OnFinished;
    bool recycle = false;
    float rotation = 200.0f;
    glm::vec3 startPos{0.0f};
    glm::vec3 flyOffTarget{0.0f};
    float progress = 0.0f;

private:
    bool m_finished = false;
};

// The confetti of the old completion flow (switched off until shown).
class FinishConfetti : public eng::Component {
public:
    ENG_COMPONENT(FinishConfetti)
    static void Describe(eng::TypeBuilder<FinishConfetti>& t)
    {
        t.Ref("confetti", &FinishConfetti::confetti);
    }
    // Switches the confetti on; its pieces take the level's ball colours in
    // turn (from BallColors; when it is unset or gives none, the pieces keep
    // their materials' colours).
    void Show();
    // The same with the colours given (empty: the materials' colours stay).
    void Show(const std::vector<eng::Color>& colors);

    eng::Handle<eng::SceneObject> confetti;
    // The ball colours Show() uses when none are given.
    static std::function<std::vector<eng::Color>()>& BallColors();
};

}  // namespace Game::Map
