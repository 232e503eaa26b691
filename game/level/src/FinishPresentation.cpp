/*
 * Runs what happens at the pot when a level fills up and ends: the plant growing or the bonus pig
 * swelling, the platform sinking, the cat appearing, sun drops flying and confetti. Fill progress
 * reaches the flower through SetFillAmount and the platform through its SetCounter, Animate and
 * Step. The platform shakes the pot once it is nearly down. Objects refer to each other through
 * handles, which are resolved again at each use because their targets can be destroyed in between.
 */
#include "game/level/FinishPresentation.h"

#include "game/level/CompletePointView.h"

#include "game/core/LumenoConfig.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"

#include "eng/app/TransformTweens.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Material.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/Renderer.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/TextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Game::Map {

namespace {

// One growth step: it applies when the fill is strictly greater than fillAbove and the level
// reached so far is no higher than atMost, and it leads to level and scale.
struct PigRow {
    float fillAbove;
    int atMost;
    int level;
    float scale;
};

// Ordered from fullest to emptiest, because the first matching row wins. In each row atMost is one
// less than level, so a step cannot be taken twice and the pig does not shrink when the fill
// drops.
constexpr std::array<PigRow, 11> kPigSteps{{
    {0.975f, 9, 10, 1.45f},
    {0.9f, 8, 9, 1.395f},
    {0.8f, 7, 8, 1.345f},
    {0.7f, 6, 7, 1.295f},
    {0.6f, 5, 6, 1.25f},
    {0.5f, 4, 5, 1.21f},
    {0.4f, 3, 4, 1.17f},
    {0.3f, 2, 3, 1.13f},
    {0.2f, 1, 2, 1.09f},
    {0.1f, 0, 1, 1.06f},
    {0.025f, -1, 0, 1.03f},
}};

// Child `stage` of the plant's first child (the stage meshes), or null.
eng::SceneObject* StageObject(const eng::SceneObject& plant, int stage)
{
    const eng::Transform& root = plant.transform();
    if (root.childCount() == 0 || stage < 0) {
        return nullptr;
    }
    const eng::Transform* stages = root.GetChild(0);
    if (stages == nullptr || static_cast<std::size_t>(stage) >= stages->childCount()) {
        return nullptr;
    }
    const eng::Transform* child = stages->GetChild(static_cast<std::size_t>(stage));
    return child != nullptr ? &child->gameObject() : nullptr;
}

// Shows or hides a stage: its object, and its own mesh renderer when it has one.
void SwitchStage(const eng::SceneObject& plant, int stage, bool on)
{
    eng::SceneObject* object = StageObject(plant, stage);
    if (object == nullptr) {
        return;
    }
    object->SetActive(on);
    if (eng::MeshRenderer* renderer = object->GetComponent<eng::MeshRenderer>()) {
        renderer->SetEnabled(on);
    }
}

// Multiplies the shape of the particle system on child `index` of a burst by s.
void ScaleParticleShape(eng::SceneObject& burst, std::size_t index, float s)
{
    // Multiplies in place, so a copy that is used again needs its template's sizes restored first;
    // Spawn does that.
    if (index >= burst.transform().childCount()) {
        return;
    }
    if (auto* system = burst.transform().GetChild(index)->gameObject().GetComponent<eng::ParticleSystem>()) {
        system->radius *= s;
        system->boxSize *= s;
    }
}

}  // namespace

// --- TempFinishFlower -------------------------------------------------------

void TempFinishFlower::Describe(eng::TypeBuilder<TempFinishFlower>& t)
{
    t.Ref("PotAnimator", &TempFinishFlower::PotAnimator);
    t.Ref("SeparatePotAnimator", &TempFinishFlower::SeparatePotAnimator);
    t.Ref("finishRotateAnimator", &TempFinishFlower::finishRotateAnimator);
    t.Ref("flowerRenderer", &TempFinishFlower::flowerRenderer);
    t.RefList("flowerRenderers", &TempFinishFlower::flowerRenderers);
    t.Ref("particlesIn", &TempFinishFlower::particlesIn);
    t.Ref("particlesOut", &TempFinishFlower::particlesOut);
    t.Ref("particlesPotLight", &TempFinishFlower::particlesPotLight);
    t.Field("isSkined", &TempFinishFlower::isSkined, false);
    t.Field("isBonus", &TempFinishFlower::isBonus, false);
    t.Ref("pigParticles", &TempFinishFlower::pigParticles);
    t.Ref("pigParticlesComplete", &TempFinishFlower::pigParticlesComplete);
    t.Ref("plantScale", &TempFinishFlower::plantScale);
    t.Field("testLevel", &TempFinishFlower::testLevel, 0);
    t.Ref("catPos", &TempFinishFlower::catPos);
    t.Ref("potBottom", &TempFinishFlower::potBottom);
    t.Field("plantType", &TempFinishFlower::plantType, 0);
    t.Field("plantStage", &TempFinishFlower::plantStage, 0);
}

