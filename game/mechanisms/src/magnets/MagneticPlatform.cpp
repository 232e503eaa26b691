/*
 * Runs a magnet bar that either pulls bodies onto itself or pushes them off.
 * MagneticPlatformObject holds the state: a tap or Activate flips isAttract, and OnChangeAttract
 * hands the new value to the force field, meshes, arrows and particles, then calls the listeners.
 * After that the parts work on their own: the field changes velocities in the physics tick, while
 * meshes and particles ease their looks frame by frame. The arrows take their colour from the
 * OnChangeColor event sent by the meshes, and so follow the same blend.
 */
#include "game/mechanisms/magnets/MagneticPlatform.h"

#include "game/core/GameplayEvents.h"
#include "game/core/Gradient.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/LayersController.h"

#include "eng/core/Time.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/physics/SphereCollider3D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Map {

namespace {

using Layers = Game::Mechanisms::LayersController;

constexpr float kBarWidth = 0.48569536f;
constexpr float kFieldMargin = 0.22856252f;

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The view blend after one frame: towards 0 attracting, 1 repelling; a
// timeEnd of 0 switches at once.
float StepBlend(float time, bool attract, float timeEnd)
{
    // The step is signed, so a switch halfway turns the blend round from where it stands. With
    // timeEnd at a third of a second and frames of 1/60 s, a step is 0.05 and a full change takes
    // 20 frames.
    const float dt = attract ? -eng::Time::deltaTime : eng::Time::deltaTime;
    if (timeEnd <= 0.0f) {
        return attract ? 0.0f : 1.0f;
    }
    return Clamp01(time + dt / timeEnd);
}

// Both callers' concern is the layer of the body's object, not that of the collider which touched
// the field.
bool FieldLayer(int layer)
{
    return layer == Layers::ActiveBallLayer || layer == Layers::NonActiveBallLayer ||
           layer == Layers::LavaLayer || layer == Layers::WaterLayer || layer == Layers::BombLayer;
}

}  // namespace

// --- MagneticPlatformForceField ----------------------------------------------------------

void MagneticPlatformForceField::Describe(eng::TypeBuilder<MagneticPlatformForceField>& t)
{
    t.Ref("boxCollider2d", &MagneticPlatformForceField::boxCollider2d);
    t.Field("isAttract", &MagneticPlatformForceField::isAttract, true);
    t.Field("force", &MagneticPlatformForceField::force, 1.0f);
    t.Field("length", &MagneticPlatformForceField::length, 4.0f).Min(0.0);
    t.Field("radius", &MagneticPlatformForceField::radius, 4.0f).Min(0.0);
}

void MagneticPlatformForceField::Awake()
{
    inputBodies.reserve(32);
}

void MagneticPlatformForceField::UpdateForceField(bool attract, float newForce)
{
    isAttract = attract;
    force = newForce;
}

// Stores the number without touching the collider; UpdateSize must follow for the trigger box to
// change. UpdateRadius works the same way.
void MagneticPlatformForceField::UpdateLength(float newLength)
{
    length = newLength;
}

void MagneticPlatformForceField::UpdateRadius(float newRadius)
{
    radius = newRadius;
}

void MagneticPlatformForceField::UpdateSize()
{
    eng::BoxCollider2D* box = boxCollider2d.Get();
    if (box == nullptr) {
        return;
    }
    // Shifting the box by half its width puts its near edge on the local origin, so the field lies
    // on the positive x side. A radius of 4 gives a width of about 4.23 and an offset of about
    // 2.11.
    const float w = radius + kFieldMargin;
    box->SetOffset({w / 2.0f, 0.0f});
    box->SetSize({w, length - 0.1f});
}

void MagneticPlatformForceField::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    eng::Rigidbody2D* body =
        collision.otherCollider != nullptr ? collision.otherCollider->attachedRigidbody() : nullptr;
    if (body == nullptr || !FieldLayer(body->gameObject().layer())) {
        return;
    }
    inputBodies.emplace_back(*body);
}

// The layer is not tested here, so a body whose layer changed while inside is still taken off the
// list.
void MagneticPlatformForceField::OnTriggerExit2D(const eng::Collision2D& collision)
{
    const eng::Rigidbody2D* body =
        collision.otherCollider != nullptr ? collision.otherCollider->attachedRigidbody() : nullptr;
    if (body == nullptr) {
        return;
    }
    std::erase_if(inputBodies,
                  [&](const Game::Mechanisms::InputBody& entry) { return entry.rigidbody.Get() == body; });
}

