/*
 * Switches a set of planks between solid and ghost states when a ball hits the bulb. After a short
 * delay, the routine begun in Start samples the main plank's material, builds ghost copies and
 * applies the starting state given by invert; a ball collision then applies the opposite state.
 * Both paths end in SetupPlank, which hands each plank to SetupOne and from there to SetupGlow.
 * The main and additional planks share the material pairs captured during setup.
 */
#include "game/mechanisms/buttons/LightBulb.h"

#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/buttons/LightBulbPlankGlow.h"

#include "eng/core/Log.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/render/Material.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Mechanisms {

namespace {

eng::MeshRenderer* FirstRenderer(eng::SceneObject& o)
{
    return o.GetComponentInChildren<eng::MeshRenderer>(true);
}

eng::EdgeCollider2D* FirstEdge(eng::SceneObject& o)
{
    return o.GetComponentInChildren<eng::EdgeCollider2D>(true);
}

// The edge points are local to the collider, so the midpoint is found in that space first and only
// then moved to world space.
glm::vec3 EdgeCenterWorld(eng::EdgeCollider2D& edge)
{
    const glm::vec3 local = LightBulb::GetCenter(edge.points());
    return edge.transform().TransformPoint(local);
}

}  // namespace

void LightBulb::Describe(eng::TypeBuilder<LightBulb>& t)
{
    t.Ref("plankGlowTemplate", &LightBulb::plankGlowTemplate);
    t.Ref("lightEffect", &LightBulb::lightEffect);
    t.Ref("onVisuals", &LightBulb::onVisuals);
    t.Ref("offVisuals", &LightBulb::offVisuals);
    t.Ref("plank", &LightBulb::plank);
    t.RefList("additionalPlanks", &LightBulb::additionalPlanks);
    t.Field("invert", &LightBulb::invert, false);
    t.Field("activated", &LightBulb::activated, false);
}

// Finds the point halfway along the polyline by length, not the average of its points. For (0,0),
// (2,0), (2,6) the total is 8, so the walk starts with 4; the first segment uses up 2, and the
// other 2 is a third of the second segment, giving (2,2). An empty span gives the origin.
glm::vec3 LightBulb::GetCenter(std::span<const glm::vec2> points)
{
    if (points.empty()) {
        return glm::vec3(0.0f);
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += glm::distance(points[i - 1], points[i]);
    }
    float remainder = total * 0.5f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float length = glm::distance(points[i - 1], points[i]);
        if (remainder <= length) {
            // Coincident points make a zero-length segment, and dividing by that length would
            // yield NaN.
            const float f = length > 0.0f ? std::clamp(remainder / length, 0.0f, 1.0f) : 0.0f;
            const glm::vec2 p = points[i - 1] + (points[i] - points[i - 1]) * f;
            return glm::vec3(p, 0.0f);
        }
        remainder -= length;
    }
    // Reached with a single point, or when rounding leaves a sliver of remainder after the last
    // segment.
    return glm::vec3(points.back(), 0.0f);
}

void LightBulb::Start()
{
    StartRoutine(Co_StartDelay());
}

// Init and InitSpikeMaterials have to run before SetupPlank: it replaces the renderers' materials,
// after which the solid originals could no longer be read from them.
eng::Routine LightBulb::Co_StartDelay()
{
    co_await eng::WaitSecondsRealtime(kStartDelaySeconds);
    Init();
    InitSpikeMaterials();
    m_setUp = true;
    SetupPlank(invert);
}

// Works on a new copy, so the ghost material passed in stays unchanged. The copy takes red, green
// and blue from the solid material but keeps the ghost's own alpha, so each ghost matches its
// plank's tint.
std::shared_ptr<eng::Material> LightBulb::GhostOf(const eng::Material& solid, const eng::Material& ghost)
{
    auto copy = std::make_shared<eng::Material>(ghost);
    for (const char* name : {"_LightColor", "_ShadowColor"}) {
        const eng::Color from = solid.GetColor(name);
        const eng::Color keep = copy->GetColor(name);
        copy->SetColor(name, eng::Color(from.r, from.g, from.b, keep.a));
    }
    return copy;
}

// After the early return the plank material pair stays unset; SetupOne then leaves ordinary
// planks' materials alone but still switches their shadows and colliders.
void LightBulb::Init()
{
    eng::SceneObject* main = plank.Get();
    eng::MeshRenderer* renderer = main != nullptr ? FirstRenderer(*main) : nullptr;
    if (renderer == nullptr || renderer->materials().empty() || !transperant) {
        eng::LogWarning("Mechanisms", eng::Str("light bulb ", gameObject().name(),
                                               " has no plank renderer or ghost material"));
        return;
    }
    oldMaterial = renderer->materials()[0];
    newMaterial = GhostOf(*oldMaterial, *transperant);
    if (eng::SceneObject* beam = lightEffect.Get()) {
        eng::EdgeCollider2D* edge = FirstEdge(*main);
        const glm::vec3 target = edge != nullptr ? EdgeCenterWorld(*edge) : main->transform().position();
        const glm::vec3 right = target - beam->transform().position();
        // With the beam already on the target there is no direction to turn to, so its rotation is
        // kept. An offset of (3,3) gives 45 degrees.
        if (glm::length(right) > 1e-6f) {
            // Turn the beam's right axis (x) onto the target, about z.
            const float angle = std::atan2(right.y, right.x);
            beam->transform().SetRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
        }
    }
}