// A jump in fill skips the steps between: fill 0.55 at level 2 goes straight to level 5 with scale
// 1.21. The same fill at level 5 matches no row and gives nullopt.
std::optional<TempFinishFlower::PigStep> TempFinishFlower::PigStepFor(float fill, int growLevel)
{
    for (const PigRow& row : kPigSteps) {
        if (fill > row.fillAbove && growLevel <= row.atMost) {
            return PigStep{row.level, row.scale};
        }
    }
    return std::nullopt;
}

// Prepares the plant for the stage in plantStage, which has to be set beforehand. It also chooses
// the renderer that Disappear will switch off; for an unskinned plant at stage 0 that renderer is
// left as it was.
void TempFinishFlower::ControllerInit()
{
    plantStage = std::max(plantStage, 0);
    // -1 means that no stage object is being tracked; Disappear then relies on the renderer alone.
    m_shownStage = isBonus || isSkined ? -1 : 0;
    if (isBonus) {
        m_currentMeshRenderer = flowerRenderer;
    } else if (eng::Animator* animator = isSkined ? PotAnimator.Get() : nullptr) {
        animator->SetInteger("level", plantStage);
        m_currentMeshRenderer = flowerRenderer;
    } else if (plantStage > 0) {
        m_shownStage = plantStage;
        SwitchStage(gameObject(), plantStage, true);
        eng::SceneObject* stage = StageObject(gameObject(), plantStage);
        m_currentMeshRenderer = eng::Handle<eng::MeshRenderer>(
            stage != nullptr ? stage->GetComponent<eng::MeshRenderer>() : nullptr);
    }
}

void TempFinishFlower::SetFillAmount(float fill)
{
    // Comes before the bonus test, so ordinary plants vibrate on each fill change as well.
    Core::Vibration::VibrationModule::Vibrate(std::int64_t{3});
    if (!isBonus) {
        return;
    }
    const std::optional<PigStep> step = PigStepFor(fill, growLevel);
    if (!step) {
        return;
    }
    // Remembering the level stops the same step from playing again at the next fill change.
    growLevel = step->growLevel;
    PigGrow(step->scale);
}

void TempFinishFlower::PigGrow(float scale)
{
    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayBuy();
    }
    // Kept for the final burst in GrowFlower, which is sized to the pig's last step.
    pigScale = scale;
    // An unfinished earlier sequence would go on writing the same scale as the new one.
    scaleSeq.Kill();
    // A squash to 0.8 x the step's scale, then an elastic settle there.
    if (eng::SceneObject* scaled = plantScale.Get()) {
        eng::Transform& t = scaled->transform();
        // For a step scale of 1.21, s is 0.968 and the squash aims at about (0.87, 1.06, 0.87)
        // before settling at 1.21.
        const float s = 0.8f * scale;
        scaleSeq = eng::TweenManager::Main().CreateSequence();
        scaleSeq.Append(eng::DoScale(t, glm::vec3(0.9f, 1.1f, 0.9f) * s, 0.2f).SetEase(eng::Ease::OutSine))
            .Append(eng::DoScale(t, glm::vec3(s), 0.6f).SetEase(eng::Ease::OutElastic));
        scaleSeq.SetLink(scaled->Id());
    }
    if (eng::SceneObject* burst = Spawn(pigParticles, true)) {
        ScaleParticleShape(*burst, 1, scale);
    }
}