void MagneticPlatformForceField::FixedUpdate()
{
    if (inputBodies.empty()) {
        return;
    }
    // Bodies gone or switched off (a ball back in the pool) leave the list.
    std::erase_if(inputBodies, [](const Game::Mechanisms::InputBody& entry) {
        const eng::Rigidbody2D* body = entry.rigidbody.Get();
        return body == nullptr || !body->gameObject().activeInHierarchy();
    });
    const eng::Transform& self = transform();
    const glm::vec3 right3 = self.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec2 right(right3);
    const float sign = isAttract ? 1.0f : -1.0f;
    for (const Game::Mechanisms::InputBody& entry : inputBodies) {
        // Not null here, because the erase above has just dropped the entries whose body is gone;
        // that order must stay.
        eng::Rigidbody2D* body = entry.rigidbody.Get();
        // Bodies that are not dynamic stay listed, so they are pushed once they turn dynamic
        // inside the field.
        if (body->bodyType() != eng::BodyType2D::Dynamic) {
            continue;
        }
        glm::vec3 world = body->transform().position();
        world.z = 0.0f;
        const glm::vec3 p = self.InverseTransformPoint(world);
        // The signed angle from up to (p.x, p.y) is positive on the left (p.x < 0).
        const bool leftSide = std::atan2(-p.x, p.y) > 0.0f;
        // Points back towards the bar's line: a body at local x 2 gets -right, one at x -2 gets
        // right. An x of exactly 0 counts as the right side, as the angle is then not above 0.
        const glm::vec2 d = leftSide ? right : -right;
        // Distance and mass play no part, since the velocity is changed directly by a fixed
        // amount. With force 10 and a tick of 0.02 s the change is 0.2, towards the bar when
        // attracting and away from it when repelling.
        body->SetVelocity(body->velocity() + d * force * sign * eng::Time::fixedDeltaTime);
    }
}

// --- MagneticPlatformMeshes -------------------------------------------------------------------

void MagneticPlatformMeshes::Describe(eng::TypeBuilder<MagneticPlatformMeshes>& t)
{
    t.Field("timeEnd", &MagneticPlatformMeshes::timeEnd, 0.33333334f).Min(0.0);
    t.Ref("magnet", &MagneticPlatformMeshes::magnet);
    t.Field("animationCurve", &MagneticPlatformMeshes::animationCurve,
            eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    t.RefList("meshRenderers", &MagneticPlatformMeshes::meshRenderers);
    t.Field("time", &MagneticPlatformMeshes::time, 0.0f).Range(0.0, 1.0);
    t.Field("isAttract", &MagneticPlatformMeshes::isAttract, true);
    t.Field("materialRed", &MagneticPlatformMeshes::materialRedKey, std::string()).AssetKey("material");
    t.Field("materialBlue", &MagneticPlatformMeshes::materialBlueKey, std::string()).AssetKey("material");
}

// An empty key leaves its material as it was. Until both materials are set, Update skips the blend
// on the renderers but still sends the colour and turns the magnet.
void MagneticPlatformMeshes::ResolveMaterials(const MaterialLookup& materialFor)
{
    if (!materialRedKey.empty()) {
        materialRed = materialFor(materialRedKey);
    }
    if (!materialBlueKey.empty()) {
        materialBlue = materialFor(materialBlueKey);
    }
}

void MagneticPlatformMeshes::Update()
{
    time = StepBlend(time, isAttract, timeEnd);
    const float a = animationCurve.Evaluate(time);
    if (materialBlue && materialRed) {
        for (const auto& handle : meshRenderers) {
            if (eng::MeshRenderer* renderer = handle.Get()) {
                for (const auto& material : renderer->materials()) {
                    if (material) {
                        // With the default linear curve, attracting settles on blue (0) and
                        // repelling on red (1).
                        material->Lerp(*materialBlue, *materialRed, a);
                    }
                }
            }
        }
    }
    // Sent each frame, even when the blend is at rest. Unclamped, so a curve that goes past 1
    // carries over into the colour.
    OnChangeColor.Send(eng::Color::LerpUnclamped(eng::Color(0, 0, 1, 1), eng::Color(1, 0, 0, 1), a));
    if (eng::SceneObject* m = magnet.Get()) {
        // glm takes w first, so the slerp starts at no turn and ends at half a turn about y; an a
        // of 0.5 gives 90 degrees.
        const glm::quat turned = glm::quat(glm::radians(glm::vec3(0.0f, 180.0f, 0.0f)));
        m->transform().SetLocalRotation(glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), turned, a));
    }
}

// --- MagneticPlatformArrow(s) -------------------------------------------------------------------

