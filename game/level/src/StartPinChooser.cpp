/*
 * Chooses the pin a level starts on, makes a look-only double of it on a layer of its own, and
 * draws that layer with a second camera, into a texture if one is asked for. Choose finds the pin,
 * Mark puts a StartPin on it, and Prepare on that marker builds the doubles. The layer number is
 * what joins the two halves: the doubles are put on it and the camera's culling mask shows nothing
 * else. The camera is reached through one static handle, and its object stays switched off until
 * Enable.
 */
#include "game/level/StartPinChooser.h"

#include "game/level/LevelComponents.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/anim/Animator.h"
#include "eng/render/Camera.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/RenderTexture.h"
#include "eng/scene/World.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <algorithm>
#include <vector>

namespace Game::Map {

// Null has two meanings for the caller: the level starts with a tap, or no pin was found under the
// root.
Mechanisms::PinObject* StartPinChooser::Choose(const eng::SceneObject& levelRoot)
{
    const auto* switcher = levelRoot.GetComponentInChildren<LevelTapOnSwitcher>();
    if (switcher != nullptr && switcher->StartTap == LevelTapOnSwitcher::StartTapType::TapToStart) {
        return nullptr;
    }
    std::vector<Mechanisms::PinObject*> pins;
    levelRoot.GetComponentsInChildren(pins, false);
    // Run twice: over the marked pins first, then over all of them if none is marked. A marked pin
    // at height 1 therefore beats an unmarked one at height 5, and unmarked pins at 1, 3 and 3
    // give the third.
    auto highest = [&pins](bool markedOnly) {
        Mechanisms::PinObject* best = nullptr;
        for (Mechanisms::PinObject* pin : pins) {
            if (markedOnly && !pin->isStartPin) {
                continue;
            }
            // ">=": of equal heights the last in hierarchy order wins.
            if (best == nullptr || pin->transform().position().y >= best->transform().position().y) {
                best = pin;
            }
        }
        return best;
    };
    Mechanisms::PinObject* marked = highest(true);
    return marked != nullptr ? marked : highest(false);
}

// Can be repeated on the same pin: an existing marker is reused, so its prepared flag and its
// copies are kept.
StartPin& StartPinChooser::Mark(Mechanisms::PinObject& pin)
{
    StartPin* marker = pin.gameObject().GetComponent<StartPin>();
    if (marker == nullptr) {
        marker = &pin.gameObject().AddComponent<StartPin>();
    }
    pin.startPin = eng::Handle<eng::Component>(marker);
    return *marker;
}

}  // namespace Game::Map