void TempFinishFlower::GrowFlower(float delay)
{
    if (isBonus) {
        // The final swell: up, a burst with the buy sound, a squash, back to its own size.
        eng::SceneObject* scaled = plantScale.Get();
        if (scaled == nullptr) {
            return;
        }
        scaleSeq.Kill();
        eng::Transform& t = scaled->transform();
        // The callback runs 0.6 seconds later, when the pig may be gone, so it holds a handle and
        // not this.
        const eng::Handle<TempFinishFlower> self(this);
        scaleSeq = eng::TweenManager::Main().CreateSequence();
        scaleSeq.Append(eng::DoScale(t, glm::vec3(0.7f, 1.4f, 0.7f), 0.6f).SetEase(eng::Ease::OutSine))
            .AppendCallback([self] {
                TempFinishFlower* pig = self.Get();
                if (pig == nullptr) {
                    return;
                }
                if (eng::SceneObject* burst = pig->Spawn(pig->pigParticlesComplete, true)) {
                    ScaleParticleShape(*burst, 0, pig->pigScale);
                }
                if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
                    sound->PlayBuy();
                }
            })
            .Append(eng::DoScale(t, glm::vec3(1.4f, 0.6f, 1.0f), 0.1f).SetEase(eng::Ease::OutSine))
            .Append(eng::DoScale(t, glm::vec3(1.0f), 0.7f).SetEase(eng::Ease::OutElastic));
        scaleSeq.SetLink(scaled->Id());
        return;
    }
    // The target stage is fixed now, so a change of plantStage during the delay does not affect
    // it. A second call before the delay ends replaces the first.
    m_growTarget = plantStage;
    m_growDelay = std::max(delay, 0.0f);
    if (m_growDelay == 0.0f) {
        // A negative delay means that no growth is pending; Update returns early on it.
        m_growDelay = -1.0f;
        GrowStageMeshes(m_growTarget);
    }
}

// Moves the plant on by one stage, by animation or by swapping meshes. In the mesh case plantStage
// stays as it is and m_shownStage records the stage on view.
void TempFinishFlower::GrowStageMeshes(int targetStage)
{
    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayGrowFlowerSound(0.5f);
    }
    if (eng::Animator* animator = PotAnimator.Get(); isSkined || animator != nullptr) {
        // An animated plant grows by its animation: it shows the next stage.
        plantStage = targetStage + 1;
        if (animator != nullptr) {
            animator->SetInteger("level", targetStage + 1);
            animator->SetTrigger("grow");
        }
        if (eng::Animator* separate = SeparatePotAnimator.Get()) {
            separate->SetTrigger("grow");
        }
        return;
    }
    const eng::Transform& root = transform();
    if (root.childCount() == 0) {
        return;
    }
    const std::size_t stageCount = root.GetChild(0)->childCount();
    // Stage 0 is not switched off here; it stays visible beneath the later stages.
    if (targetStage > 0) {
        SwitchStage(gameObject(), targetStage, false);
    }
    // The last stage has no successor, so it is shown again after being hidden above. With four
    // stages, target 1 leads to stage 2, while target 3 stays at 3.
    const bool isLast = static_cast<std::size_t>(targetStage) + 1 >= stageCount;
    const int shown = isLast ? targetStage : targetStage + 1;
    SwitchStage(gameObject(), shown, true);
    m_shownStage = shown;
    eng::SceneObject* stage = StageObject(gameObject(), shown);
    m_currentMeshRenderer =
        eng::Handle<eng::MeshRenderer>(stage != nullptr ? stage->GetComponent<eng::MeshRenderer>() : nullptr);
}