void MagneticPlatformArrow::Describe(eng::TypeBuilder<MagneticPlatformArrow>& t)
{
    t.Ref("meshRenderer", &MagneticPlatformArrow::meshRenderer);
    t.Field("animationScale", &MagneticPlatformArrow::animationScale,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("animationAlpha", &MagneticPlatformArrow::animationAlpha,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("direction", &MagneticPlatformArrow::direction, glm::vec3(0.0f, 0.0f, -1.0f));
    t.Field("isAttract", &MagneticPlatformArrow::isAttract, true);
}

void MagneticPlatformArrow::SetIsAttract(bool attract)
{
    isAttract = attract;
    UpdateAttract();
}

void MagneticPlatformArrow::UpdateAttract()
{
    direction = isAttract ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
}

// Replaces red, green and blue but keeps the stored alpha, which UpdatePos sets. Both methods
// write the same material colours, so each has to leave the other's part alone.
void MagneticPlatformArrow::UpdateMeshColor(const eng::Color& color)
{
    eng::MeshRenderer* renderer = meshRenderer.Get();
    if (renderer == nullptr) {
        return;
    }
    for (const auto& material : renderer->materials()) {
        if (!material) {
            continue;
        }
        for (const char* name : {"_LightColor", "_ShadowColor"}) {
            const eng::Color own = material->GetColor(name);
            material->SetColor(name, eng::Color(color.r, color.g, color.b, own.a));
        }
    }
}

void MagneticPlatformArrow::UpdatePos(float deltaTime)
{
    eng::Transform& t = transform();
    glm::vec3 p = t.localPosition() + direction * deltaTime;
    // The arrow runs on a loop 1.5 units long. fmod keeps the sign of its input, so a backward
    // move needs the extra 1.5: from 0.01, a step of -0.02 gives -0.01 and then 1.49.
    p.z = std::fmod(p.z, 1.5f);
    if (p.z < 0.0f) {
        p.z += 1.5f;
    }
    t.SetLocalPosition(p);
    // Scale and alpha depend on the place along the loop, not on time, so they play backwards when
    // the direction flips.
    const float f = p.z / 1.5f;
    t.SetLocalScale(glm::vec3(animationScale.Evaluate(f)));
    if (eng::MeshRenderer* renderer = meshRenderer.Get()) {
        const float alpha = animationAlpha.Evaluate(f);
        for (const auto& material : renderer->materials()) {
            if (!material) {
                continue;
            }
            for (const char* name : {"_LightColor", "_ShadowColor"}) {
                eng::Color c = material->GetColor(name);
                c.a = alpha;
                material->SetColor(name, c);
            }
        }
    }
    // The slerp starts from the current rotation and covers about a sixth of what is left in a
    // 1/60 s frame. The clamp keeps a frame longer than 0.1 s from overshooting.
    const glm::quat target = isAttract ? glm::quat(glm::radians(glm::vec3(180.0f, 0.0f, 0.0f)))
                                       : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.SetLocalRotation(glm::slerp(t.localRotation(), target, Clamp01(10.0f * deltaTime)));
}

void MagneticPlatformArrows::Describe(eng::TypeBuilder<MagneticPlatformArrows>& t)
{
    t.Ref("MagneticPlatformMeshes", &MagneticPlatformArrows::meshes);
    t.RefList("arrows", &MagneticPlatformArrows::arrows);
    t.Field("isAttract", &MagneticPlatformArrows::isAttract, true);
}

void MagneticPlatformArrows::Awake()
{
    if (MagneticPlatformMeshes* m = meshes.Get()) {
        m_subscribed = meshes;
        // The callback holds a handle instead of a bare pointer, so a colour sent after the arrows
        // are gone finds null and does nothing.
        eng::Handle<MagneticPlatformArrows> self(this);
        m_subscription = m->OnChangeColor.Connect([self](const eng::Color& c) {
            if (MagneticPlatformArrows* arrowsNow = self.Get()) {
                arrowsNow->UpdateColor(c);
            }
        });
    }
}

void MagneticPlatformArrows::OnDestroy()
{
    m_subscription.Reset();
}

void MagneticPlatformArrows::SetIsAttract(bool attract)
{
    isAttract = attract;
    for (const auto& handle : arrows) {
        if (MagneticPlatformArrow* arrow = handle.Get()) {
            arrow->SetIsAttract(attract);
        }
    }
}

void MagneticPlatformArrows::UpdateColor(const eng::Color& color)
{
    for (const auto& handle : arrows) {
        if (MagneticPlatformArrow* arrow = handle.Get()) {
            arrow->UpdateMeshColor(color);
        }
    }
}

void MagneticPlatformArrows::Update()
{
    for (const auto& handle : arrows) {
        if (MagneticPlatformArrow* arrow = handle.Get()) {
            arrow->UpdatePos(eng::Time::deltaTime);
        }
    }
}

// --- MagneticPlatformParticles -------------------------------------------------------------------

void MagneticPlatformParticles::Describe(eng::TypeBuilder<MagneticPlatformParticles>& t)
{
    t.Field("timeEnd", &MagneticPlatformParticles::timeEnd, 0.33333334f).Min(0.0);
    t.Ref("particles", &MagneticPlatformParticles::particles);
    t.Field("sizeOverLifetime0", &MagneticPlatformParticles::sizeOverLifetime0,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("sizeOverLifetime1", &MagneticPlatformParticles::sizeOverLifetime1,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("gradient0", &MagneticPlatformParticles::gradient0, eng::Gradient{});
    t.Field("gradient1", &MagneticPlatformParticles::gradient1, eng::Gradient{});
    t.Field("isAttract", &MagneticPlatformParticles::isAttract, true);
    t.Field("length", &MagneticPlatformParticles::length, 4.0f).Min(0.0);
    t.Field("time", &MagneticPlatformParticles::time, 0.0f).Range(0.0, 1.0);
}

void MagneticPlatformParticles::UpdateLength(float newLength)
{
    length = newLength;
    if (eng::ParticleSystem* ps = particles.Get()) {
        // The rate per unit of length stays at 10: a length of 4 gives a rate of 40 and an emitter
        // box of 2.
        ps->rateOverTime = 10.0f * newLength;
        ps->boxSize.y = newLength - 2.0f;
    }
}

void MagneticPlatformParticles::UpdateAttract(bool attract)
{
    isAttract = attract;
    if (eng::ParticleSystem* ps = particles.Get()) {
        ps->startLifetime = eng::RandomRange(1.0f);
        // Attracting, the stream starts a unit out in front of the bar and is
        // pushed back onto it; repelling, it starts on the bar and is pushed away.
        ps->shapePosition.x = attract ? 1.0f : 0.0f;
        ps->boxSize.z = attract ? 2.0f : 0.0f;
        ps->forceOverLifetime.x = attract ? -5.0f : 5.0f;
    }
}

void MagneticPlatformParticles::Update()
{
    // A blend timer separate from the one in the meshes; the two keep in step while their timeEnd
    // and starting time agree. It ends on gradient0 when attracting and on gradient1 when
    // repelling.
    time = StepBlend(time, isAttract, timeEnd);
    if (eng::ParticleSystem* ps = particles.Get()) {
        ps->colorOverLifetime = Util::Gradient::Lerp(gradient0, gradient1, time);
    }
}

// --- MagneticPlatformObject ------------------------------------------------------------------------

void MagneticPlatformObject::Describe(eng::TypeBuilder<MagneticPlatformObject>& t)
{
    t.Ref("button", &MagneticPlatformObject::button);
    t.Ref("forceField", &MagneticPlatformObject::forceField);
    t.Ref("particles", &MagneticPlatformObject::particles);
    t.Ref("meshes", &MagneticPlatformObject::meshes);
    t.Ref("arrows", &MagneticPlatformObject::arrows);
    t.Ref("platformCollider2d", &MagneticPlatformObject::platformCollider2d);
    t.Ref("platformCollider", &MagneticPlatformObject::platformCollider);
    t.Ref("magnetHandle", &MagneticPlatformObject::magnetHandle);
    t.Ref("magnetCollider", &MagneticPlatformObject::magnetCollider);
    t.Ref("platformMesh", &MagneticPlatformObject::platformMesh);
    t.Field("platformLength", &MagneticPlatformObject::platformLength, 4.0f).Min(0.0);
    t.Field("isAttract", &MagneticPlatformObject::isAttract, true);
    t.Field("force", &MagneticPlatformObject::force, 1.0f);
    t.Field("radius", &MagneticPlatformObject::radius, 4.0f).Min(0.0);
}

// Pushes the configured state to the parts without flipping it, replacing their own isAttract and
// the field's force. Length and radius are not applied here but in OnChangeLength and
// OnChangeRadius.
void MagneticPlatformObject::Start()
{
    OnChangeAttract();
}

// Empty functions are refused because OnChangeAttract calls what is stored without a test, and
// calling an empty std::function throws.
void MagneticPlatformObject::RegisterStateSwitchListener(std::function<void()> listener)
{
    if (listener) {
        _tutorialStateSwitchListener.push_back(std::move(listener));
    }
}

// Unlike Tap, this skips the start overlay test and sends no player input event.
void MagneticPlatformObject::Activate()
{
    ChangeAttract();
}

void MagneticPlatformObject::ChangeAttract()
{
    isAttract = !isAttract;
    OnChangeAttract();
}

void MagneticPlatformObject::Tap()
{
    // A tap while the start overlay is up is dropped whole: the magnet does not flip and no input
    // is reported.
    if (TapToStartGate::OverlayActive()) {
        return;
    }
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    ChangeAttract();
}

// Parts are updated before the listeners, so a listener finds the platform already in its new
// state.
void MagneticPlatformObject::OnChangeAttract()
{
    if (MagneticPlatformMeshes* m = meshes.Get()) {
        m->UpdateAttract(isAttract);
    }
    if (MagneticPlatformForceField* f = forceField.Get()) {
        f->UpdateForceField(isAttract, force);
    }
    if (MagneticPlatformParticles* p = particles.Get()) {
        p->UpdateAttract(isAttract);
    }
    if (MagneticPlatformArrows* a = arrows.Get()) {
        a->SetIsAttract(isAttract);
    }
    // A copy: a listener may register another.
    const auto listeners = _tutorialStateSwitchListener;
    for (const auto& listener : listeners) {
        listener();
    }
}

// Greys the magnet handle and switches off the two 3D colliders; the 2D collider and the force
// field are left alone.
void MagneticPlatformObject::Init()
{
    if (eng::MeshRenderer* handle = magnetHandle.Get()) {
        for (const auto& material : handle->materials()) {
            if (!material) {
                continue;
            }
            const eng::Color c = material->GetColor("_LightColor");
            // The average is moved 0.1 away from the middle: (0.9, 0.6, 0.3) gives 0.6 and ends at
            // 0.7, while (0.5, 0.3, 0.1) gives 0.3 and ends at 0.2. A second call would shift it
            // again.
            const float v = (c.r + c.g + c.b) / 3.0f;
            float hue = 0.0f;
            float saturation = 0.0f;
            float value = 0.0f;
            eng::Color(v, v, v, 1.0f).ToHsv(hue, saturation, value);
            value += value >= 0.5f ? 0.1f : -0.1f;
            eng::Color grey = eng::Color::FromHsv(hue, saturation, value);
            grey.a = 1.0f;
            material->SetColor("_LightColor", grey);
        }
    }
    if (eng::BoxCollider3D* c = platformCollider.Get()) {
        c->SetEnabled(false);
    }
    if (eng::SphereCollider3D* c = magnetCollider.Get()) {
        c->SetEnabled(false);
    }
}

void MagneticPlatformObject::OnChangeLength()
{
    const float l = platformLength;
    if (eng::SceneObject* mesh = platformMesh.Get()) {
        mesh->transform().SetLocalScale({l, 1.0f, 1.0f});
    }
    if (eng::BoxCollider2D* c = platformCollider2d.Get()) {
        c->SetSize({kBarWidth, l});
    }
    if (eng::BoxCollider3D* c = platformCollider.Get()) {
        c->SetSize({1.0f, l, 1.0f});
    }
    if (MagneticPlatformForceField* f = forceField.Get()) {
        // Stored first, since UpdateSize reads the stored length; OnChangeRadius keeps the same
        // order.
        f->UpdateLength(l);
        f->UpdateSize();
    }
    if (MagneticPlatformParticles* p = particles.Get()) {
        p->UpdateLength(l);
    }
}

// Of the parts, the trigger box alone depends on the radius, so mesh, platform colliders and
// particles stay as they are.
void MagneticPlatformObject::OnChangeRadius()
{
    if (MagneticPlatformForceField* f = forceField.Get()) {
        f->UpdateRadius(radius);
        f->UpdateSize();
    }
}

// --- MagneticPlatformButtonObject -----------------------------------------------------------------

void MagneticPlatformButtonObject::Describe(eng::TypeBuilder<MagneticPlatformButtonObject>& t)
{
    t.Ref("magneticPlatform", &MagneticPlatformButtonObject::magneticPlatform);
}

void MagneticPlatformButtonObject::OnPointerDown(const eng::PointerEventData& /*data*/)
{
    // An unset hook counts as a closed panel.
    if (isDebugPanelOpen && isDebugPanelOpen()) {
        return;
    }
    if (MagneticPlatformObject* platform = magneticPlatform.Get()) {
        platform->Tap();
    }
}

}  // namespace Game::Map