namespace Game::Map {

void StartPin::Prepare()
{
    // A second run would lay another set of copies over the first. The flag is set before the pin
    // is looked up, so the PinObject must already be on this object at the first call.
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    const Mechanisms::PinObject* pin = gameObject().GetComponent<Mechanisms::PinObject>();
    if (pin == nullptr) {
        return;
    }
    std::vector<eng::MeshRenderer*> renderers;
    if (const eng::SceneObject* latches = pin->latchesHolder.Get()) {
        latches->GetComponentsInChildren(renderers, false);
    }
    gameObject().GetComponentsInChildren(renderers, false);
    eng::World& world = gameObject().world();
    for (const eng::MeshRenderer* renderer : renderers) {
        const eng::SceneObject& original = renderer->gameObject();
        // Only the look is copied: a copy of the object would copy its
        // colliders and the pin itself.
        eng::Transform* parent = original.transform().parent();
        // The copy becomes a sibling with the same local pose, so it covers the original and moves
        // with their common parent, but not with later moves of the original itself.
        eng::SceneObject& copy = world.CreateObject(original.name() + " (StartPin)", parent);
        copy.transform().SetLocalPosition(original.transform().localPosition());
        copy.transform().SetLocalRotation(original.transform().localRotation());
        copy.transform().SetLocalScale(original.transform().localScale());
        // The mesh goes in without a material, then the whole list is set at once, so a renderer
        // with several materials keeps them in order.
        auto& look = copy.AddComponent<eng::MeshRenderer>(renderer->mesh(), nullptr);
        look.SetSharedMaterials(renderer->sharedMaterials());
        copy.SetLayer(Mechanisms::LayersController::StartPinLayer);
        copies.emplace_back(&copy);
    }
    // The pin's attention animation.
    if (const eng::SceneObject* offset = pin->pinOffset.Get()) {
        if (eng::Animator* animator = offset->GetComponent<eng::Animator>()) {
            animator->SetEnabled(true);
        }
    }
}

// --- CameraStartPin ---------------------------------------------------------

namespace {
// A function-local static is built on first use, so the handle is ready whichever code asks for it
// first.
eng::Handle<CameraStartPin>& CameraStartPinSlot()
{
    static eng::Handle<CameraStartPin> instance;
    return instance;
}
}  // namespace

CameraStartPin::~CameraStartPin() = default;

// No world is at hand here, so the worlds are reached through the existing cameras. With no camera
// at all the answer is null.
CameraStartPin* CameraStartPin::Instance()
{
    if (CameraStartPin* cached = CameraStartPinSlot().Get()) {
        return cached;
    }
    // Off until the overlay opens: look among the switched-off objects too.
    for (eng::Camera* camera : eng::Camera::All()) {
        if (auto* found = camera->gameObject().world().FindObjectOfType<CameraStartPin>(true)) {
            CameraStartPinSlot() = eng::Handle<CameraStartPin>(found);
            return found;
        }
    }
    return nullptr;
}

// The new camera hangs under the main one and so follows its movement; the field of view is not
// inherited and is copied again in Update.
CameraStartPin& CameraStartPin::Create(eng::Camera& mainCamera)
{
    eng::SceneObject& object =
        mainCamera.gameObject().world().CreateObject("StartPinCamera", &mainCamera.transform());
    object.SetActive(false);
    auto& camera = object.AddComponent<eng::Camera>();
    camera.fieldOfView = mainCamera.fieldOfView;
    // One above the main camera, so this picture is drawn after it.
    camera.depth = mainCamera.depth + 1.0f;
    camera.clearFlags = eng::CameraClearFlags::SolidColor;
    // Clears to alpha 0, so the pixels around the pin stay transparent in the texture.
    camera.backgroundColor = eng::Color(0.0f, 0.0f, 0.0f, 0.0f);
    camera.cullingMask = 1u << Mechanisms::LayersController::StartPinLayer;
    auto& marker = object.AddComponent<CameraStartPin>();
    marker.m_mainCamera = eng::Handle<eng::Camera>(&mainCamera);
    CameraStartPinSlot() = eng::Handle<CameraStartPin>(&marker);
    return marker;
}

void CameraStartPin::Awake()
{
    // A main camera already set by Create is kept; the current main camera is just the fallback.
    if (m_mainCamera.Get() == nullptr) {
        m_mainCamera = eng::Handle<eng::Camera>(eng::Camera::main());
    }
    CameraStartPinSlot() = eng::Handle<CameraStartPin>(this);
}

void CameraStartPin::Update()
{
    eng::Camera* camera = Camera();
    const eng::Camera* main = m_mainCamera.Get();
    if (camera != nullptr && main != nullptr) {
        camera->fieldOfView = main->fieldOfView;
    }
}

void CameraStartPin::OnDestroy()
{
    // The texture is shared by the camera, this component and whoever called CreateRenderTexture,
    // so both references held here are dropped.
    if (eng::Camera* camera = Camera()) {
        camera->targetTexture.reset();
    }
    m_texture.reset();
}

void CameraStartPin::Enable()
{
    gameObject().SetActive(true);
}

void CameraStartPin::Disable()
{
    gameObject().SetActive(false);
}

eng::Camera* CameraStartPin::Camera() const
{
    return gameObject().GetComponent<eng::Camera>();
}

// Sizes below 1 are raised to 1, so a request for 0 by -5 gives a 1 by 1 texture. A new call
// replaces the texture the camera draws into; a caller still holding the old pointer no longer
// sees new frames in it.
std::shared_ptr<eng::RenderTexture> CameraStartPin::CreateRenderTexture(int width, int height)
{
    m_texture = eng::RenderTexture::Create(std::max(width, 1), std::max(height, 1), false);
    if (eng::Camera* camera = Camera()) {
        camera->targetTexture = m_texture;
    }
    return m_texture;
}

}  // namespace Game::Map