// Plays a copy of a template, taking a finished one from the pool before making a new one. Copies
// are matched by template and by whether they hang under the plant. The result is null when the
// template is gone; the copy belongs to the world, so callers should not keep the pointer.
eng::SceneObject* TempFinishFlower::Spawn(const eng::Handle<eng::SceneObject>& source, bool asChild)
{
    const eng::SceneObject* original = source.Get();
    if (original == nullptr) {
        return nullptr;
    }
    for (const SpawnedCopies::Entry& entry : m_spawned.entries) {
        eng::SceneObject* copy = entry.copy.Get();
        if (copy == nullptr || entry.source != original || entry.asChild != asChild) {
            continue;
        }
        m_spawned.systems.clear();
        copy->GetComponentsInChildren(m_spawned.systems, true);
        // A copy without particle systems has nothing that tells when it is done, so it is not
        // used again.
        bool finished = !m_spawned.systems.empty();
        for (const eng::ParticleSystem* system : m_spawned.systems) {
            finished = finished && !system->isPlaying();
        }
        if (!finished) {
            continue;
        }
        // Played again from the template's shape (callers scale it after).
        m_spawned.sourceSystems.clear();
        original->GetComponentsInChildren(m_spawned.sourceSystems, true);
        // Systems are paired by position in the two lists, which relies on the copy keeping its
        // template's hierarchy. Without this reset, ScaleParticleShape would multiply sizes that
        // were already scaled.
        for (std::size_t i = 0; i < m_spawned.systems.size(); ++i) {
            eng::ParticleSystem& system = *m_spawned.systems[i];
            if (i < m_spawned.sourceSystems.size()) {
                system.radius = m_spawned.sourceSystems[i]->radius;
                system.boxSize = m_spawned.sourceSystems[i]->boxSize;
            }
            system.Clear();
        }
        // A free-standing copy does not follow the plant, so it is moved to where the plant is
        // now.
        if (!asChild) {
            copy->transform().SetPosition(transform().position());
        }
        copy->SetActive(true);
        for (eng::ParticleSystem* system : m_spawned.systems) {
            system->Play();
        }
        return copy;
    }
    eng::World& world = gameObject().world();
    eng::SceneObject& copy =
        asChild ? world.Instantiate(*original, &transform())
                : world.Instantiate(*original, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.SetActive(true);
    m_spawned.entries.push_back({original, asChild, eng::Handle<eng::SceneObject>(&copy)});
    return &copy;
}

// Fills the pool ahead of time, so that Spawn finds copies ready and need not instantiate them in
// the middle of the finish. Calling it again adds further copies.
void TempFinishFlower::ParkSpawns()
{
    auto park = [this](const eng::Handle<eng::SceneObject>& source, bool asChild, std::size_t count) {
        eng::SceneObject* original = source.Get();
        if (original == nullptr) {
            return;
        }
        // Copied while the template is switched off, so that no copy starts
        // playing (or draws a random number) before it is sent.
        const bool wasActive = original->activeSelf();
        original->SetActive(false);
        eng::World& world = gameObject().world();
        for (std::size_t i = 0; i < count; ++i) {
            eng::SceneObject& copy = asChild ? world.Instantiate(*original, &transform())
                                             : world.Instantiate(*original, transform().position(),
                                                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            m_spawned.entries.push_back({original, asChild, eng::Handle<eng::SceneObject>(&copy)});
            m_spawned.systems.clear();
            copy.GetComponentsInChildren(m_spawned.systems, true);
            for (eng::ParticleSystem* system : m_spawned.systems) {
                // Particle storage is set aside now instead of when the burst first plays.
                system->ReserveParticles();
            }
            // Spawn fills this list from a template with as many systems, so it will not have to
            // grow then.
            m_spawned.sourceSystems.reserve(m_spawned.systems.size());
        }
        // Puts the template back as it was; ShakePot reads the active state of the light's
        // template.
        original->SetActive(wasActive);
    };
    // The full pot's light and the turn at completion.
    park(particlesPotLight, true, 1);
    park(particlesIn, true, 1);
    park(particlesOut, false, 1);
    if (isBonus) {
        // One copy for each growth step, so a fast fill finds a free burst even while earlier ones
        // are still playing.
        park(pigParticles, true, kPigSteps.size());
        park(pigParticlesComplete, true, 1);
    }
}

void TempFinishFlower::FinishRotate()
{
    // The turn belongs to the new completion flow, but both particle effects below play in either
    // flow.
    if (eng::Animator* turn = finishRotateAnimator.Get();
        turn != nullptr && Config::LumenoConfig::Current().levelCompleteFlow.newFlow) {
        turn->SetTrigger("play");
    }
    Spawn(particlesIn, true);
    Spawn(particlesOut, false);
}

void TempFinishFlower::PlayIdleAnimation()
{
    if (eng::Animator* turn = finishRotateAnimator.Get()) {
        turn->SetTrigger("playFast");
    }
}

void TempFinishFlower::SetEnabledAnimator(bool enabled)
{
    if (eng::Animator* turn = finishRotateAnimator.Get()) {
        turn->SetEnabled(enabled);
    }
}

void TempFinishFlower::MakeOverUI()
{
    for (const auto& handle : flowerRenderers) {
        if (eng::MeshRenderer* renderer = handle.Get()) {
            for (const auto& material : renderer->materials()) {
                if (material) {
                    material->SetRenderQueue(kOverUiQueue);
                }
            }
        }
    }
}

void TempFinishFlower::Disappear()
{
    // The renderer is empty when the stage object carries no mesh renderer of its own; the whole
    // object is switched off in that case.
    if (eng::MeshRenderer* renderer = m_currentMeshRenderer.Get()) {
        renderer->SetEnabled(false);
    } else if (eng::SceneObject* stage =
                   m_shownStage >= 0 ? StageObject(gameObject(), m_shownStage) : nullptr) {
        stage->SetActive(false);  // a stage made of several meshes
    }
}

void TempFinishFlower::ShakePot()
{
    ++shakes;
    if (eng::Animator* own = gameObject().GetComponent<eng::Animator>()) {
        own->SetTrigger("PotShake");
    }
    // A light template that is itself active already lights the pot, so no copy is sent.
    if (const eng::SceneObject* light = particlesPotLight.Get(); light != nullptr && !light->activeSelf()) {
        Spawn(particlesPotLight, true);
    }
}

void TempFinishFlower::BounceFlower()
{
    eng::Transform& t = transform();
    eng::Sequence bounce = eng::TweenManager::Main().CreateSequence();
    // Scales the plant's own transform and ends at exactly 1, whatever its scale was before. The
    // three parts last 1.1 seconds together.
    bounce.Append(eng::DoScale(t, glm::vec3(0.9f, 1.1f, 0.9f), 0.3f).SetEase(eng::Ease::OutSine))
        .Append(eng::DoScale(t, glm::vec3(1.1f, 0.9f, 1.0f), 0.1f).SetEase(eng::Ease::OutSine))
        .Append(eng::DoScale(t, glm::vec3(1.0f), 0.7f).SetEase(eng::Ease::OutElastic));
    bounce.SetLink(gameObject().Id());
}

void TempFinishFlower::Test()
{
    if (eng::Animator* animator = PotAnimator.Get()) {
        animator->SetInteger("level", testLevel);
        animator->SetTrigger("grow");
    }
    ++testLevel;
}

void TempFinishFlower::Update()
{
    if (m_growDelay < 0.0f) {
        return;
    }
    m_growDelay -= eng::Time::deltaTime;
    // A delay of 0.05 with frames of 0.016 seconds fires on the fourth frame, when the rest has
    // fallen below zero.
    if (m_growDelay <= 0.0f) {
        // Switched off before growing, so the growth runs once for each request.
        m_growDelay = -1.0f;
        GrowStageMeshes(m_growTarget);
    }
}

// --- CatLeafIkController ----------------------------------------------------

void CatLeafIkController::SetPotBottomPosY(float height)
{
    // The pivot offset grows with the object's scale: offset 0.2 at scale 1.5 over a height of 1.0
    // puts the floor at 1.3. LateUpdate stays idle until this has been called.
    _potBottom = _leafPivotOffset * transform().localScale().y + height;
    _isActive = true;
}

void CatLeafIkController::LateUpdate()
{
    eng::SceneObject* leaf = _leaf.Get();
    if (!_isActive || leaf == nullptr) {
        return;
    }
    glm::vec3 p = leaf->transform().position();
    // A leaf below the floor is lifted onto it, and one above is drawn part of the way down. With
    // a blend of 0.25, a leaf at 2.0 over a floor at 1.0 moves to 1.75. The pull starts from the
    // leaf's current height, so repeated calls draw a leaf that nothing else moves ever closer to
    // the floor.
    p.y = p.y < _potBottom ? _potBottom : p.y + (_potBottom - p.y) * LeafGroundBlend;
    leaf->transform().SetPosition(p);
}

// --- The pot's plant holder -------------------------------------------------

}  // namespace Game::Map

namespace Game::LevelComplete {

// Takes over a holder and destroys the object of the previous one, unless the same holder is
// passed again. The plant hangs on the moving platform when there is one, so it sinks along with
// it, and otherwise directly on the pot.
void CompletePointView::SetPlantHolder(Game::Map::FinishPlantHolder& holder)
{
    if (Game::Map::FinishPlantHolder* old = plantHolder.Get(); old != nullptr && old != &holder) {
        old->gameObject().world().Destroy(&old->gameObject());
    }
    eng::Transform* parent = &transform();
    if (auto* platform = gameObject().GetComponentInChildren<Game::Map::MovingPlatformsAnimator>(true)) {
        if (eng::SceneObject* carrier = platform->plantPlatform.Get()) {
            parent = &carrier->transform();
        }
    }
    holder.transform().SetParent(parent, false);
    holder.transform().SetLocalPosition(glm::vec3(0.0f));
    plantHolder = eng::Handle<Game::Map::FinishPlantHolder>(&holder);
}

Game::Map::FinishPlantHolder* CompletePointView::PlantHolder() const
{
    return plantHolder.Get();
}

void CompletePointView::SetBonus(bool bonus)
{
    isBonus = bonus;
    if (eng::SceneObject* plate = ballsCounterBack.Get()) {
        // A negative counter means that there is no percentage to show, so the plate stays hidden.
        // SetCounter can hide the plate but not bring it back; that happens here.
        plate->SetActive(!bonus && counter >= 0);
        if (!bonus) {
            // The plate stands centred under the level, whatever the pot's own x.
            glm::vec3 p = plate->transform().position();
            p.x = 0.0f;
            plate->transform().SetPosition(p);
        }
    }
}

void CompletePointView::SetCounter(int value)
{
    counter = value;
    eng::SceneObject* plate = ballsCounterBack.Get();
    if (plate == nullptr) {
        return;
    }
    if (isBonus || value < 0) {
        plate->SetActive(false);
        return;
    }
    // The text stops at 100: a value of 137 shows "100%".
    const int shown = std::min(value, 100);
    if (eng::TextRenderer* text = ballsCounterText.Get()) {
        text->text = std::to_string(shown) + "%";
    }
    // The flag lets the shrinking start once, however many times a full counter is reported.
    if (shown >= 100 && !counterShrunk) {
        counterShrunk = true;
        eng::DoScale(plate->transform(), glm::vec3(0.0f), 0.4f).SetLink(plate->Id());
    }
}

void CompletePointView::SetFinishFlower(Game::Map::TempFinishFlower* flower)
{
    finishFlower = eng::Handle<Game::Map::TempFinishFlower>(flower);
}

Game::Map::TempFinishFlower* CompletePointView::FinishFlower() const
{
    return finishFlower.Get();
}

namespace {

// Shows the cat, waits briefly and then hides the flower. The view comes as a handle and the
// flower's handle is copied at the start, so the part after the wait does not depend on the view
// still existing.
eng::Routine CatAppearance(eng::Handle<CompletePointView> view, std::function<void()> done)
{
    CompletePointView* pot = view.Get();
    Game::Map::FinishPlantHolder* holder = pot != nullptr ? pot->PlantHolder() : nullptr;
    const eng::Handle<Game::Map::TempFinishFlower> flowerHandle =
        pot != nullptr ? pot->finishFlower : eng::Handle<Game::Map::TempFinishFlower>();
    eng::SceneObject* cat = holder != nullptr ? holder->Cat() : nullptr;
    if (cat != nullptr) {
        cat->SetActive(true);
    }
    if (Game::Map::TempFinishFlower* flower = flowerHandle.Get()) {
        // The flower's own height serves only when it has no pot bottom. In that case the cat
        // position is not used either, and the cat stays where it is.
        float height = flower->transform().position().y;
        if (const eng::SceneObject* bottom = flower->PotBottom()) {
            // The cat sits at the flower's cat position (the pot's bottom without one).
            const eng::SceneObject* seat = flower->CatPos() != nullptr ? flower->CatPos() : bottom;
            height = seat->transform().position().y;
            if (cat != nullptr && flower->CatPos() != nullptr) {
                cat->transform().SetPosition(seat->transform().position());
            }
        }
        if (Game::Map::CatLeafIkController* leaf = holder != nullptr ? holder->CatLeafIk() : nullptr) {
            leaf->SetPotBottomPosY(height);
        }
    }
    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayCatAppear();
    }
    // The cat is already visible during this pause, so the flower vanishes behind it. Raw pointers
    // obtained above must not be used past this point, as their objects may be destroyed
    // meanwhile.
    co_await eng::WaitSeconds(0.2f);
    if (Game::Map::TempFinishFlower* flower = flowerHandle.Get()) {
        flower->Disappear();
    }
    // Runs even if the pot or flower has gone, so whoever waits for the cat is not left hanging.
    if (done) {
        done();
    }
}

}  // namespace

void CompletePointView::CatAppearanceAnimation(std::function<void()> done)
{
    StartRoutine(CatAppearance(eng::Handle<CompletePointView>(this), std::move(done)));
}

}  // namespace Game::LevelComplete