// Searches the main plank first, then the additional ones in list order. The layer tested is that
// of the renderer's own object, not of the plank root.
eng::MeshRenderer* LightBulb::GetFirstSpikeRenderer() const
{
    auto spikeIn = [](eng::SceneObject& o) -> eng::MeshRenderer* {
        for (eng::MeshRenderer* r : o.GetComponentsInChildren<eng::MeshRenderer>(true)) {
            if (r->gameObject().layer() == LayersController::TrapLayer) {
                return r;
            }
        }
        return nullptr;
    };
    if (eng::SceneObject* main = plank.Get()) {
        if (eng::MeshRenderer* r = spikeIn(*main)) {
            return r;
        }
    }
    for (const auto& h : additionalPlanks) {
        if (eng::SceneObject* o = h.Get()) {
            if (eng::MeshRenderer* r = spikeIn(*o)) {
                return r;
            }
        }
    }
    return nullptr;
}

void LightBulb::InitSpikeMaterials()
{
    eng::MeshRenderer* spike = GetFirstSpikeRenderer();
    if (spike == nullptr || spike->materials().empty() || !transperant) {
        return;
    }
    oldSpikeMaterial = spike->materials()[0];
    newSpikeMaterial = GhostOf(*oldSpikeMaterial, *transperant);
    spike->SetSharedMaterial(newSpikeMaterial);
}

void LightBulb::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    const int layer = collision.otherBodyObject().layer();
    if (layer == LayersController::ActiveBallLayer || layer == LayersController::NonActiveBallLayer) {
        Activate();
    }
}

// The new state derives from invert, not from the current state, so repeated hits land on the same
// result. With invert false the planks start as ghosts and a hit makes them solid; with invert
// true it is the other way round.
void LightBulb::Activate()
{
    if (!activated) {
        SetupPlank(!invert);
    }
}

void LightBulb::SetupPlank(bool isActive)
{
    m_solid = isActive;
    if (eng::SceneObject* o = lightEffect.Get()) {
        o->SetActive(isActive);
    }
    if (eng::SceneObject* o = onVisuals.Get()) {
        o->SetActive(isActive);
    }
    if (eng::SceneObject* o = offVisuals.Get()) {
        o->SetActive(!isActive);
    }
    if (eng::SceneObject* main = plank.Get()) {
        SetupOne(*main, isActive);
    }
    for (const auto& h : additionalPlanks) {
        if (eng::SceneObject* o = h.Get()) {
            SetupOne(*o, isActive);
        }
    }
}

// Restyles just the first renderer found, but switches every collider found under the plank, so a
// ghost plank has no enabled collider among them.
void LightBulb::SetupOne(eng::SceneObject& plankObject, bool isActive)
{
    if (eng::MeshRenderer* renderer = FirstRenderer(plankObject)) {
        SetupGlow(*renderer, isActive);
        renderer->castShadows = isActive;
        const bool spike = renderer->gameObject().layer() == LayersController::TrapLayer;
        const auto& chosen =
            spike ? (isActive ? oldSpikeMaterial : newSpikeMaterial) : (isActive ? oldMaterial : newMaterial);
        if (chosen) {
            renderer->SetSharedMaterial(chosen);
        }
    }
    for (eng::Collider2D* c : plankObject.GetComponentsInChildren<eng::Collider2D>(true)) {
        c->SetEnabled(isActive);
    }
}

// The glow is created the first time a plank turns solid; later calls find that instance and
// toggle it.
void LightBulb::SetupGlow(eng::MeshRenderer& platform, bool glowEnabled)
{
    if (auto* glow = platform.gameObject().GetComponentInChildren<LightBulbPlankGlow>(true)) {
        glow->gameObject().SetActive(glowEnabled);
        return;
    }
    eng::SceneObject* prototype = plankGlowTemplate.Get();
    if (!glowEnabled || prototype == nullptr) {
        return;
    }
    glm::vec3 at = platform.bounds().center;
    // Climbs from the renderer to the nearest object with an edge collider, whose midpoint beats
    // the bounds centre as the glow's position.
    for (eng::Transform* t = &platform.transform(); t != nullptr; t = t->parent()) {
        if (auto* edge = t->gameObject().GetComponent<eng::EdgeCollider2D>()) {
            at = EdgeCenterWorld(*edge);
            break;
        }
    }
    eng::SceneObject& glow = gameObject().world().Instantiate(*prototype, &platform.transform());
    glow.transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
    // This component is what the lookup at the top of the method searches for; without it, each
    // switch to solid could instantiate another glow.
    if (glow.GetComponent<LightBulbPlankGlow>() == nullptr) {
        glow.AddComponent<LightBulbPlankGlow>();
    }
}

}  // namespace Game::Mechanisms