namespace Game::Map {

// --- FinishPlantHolder ------------------------------------------------------

TempFinishFlower* FinishPlantHolder::GetFlower(int plantType, int stage)
{
    // Several plants can share a type. Each match is switched on and prepared, and the last one is
    // returned, or null when none matches. Plants of other types are left as they are.
    TempFinishFlower* last = nullptr;
    for (const auto& handle : plants) {
        eng::SceneObject* object = handle.Get();
        TempFinishFlower* flower = object != nullptr ? object->GetComponent<TempFinishFlower>() : nullptr;
        if (flower == nullptr || flower->plantType != plantType) {
            continue;
        }
        object->SetActive(true);
        // Must be set before ControllerInit, which chooses the stage and the renderer from it.
        flower->plantStage = stage;
        flower->ControllerInit();
        last = flower;
    }
    return last;
}

// --- MovingPlatformsAnimator ------------------------------------------------

void MovingPlatformsAnimator::ControllerInit(bool bonusLevel)
{
    finishStep = false;
    currentCounter = 0;
    eng::SceneObject* platform = plantPlatform.Get();
    // The platform's present place is taken as the top of its travel, so a second call after it
    // has sunk would measure from the lower place.
    platformInitialPosition = platform != nullptr ? platform->transform().localPosition() : glm::vec3(0.0f);
    platformCurrentPosition = platformInitialPosition;
    platformFinishPosition = platformInitialPosition - glm::vec3(0.0f, YOffset, 0.0f);
    // On a bonus level the platform starts at the bottom, with no travel left.
    if (bonusLevel) {
        platformCurrentPosition = platformFinishPosition;
        if (platform != nullptr) {
            platform->transform().SetLocalPosition(platformCurrentPosition);
        }
    }
}

void MovingPlatformsAnimator::SetFinishFlower(TempFinishFlower* flower)
{
    // A bonus flower is ignored and the earlier one is kept, whereas null clears it.
    if (flower != nullptr && flower->isBonus) {
        return;
    }
    m_flower = eng::Handle<TempFinishFlower>(flower);
}

void MovingPlatformsAnimator::SetCounter(int percent)
{
    // Arms the completion check in Step. The platform's aim does not change until Animate is
    // called.
    finishStep = true;
    currentCounter = percent;
}

void MovingPlatformsAnimator::Animate()
{
    // With a YOffset of 2, 25 percent puts the aim 0.5 below the start. The percentage is not
    // limited, so values above 100 aim below the finish position.
    platformCurrentPosition = platformInitialPosition -
                              glm::vec3(0.0f, YOffset * static_cast<float>(currentCounter) / 100.0f, 0.0f);
}

void MovingPlatformsAnimator::ForceSetFull()
{
    // Does not arm finishStep, so the shake and particles follow only if SetCounter had armed it
    // before.
    currentCounter = 100;
    platformCurrentPosition = platformFinishPosition;
    if (eng::SceneObject* platform = plantPlatform.Get()) {
        platform->transform().SetLocalPosition(platformCurrentPosition);
    }
}

void MovingPlatformsAnimator::Step(float deltaTime)
{
    eng::SceneObject* platform = plantPlatform.Get();
    if (platform == nullptr) {
        return;
    }
    const glm::vec3 position = platform->transform().localPosition();
    const glm::vec3 toAim = platformCurrentPosition - position;
    const float distance = glm::length(toAim);
    const float move = kSpeed * std::max(deltaTime, 0.0f);
    // The first case also covers a distance of zero, where the division would fail, and keeps the
    // platform from overshooting its aim.
    const glm::vec3 next = distance <= move ? platformCurrentPosition : position + toAim * (move / distance);
    platform->transform().SetLocalPosition(next);

    // Completion counts from 99 percent and within 0.1 above the end, so it need not wait for an
    // exact arrival. Clearing finishStep ends the check until the next SetCounter, and the
    // holder's active state keeps the effects from starting twice.
    if (currentCounter >= 99 && finishStep && next.y - platformFinishPosition.y < 0.1f) {
        finishStep = false;
        eng::SceneObject* holder = particlesHolder.Get();
        if (holder != nullptr && !holder->activeSelf()) {
            holder->SetActive(true);
            if (TempFinishFlower* flower = m_flower.Get()) {
                flower->ShakePot();
            }
        }
    }
}

void MovingPlatformsAnimator::Update()
{
    Step(eng::Time::deltaTime);
}

// --- SunDrop ----------------------------------------------------------------

void SunDrop::Begin(eng::RandomGenerator& random)
{
    // Sets up the path, the spin and the progress. AllowFly, AllowFlyDelay and the local scale are
    // not touched, so a drop used again begins with the values it was left with.
    startPos = transform().position();
    const eng::SceneObject* destination = Destination.Get();
    const glm::vec3 goal = destination != nullptr ? destination->transform().position() : startPos;
    const glm::vec3 away = goal - startPos + glm::vec3(0.0f, 1.0f, 0.0f);
    const float length = glm::length(away);
    // The drop first springs 4 units towards a point one above its goal. From the origin with a
    // goal at (3, 3, 0), the direction (3, 4, 0) / 5 gives (2.4, 3.2, 0). Straight up is used when
    // the direction has no length.
    flyOffTarget = startPos + (length > 0.0f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f)) * 4.0f;
    rotation = static_cast<float>(random.Range(200, 400));
    if (random.value() > 0.5f) {
        rotation = -rotation;
    }
    progress = 0.0f;
    m_finished = false;
}

// Advances the drop and returns true once it has arrived. Progress up to 1 is the spring outwards,
// from there to 2 the wait and the flight, and beyond 2 the end.
bool SunDrop::Step(float deltaTime)
{
    if (m_finished) {
        return true;
    }
    eng::Transform& t = transform();
    if (progress <= 1.0f) {
        progress += deltaTime * 8.0f;
        // Ease-out: at progress 0.5 the drop has already covered 0.75 of the way. At 8 per second
        // this part takes an eighth of a second.
        const float k = std::clamp(1.0f - (1.0f - progress) * (1.0f - progress), 0.0f, 1.0f);
        t.SetPosition(startPos + (flyOffTarget - startPos) * k);
    } else if (progress <= 2.0f) {
        if (!AllowFly) {
            // While the drop is held back, its spin fades by 5 percent per call, independent of
            // the frame time.
            rotation *= 0.95f;
        } else if (AllowFlyDelay > 0.0f) {
            AllowFlyDelay -= deltaTime;
        } else {
            progress += deltaTime * 3.0f;
            const float p = std::min(progress - 1.0f, 1.0f);
            // Looked up at each step, so the drop follows a goal that moves.
            const eng::SceneObject* destination = Destination.Get();
            const glm::vec3 goal =
                (destination != nullptr ? destination->transform().position() : flyOffTarget) -
                glm::vec3(0.0f, 0.3f, 0.0f);
            // Different powers bend the path: halfway through, x has covered 0.25 of its distance
            // but y and z only 0.0625.
            const float p2 = p * p;
            const float p4 = p2 * p2;
            t.SetPosition(glm::vec3(glm::mix(flyOffTarget.x, goal.x, p2),
                                    glm::mix(flyOffTarget.y, goal.y, p4),
                                    glm::mix(flyOffTarget.z, goal.z, p4)));
            if (progress > 1.75f) {
                // Shrinks from full size to nothing over the last quarter: progress 1.9 gives a
                // scale of 0.4.
                t.SetLocalScale(glm::vec3(std::max(2.0f - progress, 0.0f) * 4.0f));
            }
        }
    } else {
        // Set before the callback, so later calls return at the top and OnFinished runs once per
        // flight.
        m_finished = true;
        if (OnFinished) {
            OnFinished();
        }
        return true;
    }
    t.Rotate(glm::vec3(0.0f, 0.0f, rotation * deltaTime));
    return false;
}

void SunDrop::OnEnable()
{
    // Each activation begins a new flight from the drop's current position, which is how a
    // recycled drop is started again.
    Begin(eng::Random::Shared());
}

void SunDrop::Update()
{
    if (Step(eng::Time::deltaTime)) {
        // A recycled drop is only switched off and stays available; otherwise its object is
        // destroyed.
        if (recycle) {
            gameObject().SetActive(false);
        } else {
            gameObject().world().Destroy(&gameObject());
        }
    }
}

// --- FinishConfetti ---------------------------------------------------------

std::function<std::vector<eng::Color>()>& FinishConfetti::BallColors()
{
    // A single provider shared by all confetti. While it is unset, Show passes an empty list and
    // the pieces keep their own colours.
    static std::function<std::vector<eng::Color>()> colors;
    return colors;
}

void FinishConfetti::Show()
{
    Show(BallColors() ? BallColors()() : std::vector<eng::Color>{});
}

void FinishConfetti::Show(const std::vector<eng::Color>& colors)
{
    eng::SceneObject* pieces = confetti.Get();
    if (pieces == nullptr) {
        return;
    }
    pieces->SetActive(true);
    if (colors.empty()) {
        return;
    }
    std::vector<eng::Renderer*> renderers;
    pieces->GetComponentsInChildren(renderers, true);
    std::size_t next = 0;
    for (eng::Renderer* renderer : renderers) {
        eng::MaterialPropertyBlock block;
        // The existing block is read first, so overrides other than the colour are kept.
        renderer->GetPropertyBlock(block);
        // Colours are dealt out in turn and start over: three colours on five renderers give 0, 1,
        // 2, 0, 1.
        block.SetColor("_Color", colors[next % colors.size()]);
        renderer->SetPropertyBlock(block);
        ++next;
    }
}

}  // namespace Game::Map
