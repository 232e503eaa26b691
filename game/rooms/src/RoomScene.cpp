/*
 * Builds a room scene and runs it in front of the greenhouse, with plants dragged between a stash
 * strip and places on the floor. RoomEntry asks RoomSceneLoader for a room, and once the loader's
 * Update sees the scene, it hides the greenhouse and turns the room on through RoomSceneManager.
 * BuildRoomScene creates the objects and hands them to that manager, which plants and the rotator
 * find through Instance. A plant's place is held both in its plantData and in the saved room
 * record, and the stash, glow and highlights are worked out from the plants' copy.
 */
#include "game/rooms/RoomScene.h"

#include "game/rooms/PuzzleCollectionData.h"
#include "game/rooms/PuzzleCollectionLayout.h"
#include "game/rooms/RoomDecor.h"
#include "game/rooms/RoomProps.h"
#include "game/rooms/RoomScreens.h"
#include "game/rooms/RoomsAnalytics.h"
#include "game/rooms/RoomsData.h"

#include "game/analytics/PlantStateEvent.h"
#include "game/analytics/PuzzleCollectionClickedEvent.h"
#include "game/analytics/RoomStateEvent.h"
#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/menus/ScreenBuilder.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/PlantTypes.h"
#include "game/sdk/AdsModule.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/LayerMask.h"
#include "eng/render/Camera.h"
#include "eng/render/Light.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace Game::Rooms {

namespace {

constexpr const char* kChannel = "rooms";
// The greenhouse's own objects, hidden while a room is shown in front of them.
constexpr std::array<const char*, 5> kGreenhouseObjects = {"Greenhouse", "MergeGrid", "Bin", "GreenhouseMenu",
                                                           "MergeMenus"};

// Reads the colour as 0xRRGGBB and divides each channel by 255, with full opacity. 0xFF8000
// becomes 1.0, 0.502 and 0.0.
eng::Color Srgb(std::uint32_t rgb)
{
    return eng::Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                      1.0f);
}

std::shared_ptr<eng::Material> Lit(std::uint32_t rgb)
{
    auto material = eng::Material::Create("Lit", "Room");
    material->SetColor(Srgb(rgb));
    return material;
}

// Position and scale are local to the parent. Cubes, cylinders and spheres get their size from the
// scale, while rounded boxes are made at their real size and are passed a scale of 1.
eng::SceneObject& Shape(eng::World& world, std::string name, eng::Transform& parent,
                        const std::shared_ptr<eng::Mesh>& mesh, std::uint32_t rgb, const glm::vec3& position,
                        const glm::vec3& scale)
{
    eng::SceneObject& object = world.CreateObject(std::move(name), &parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    object.AddComponent<eng::MeshRenderer>(mesh, Lit(rgb));
    return object;
}

// A snapshot of the camera's matrices and pixel rectangle. It does not follow the camera, so
// callers build a new one for each use.
eng::CameraView ViewOf(const eng::Camera& camera)
{
    eng::CameraView view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    const eng::Rect rect = camera.pixelRect();
    view.viewport = {rect.x, rect.y, rect.width, rect.height};
    return view;
}

// Null when there is no data module or it gives no rooms record; callers have to test for it.
Data::RoomsData* RoomsRecord()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<Data::RoomsData>(Data::DataModule::Record::RoomsData) : nullptr;
}

// Moves a value toward a target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta)
{
    // Returning the target itself within the last step lets the value settle instead of stepping
    // back and forth around it. From 0.9 toward 1.0 with a step of 0.2, the result is 1.0.
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

// Critically damped smoothing toward a target (the usual game smooth damp).
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt)
{
    // A smoothing time of zero would divide by zero on the next line.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = target + (change + temp) * exp;
    // No overshoot past the target.
    if (glm::dot(target - current, output - target) > 0.0f) {
        // With the output set to the target, the difference below is zero, so the velocity is
        // cleared as well and the next frame does not carry on past it.
        output = target;
        velocity = (output - target) / std::max(dt, 1e-6f);
    }
    return output;
}

// The looks of a decor item of the room scenes: its id (as the room's
// configuration names it), where it stands, its size, and how one variant is built.
struct DecorLook {
    const char* id;
    glm::vec3 position;
    // Used only for the tap collider; the visible parts take their sizes from the build function.
    glm::vec3 size;
    // One variant is built for each colour, and its position in this list is the variant number
    // passed to build.
    std::vector<std::uint32_t> colours;
    void (*build)(eng::World& world, eng::Transform& parent, std::uint32_t colour, int variant);
};

// Variant 1 has wider arms and variant 2 adds a white cushion; the other parts differ only in
// colour.
void BuildSofa(eng::World& world, eng::Transform& t, std::uint32_t colour, int variant)
{
    const float arm = variant == 1 ? 0.5f : 0.3f;
    Shape(world, "Seat", t, eng::PrimitiveMeshes::RoundedBox({4.2f, 1.1f, 1.4f}, 0.3f), colour,
          {0.0f, 0.55f, 0.0f}, glm::vec3(1.0f));
    Shape(world, "Back", t, eng::PrimitiveMeshes::RoundedBox({4.2f, 1.4f, 0.4f}, 0.2f), colour,
          {0.0f, 1.3f, 0.6f}, glm::vec3(1.0f));
    for (const float x : {-2.1f, 2.1f}) {
        Shape(world, "Arm", t, eng::PrimitiveMeshes::RoundedBox({arm, 1.2f, 1.4f}, 0.12f), colour,
              {x, 0.9f, 0.0f}, glm::vec3(1.0f));
    }
    if (variant == 2) {
        Shape(world, "Cushion", t, eng::PrimitiveMeshes::RoundedBox({0.9f, 0.7f, 0.25f}, 0.1f), 0xFFFFFF,
              {-1.1f, 1.35f, 0.3f}, glm::vec3(1.0f));
    }
}

void BuildLamp(eng::World& world, eng::Transform& t, std::uint32_t colour, int variant)
{
    Shape(world, "Foot", t, eng::PrimitiveMeshes::Cylinder(16), 0x6B5B4B, {0.0f, 0.05f, 0.0f},
          {0.7f, 0.1f, 0.7f});
    Shape(world, "Pole", t, eng::PrimitiveMeshes::Cylinder(8), 0x6B5B4B, {0.0f, 1.5f, 0.0f},
          {0.08f, 1.5f, 0.08f});
    // The variants differ in the width of the shade: 1.1, 0.8 and 1.4 for variants 0, 1 and 2. The
    // foot and pole keep their own fixed colour.
    const float width = variant == 0 ? 1.1f : (variant == 1 ? 0.8f : 1.4f);
    Shape(world, "Shade", t, eng::PrimitiveMeshes::Cylinder(20), colour, {0.0f, 3.1f, 0.0f},
          {width, 0.7f, width});
}

void BuildTable(eng::World& world, eng::Transform& t, std::uint32_t colour, int variant)
{
    const bool round = variant == 1;
    Shape(world, "Top", t, round ? eng::PrimitiveMeshes::Cylinder(24) : eng::PrimitiveMeshes::Cube(), colour,
          {0.0f, 1.1f, 0.0f}, round ? glm::vec3(2.2f, 0.1f, 2.2f) : glm::vec3(2.6f, 0.15f, 1.4f));
    for (const float x : {-0.9f, 0.9f}) {
        for (const float z : {-0.4f, 0.4f}) {
            Shape(world, "Leg", t, eng::PrimitiveMeshes::Cube(), colour,
                  {x * (round ? 0.5f : 1.0f), 0.55f, z}, {0.12f, 1.1f, 0.12f});
        }
    }
}

// The decor items each room scene holds; a room's configuration prices them by these ids.
std::vector<DecorLook> DecorsOf(std::string_view roomId)
{
    // Positions are local to the room's content. An id not listed here gets an empty list, and its
    // room is built without decor items.
    if (roomId == "room1") {
        return {{"sofa", {0.0f, 0.0f, 5.6f}, {4.6f, 2.0f, 1.6f}, {0xE07A5F, 0x5B8BD0, 0x6BBF73}, &BuildSofa},
                {"lamp", {3.9f, 0.0f, 5.7f}, {1.2f, 3.5f, 1.2f}, {0xF6C343, 0xFFFFFF, 0xE6A8D7}, &BuildLamp}};
    }
    if (roomId == "room2") {
        return {
            {"table", {0.0f, 0.0f, 5.2f}, {2.8f, 1.3f, 1.6f}, {0xA0522D, 0xF5F5F5, 0x3C3C3C}, &BuildTable}};
    }
    return {};
}

// The plant places: a row of pads along the back wall and two in front.
constexpr std::array<glm::vec3, 4> kPlaces = {glm::vec3{-3.2f, 0.0f, 0.6f}, glm::vec3{-1.1f, 0.0f, 3.4f},
                                              glm::vec3{1.1f, 0.0f, 3.4f}, glm::vec3{3.2f, 0.0f, 0.6f}};

}  // namespace

// ------------------------------------------------------------------ loader

bool RoomSceneLoader::LoadRoom(const std::string& roomId)
{
    // One load runs at a time. Asking again for the room already on its way succeeds, while a
    // different room is refused until the load has finished.
    if (!m_pending.empty()) {
        return m_pending == roomId;
    }
    // The active id outlives UnloadRoom, so the list of loaded scenes must be checked too. No
    // completion event follows this return, which is why ShowRoomById shows an already loaded room
    // itself.
    if (roomId == m_activeRoom && !m_loaded.empty()) {
        return true;
    }
    // The id must be known to the rooms data and have a scene in the world. Both are checked
    // before the unload below, so a bad id leaves the present room standing.
    if (!Data::RoomsData::IsKnownRoom(roomId) || !gameObject().world().HasScene(roomId)) {
        eng::LogError(kChannel, "No room scene is known as \"" + roomId + "\"; nothing is loaded");
        return false;
    }
    // The old room goes before the new one is requested. If LoadScene then fails, no room is
    // loaded.
    UnloadRoom();
    m_onLoadStart.Send();
    if (!gameObject().world().LoadScene(roomId, eng::LoadSceneMode::Additive)) {
        eng::LogError(kChannel, "The room scene \"" + roomId + "\" could not be loaded");
        return false;
    }
    m_pending = roomId;
    return true;
}

// Unloads each scene this loader has recorded, but leaves m_activeRoom as it is, so the last room
// can still be asked for by name.
void RoomSceneLoader::UnloadRoom()
{
    for (const std::string& name : m_loaded) {
        gameObject().world().UnloadScene(name);
    }
    m_loaded.clear();
}

void RoomSceneLoader::Update()
{
    // The load is finished when the world can find the scene by name, so this polls each frame
    // while a room is pending.
    if (m_pending.empty() || gameObject().world().GetSceneByName(m_pending) == nullptr) {
        return;
    }
    // The pending id is moved out and cleared before the event is sent. A listener that asks for
    // another room would otherwise be refused because this load still looked unfinished.
    const std::string roomId = std::move(m_pending);
    m_pending.clear();
    m_loaded.push_back(roomId);
    m_activeRoom = roomId;
    m_onLoadComplete.Send(roomId);
}

// ------------------------------------------------------------------ places

void RoomPlantPlace::SetHighlighted(bool on)
{
    if (eng::SceneObject* effect = highlightedEffect.Get()) {
        effect->SetActive(on);
    }
}

void RoomPlantPlace::SetGlowActive(bool on)
{
    if (eng::SceneObject* effect = glowEffect.Get()) {
        effect->SetActive(on);
    }
}

bool RoomPlantPlace::IsHighlighted() const
{
    // The state is read from the effect object itself, so there is no flag to keep in step. A
    // place without an effect counts as not highlighted.
    const eng::SceneObject* effect = highlightedEffect.Get();
    return effect != nullptr && effect->activeSelf();
}

bool RoomPlantPlace::IsGlowing() const
{
    const eng::SceneObject* effect = glowEffect.Get();
    return effect != nullptr && effect->activeSelf();
}

void RoomPlantPlace::PlayPlacedEffect()
{
    eng::World& world = gameObject().world();
    // The burst hangs under the place's parent and not under the place, so its growing scale does
    // not touch the pad. It is an object of its own that RoomPlacedEffect removes.
    eng::SceneObject& burst = world.CreateObject("PlantPlacedEffect", transform().parent());
    burst.transform().SetPosition(transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    const auto sphere = eng::PrimitiveMeshes::Sphere(8, 6);
    for (int i = 0; i < 6; ++i) {
        // Six sparks at steps of 60 degrees on a ring of radius 0.6. For i = 1 the angle is 1.047,
        // which puts the spark at x 0.3 and z 0.52.
        const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
        Shape(world, "Spark", burst.transform(), sphere, 0xFFE082,
              {std::cos(a) * 0.6f, 0.2f, std::sin(a) * 0.6f}, glm::vec3(0.16f));
    }
    burst.AddComponent<RoomPlacedEffect>();
}

// Grows the whole burst by 1.5 of its size per second and destroys its own object when kSeconds is
// reached. The room picture's sparks use the same component, so their handle can go empty after
// they have played.
void RoomPlacedEffect::Update()
{
    m_age += eng::Time::deltaTime;
    transform().SetLocalScale(glm::vec3(1.0f + m_age * 1.5f));
    if (m_age >= kSeconds) {
        gameObject().world().Destroy(&gameObject());
    }
}

bool RoomPlantPlace::HitBy(const glm::vec3& origin, const glm::vec3& direction) const
{
    const glm::vec3 centre = transform().position();
    // A ray level with the floor never meets the place's plane, and dividing by its y would give a
    // huge or infinite distance. A zero direction, as left by a missing camera, is turned away
    // here too.
    if (std::abs(direction.y) < 1e-6f) {
        return false;
    }
    // Finds where the ray crosses the horizontal plane at the place's height. From a height of 7.5
    // with a direction of -0.5 in y, a place at height 0 gives t = 15; the hit then counts if it
    // lies within kRadius of the centre.
    const float t = (centre.y - origin.y) / direction.y;
    if (t < 0.0f || t > 100.0f) {
        return false;
    }
    const glm::vec3 at = origin + direction * t;
    const float dx = at.x - centre.x;
    const float dz = at.z - centre.z;
    return dx * dx + dz * dz <= kRadius * kRadius;
}

// ------------------------------------------------------------------ plants

void RoomPlant::LockPlant(const std::shared_ptr<eng::Material>& lockedMaterial)
{
    isLocked = true;
    // The materials are replaced for good. An unlocked plant does not get its old look back;
    // SpawnPlant destroys the locked one and makes a new plant.
    for (eng::MeshRenderer* renderer : gameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
        renderer->SetSharedMaterial(lockedMaterial);
    }
    // Its collider stays on: a tap on it shows the locked-plant tooltip, and
    // dragging refuses a locked plant.
}

// Turns a screen point into a world point at the plant's current drag depth. OnBeginDrag and
// Update both use it, so the offset measured at the start of a drag still fits while it goes on.
glm::vec3 RoomPlant::ScreenToWorld(const glm::vec2& screen) const
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    if (manager != nullptr) {
        manager->ScreenRay(screen, origin, direction);
    }
    const eng::Camera* camera = manager != nullptr ? manager->RoomCamera.Get() : nullptr;
    const glm::vec3 forward = camera != nullptr ? camera->transform().forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 eye = camera != nullptr ? camera->transform().position() : glm::vec3(0.0f);
    // The plane facing along the camera's axis at the drag distance in front of it.
    const float along = glm::dot(direction, forward);
    if (std::abs(along) < 1e-6f) {
        return origin;
    }
    // Solves for the point whose depth along the camera's axis equals the drag distance. With the
    // ray starting at the eye, a distance of 10 and an along of 0.8, t is 12.5: slanted rays
    // travel further to reach the same plane.
    const float t = (m_distanceFromCamera - glm::dot(origin - eye, forward)) / along;
    return origin + direction * t;
}

// Where the plant rests when it is not dragged: its place, or its stash slot when the index is -1,
// out of range or names a place that is gone. Without a manager it stays where it is.
glm::vec3 RoomPlant::TargetPosition() const
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    if (manager == nullptr) {
        return transform().position();
    }
    if (plantData.PlaceIndex >= 0 && plantData.PlaceIndex < static_cast<int>(manager->PlantPlaces.size())) {
        if (const RoomPlantPlace* place =
                manager->PlantPlaces[static_cast<std::size_t>(plantData.PlaceIndex)].Get()) {
            return place->transform().position();
        }
    }
    return manager->StashPosition(stashSlot);
}

// Eases scale and position every frame toward what the plant's state asks for. Other code
// therefore only changes the place index, the stash slot or the drag flag, and the plant travels
// there by itself.
void RoomPlant::Update()
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    if (manager == nullptr) {
        return;
    }
    const float dt = eng::Time::deltaTime;
    const bool placed =
        plantData.PlaceIndex >= 0 && plantData.PlaceIndex < static_cast<int>(manager->PlantPlaces.size());
    // Dragging comes before a place and a place before the stash. A placed plant still keeps its
    // index while it is dragged, so testing the place first would give it the wrong size.
    float target = manager->StashScale;
    if (m_dragging) {
        target = manager->DragScale;
    } else if (placed) {
        const RoomPlantPlace* place =
            manager->PlantPlaces[static_cast<std::size_t>(plantData.PlaceIndex)].Get();
        target = manager->SpotScale * (place != nullptr ? place->scaleFactor : 1.0f);
    }
    // Two units of scale per second, so going from 0.5 to 1.0 takes a quarter of a second.
    const float scale = MoveTowards(transform().localScale().x, target, 2.0f * dt);
    transform().SetLocalScale(glm::vec3(scale));
    if (m_dragging) {
        // The depth slides to the common drag plane instead of jumping, so a plant picked up far
        // back in the room comes forward smoothly while it stays under the finger.
        m_distanceFromCamera =
            MoveTowards(m_distanceFromCamera, manager->DraggingPlaneDistanceFromCamera, 60.0f * dt);
        transform().SetPosition(ScreenToWorld(m_touch) + m_dragOffset);
    } else {
        transform().SetPosition(SmoothDamp(transform().position(), TargetPosition(), m_velocity, 0.1f, dt));
    }
}

void RoomPlant::OnBeginDrag(const eng::PointerEventData& data)
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    const eng::Camera* camera = manager != nullptr ? manager->RoomCamera.Get() : nullptr;
    // The camera is null whenever the manager is, so the call to IsShown is reached only with a
    // live manager.
    if (isLocked || camera == nullptr || !manager->IsShown()) {
        return;
    }
    m_dragging = true;
    m_touch = data.position;
    // The depth has to be set before the offset below, because ScreenToWorld places its point at
    // this distance. The offset keeps the plant from jumping to the finger when it was touched off
    // centre.
    m_distanceFromCamera =
        glm::dot(transform().position() - camera->transform().position(), camera->transform().forward());
    m_dragOffset = transform().position() - ScreenToWorld(data.position);
    if (plantData.PlaceIndex >= 0) {
        manager->HighlightPlacesForDraggingPlant(*this);
    } else {
        manager->HighlightEmptyPlaces();
    }
    manager->OnRoomPlantBeginDrag().Send(*this);
}

// Only records the finger; Update moves the plant, so it also keeps following the depth change
// while the finger rests.
void RoomPlant::OnDrag(const eng::PointerEventData& data)
{
    if (m_dragging) {
        m_touch = data.position;
    }
}

void RoomPlant::OnEndDrag(const eng::PointerEventData& data)
{
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    // Smoothing toward the rest position starts from standstill, without speed left over from
    // before the drag.
    m_velocity = glm::vec3(0.0f);
    RoomSceneManager* manager = RoomSceneManager::Instance();
    if (manager == nullptr) {
        return;
    }
    glm::vec3 origin{0.0f};
    // ScreenRay leaves these untouched when there is no camera, and HitBy refuses a zero
    // direction, so the plant then simply goes back.
    glm::vec3 direction{0.0f};
    manager->ScreenRay(data.position, origin, direction);
    for (const auto& handle : manager->PlantPlaces) {
        RoomPlantPlace* place = handle.Get();
        // The plant's own place is skipped, so dropping it there changes nothing. When no other
        // place is hit, the index stays as it was and Update eases the plant back to where it came
        // from.
        if (place == nullptr || place->Index == plantData.PlaceIndex) {
            continue;
        }
        if (place->HitBy(origin, direction)) {
            TryAttachToPlaceOrSwap(*place);
            break;
        }
    }
    // The drop may have filled the last free place or used the last waiting plant, so the
    // highlights are worked out again after the attach.
    if (manager->HasPlaceablePlant()) {
        manager->HighlightEmptyPlaces();
    } else {
        manager->StopHighlightingPlaces();
    }
    manager->OnRoomPlantEndDrag().Send(*this);
}

void RoomPlant::OnPointerClick(const eng::PointerEventData& data)
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    // Letting go after a drag can also arrive as a click, and it must not open the fact popup or
    // the tooltip. An unlocked plant in the stash does nothing on a tap.
    if (data.dragging || m_dragging || manager == nullptr) {
        return;
    }
    if (isLocked) {
        eng::SceneObject* hud = manager->Hud.Get();
        if (auto* stash = hud != nullptr ? hud->GetComponentInChildren<RoomStashLayout>(true) : nullptr) {
            stash->ShowLockedTooltip(transform().position());
        }
    } else if (plantData.PlaceIndex >= 0) {
        manager->ShowPlantFact(plantData);
    }
}

// Places a stash plant on a free place, or moves a placed plant and swaps it with the one standing
// there. A stash plant dropped on a taken place is refused, since the other plant would have no
// place to go to.
void RoomPlant::TryAttachToPlaceOrSwap(RoomPlantPlace& destination)
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    Data::RoomData* room = manager != nullptr ? manager->CurrentRoomData() : nullptr;
    if (room == nullptr || isLocked) {
        return;
    }
    const auto report = [manager](const char* name, const Data::RoomPlantData& plant) {
        Report(PlatformAnalytics(),
               Analytics::PlantStateEvent(name, manager->RoomId, Merge::PlantTypeName(plant.PlantType),
                                          plant.PlantStage, ""));
    };
    RoomPlant* other = manager->GetPlantInPlace(destination.Index);
    // Taken now, because AttachToSpot overwrites the index and the stash branch below could no
    // longer tell where the plant came from.
    const bool fromStash = plantData.PlaceIndex < 0;
    if (other != nullptr && fromStash) {
        return;
    }
    if (other != nullptr) {
        // The index is not negative here, as a stash plant on a taken place has already returned.
        RoomPlantPlace* mine = manager->PlantPlaces[static_cast<std::size_t>(plantData.PlaceIndex)].Get();
        if (mine != nullptr) {
            // The other plant moves first, while this plant's index still names the place it
            // leaves. With this plant in 0 and the other in 2, the other goes to 0 and then this
            // one to 2.
            other->AttachToSpot(*mine);
            report("flower_swapped", other->plantData);
        }
    }
    AttachToSpot(destination);
    if (fromStash) {
        // The plant no longer belongs to the strip, and RefreshStash numbers those left again so
        // they close the gap.
        stashSlot = -1;
        manager->RefreshStash();
        manager->ShowPlantFact(plantData);
        report("flower_placed", plantData);
    } else {
        report("flower_swapped", plantData);
    }
}

// Records the plant in the place, in memory and in the saved room, and announces it. It does not
// check whether the place is free; TryAttachToPlaceOrSwap decides that beforehand.
void RoomPlant::AttachToSpot(RoomPlantPlace& destination)
{
    RoomSceneManager* manager = RoomSceneManager::Instance();
    Data::RoomData* room = manager != nullptr ? manager->CurrentRoomData() : nullptr;
    if (room == nullptr) {
        return;
    }
    // A negative index means the plant comes from the stash, and only then does the burst play.
    // The test must come before the index is overwritten.
    if (plantData.PlaceIndex < 0) {
        destination.PlayPlacedEffect();
    }
    plantData.PlaceIndex = destination.Index;
    // The listener set up in Awake works out the glow again from the plants' indices, so the index
    // has to be set before this. In the middle of a swap two plants name the same place for a
    // moment, and the second attach puts the glow right.
    manager->OnRoomPlantPlaced().Send(*this);
    room->SetPlaceIndex(static_cast<std::size_t>(plantIndex), destination.Index);
    const std::string key = "PrRoomSet" + room->RoomId();
    // The stored key lets the event go out once per room, even if plants are moved again after the
    // room is full.
    if (room->IsAllPlantsPlaced() && eng::SettingsStore::Main().GetInt(key, 0) <= 0) {
        eng::SettingsStore::Main().SetInt(key, 1);
        Report(PlatformAnalytics(), Analytics::RoomStateEvent("room_filled_and_set", room->RoomId()));
    }
}

// ------------------------------------------------------------------ scene manager

namespace {

// The registered manager; set while one lives.
eng::Handle<RoomSceneManager>& Registered()
{
    // A function-local static is created on first use, so it does not depend on the order in which
    // other files' statics are set up.
    static eng::Handle<RoomSceneManager> instance;
    return instance;
}

}  // namespace

// Null before a manager has registered and after it is gone. Plants, the rotator and RoomEntry
// look it up when they need it, so each of them must handle null.
RoomSceneManager* RoomSceneManager::Instance()
{
    return Registered().Get();
}

void RoomSceneManager::Awake()
{
    // The first live manager stays registered. A second one returns here without hiding its room
    // or subscribing to the placed event.
    if (Registered().Get() != nullptr) {
        return;
    }
    Registered() = this;
    if (eng::SceneObject* room = Room.Get()) {
        room->SetActive(false);
    }
    m_placedSubscription = m_onPlaced.Subscribe([this](RoomPlant&) { UpdatePlaceGlow(); });
}

void RoomSceneManager::OnDestroy()
{
    // Clears the entry only if it is this manager's, so a manager that never registered does not
    // remove the one in use.
    if (Registered().Get() == this) {
        Registered().Reset();
    }
    m_onPlaced.Unsubscribe(m_placedSubscription);
}

Data::RoomData* RoomSceneManager::CurrentRoomData() const
{
    Data::RoomsData* rooms = RoomsRecord();
    return rooms != nullptr ? rooms->GetRoomData(RoomId) : nullptr;
}

void RoomSceneManager::Start()
{
    for (std::size_t i = 0; i < PlantPlaces.size(); ++i) {
        if (RoomPlantPlace* place = PlantPlaces[i].Get()) {
            // The index is the position in PlantPlaces, and saved plants refer to places by this
            // number.
            place->Index = static_cast<int>(i);
        }
    }
    // Must exist before SpawnNewPlants, which hands it to the locked plants it creates.
    m_lockedMaterial = Lit(0x9EA3A8);
    if (const Data::RoomData* room = CurrentRoomData()) {
        for (const auto& handle : Decors) {
            if (RoomDecorItem* decor = handle.Get()) {
                decor->SetVariant(room->GetDecorVariant(decor->decorId));
            }
        }
    }
    ShowDecorButtons(true);
    // SpawnNewPlants does nothing until this is set, so a room toggled on before Start spawns no
    // plants ahead of the place indices and the locked material.
    m_started = true;
    SpawnNewPlants();
    UpdatePlaceGlow();
}

void RoomSceneManager::Update()
{
    // The pointer reaches the room's plants through the room camera while the room is shown.
    if (const eng::Camera* camera = RoomCamera.Get(); camera != nullptr && IsShown()) {
        eng::PointerSystem::Main().SetCamera(ViewOf(*camera));
    }
}

bool RoomSceneManager::IsShown() const
{
    const eng::SceneObject* room = Room.Get();
    return room != nullptr && room->activeSelf();
}

void RoomSceneManager::ToggleRoomScene(bool activate)
{
    eng::SceneObject* room = Room.Get();
    // A call that asks for the present state does nothing, so repeated requests do not spawn
    // plants or refresh the stash again.
    if (room == nullptr || room->activeSelf() == activate) {
        return;
    }
    room->SetActive(activate);
    if (eng::SceneObject* hud = Hud.Get()) {
        hud->SetActive(activate);
    }
    if (activate) {
        // Plants may have joined the room's record while it was hidden, so the list is compared
        // again on each showing. Before Start this call returns early, and the refresh below still
        // sets up the strip.
        SpawnNewPlants();
        RefreshStash();
    }
}

// A plant is known by its type and stage together, so one object stands for each such pair. A
// destroyed plant no longer counts as spawned.
bool RoomSceneManager::HasPlantSpawned(const Data::RoomPlantData& plant) const
{
    return std::any_of(m_plants.begin(), m_plants.end(), [&plant](const eng::Handle<RoomPlant>& handle) {
        const RoomPlant* spawned = handle.Get();
        return spawned != nullptr && spawned->plantData.PlantType == plant.PlantType &&
               spawned->plantData.PlantStage == plant.PlantStage;
    });
}

void RoomSceneManager::SpawnNewPlants()
{
    const Data::RoomData* room = CurrentRoomData();
    if (room == nullptr || !m_started) {
        return;
    }
    // The position in this list becomes the plant's plantIndex, the number later passed to
    // SetPlaceIndex to save its place.
    const std::vector<Data::RoomPlantData> plants = room->GetPlantsInRoom();
    for (std::size_t i = 0; i < plants.size(); ++i) {
        if (!HasPlantSpawned(plants[i])) {
            SpawnPlant(plants[i], static_cast<int>(i));
        }
    }
    // Runs after the real plants so that only spots still unfilled get a locked plant. The refresh
    // then gives all of them their final slots.
    SpawnLockedPlants();
    RefreshStash();
    UpdatePlaceGlow();
}

// Builds a real or a locked plant at stash size. The caller must still add it to the right list
// and set its position.
RoomPlant& RoomSceneManager::MakePlant(const Data::RoomPlantData& plant, bool locked)
{
    eng::World& world = gameObject().world();
    eng::Transform* parent = Room.Get() != nullptr ? &Room.Get()->transform() : nullptr;
    eng::SceneObject& object =
        world.CreateObject(std::string(locked ? "LockedPlant " : "RoomPlant ") +
                               Merge::PlantTypeName(plant.PlantType) + " " + std::to_string(plant.PlantStage),
                           parent);
    auto& collider = object.AddComponent<eng::BoxCollider3D>();
    collider.SetSize({1.0f, 1.3f, 1.0f});
    collider.SetCenter({0.0f, 0.5f, 0.0f});
    Merge::GreenhouseGrid::BuildPlantLook(world, object.transform(), plant.PlantType, plant.PlantStage);
    auto& component = object.AddComponent<RoomPlant>();
    component.plantData = plant;
    object.transform().SetLocalScale(glm::vec3(StashScale));
    if (locked) {
        // Comes after BuildPlantLook, because LockPlant repaints just the renderers that exist
        // when it is called.
        component.LockPlant(m_lockedMaterial);
    }
    return component;
}

void RoomSceneManager::SpawnPlant(const Data::RoomPlantData& plant, int plantIndex)
{
    // A locked plant of the same spot makes way for the real one.
    for (auto it = m_locked.begin(); it != m_locked.end(); ++it) {
        RoomPlant* locked = it->Get();
        if (locked != nullptr && locked->plantData.PlantType == plant.PlantType &&
            locked->plantData.PlantStage == plant.PlantStage) {
            gameObject().world().Destroy(&locked->gameObject());
            // Erasing invalidates the iterator, so the loop has to stop right here.
            m_locked.erase(it);
            break;
        }
    }
    RoomPlant& spawned = MakePlant(plant, false);
    spawned.plantIndex = plantIndex;
    // A saved place that is no place of this room puts the plant back into the stash.
    if (spawned.plantData.PlaceIndex >= static_cast<int>(PlantPlaces.size()) ||
        spawned.plantData.PlaceIndex < -1 ||
        (spawned.plantData.PlaceIndex >= 0 && GetPlantInPlace(spawned.plantData.PlaceIndex) != nullptr)) {
        spawned.plantData.PlaceIndex = -1;
        if (Data::RoomData* room = CurrentRoomData()) {
            // The reset is written to the saved room too, or the same bad place would be read
            // again on the next load.
            room->SetPlaceIndex(static_cast<std::size_t>(plantIndex), -1);
        }
    }
    // Added only after the check above; otherwise GetPlantInPlace would find this very plant in
    // its saved place and send it to the stash.
    m_plants.emplace_back(&spawned);
    // The plant starts at its destination instead of gliding in from the origin. The stash slot is
    // provisional, the last one in the strip, until RefreshStash numbers them all.
    spawned.transform().SetPosition(
        spawned.plantData.PlaceIndex >= 0
            ? PlantPlaces[static_cast<std::size_t>(spawned.plantData.PlaceIndex)]->transform().position()
            : StashPosition(static_cast<int>(StashPlants().size()) - 1));
    if (spawned.plantData.PlaceIndex >= 0) {
        spawned.transform().SetLocalScale(glm::vec3(SpotScale));
    }
}

// Fills the stash with a greyed plant for each configured spot that has neither a real plant nor a
// locked one yet. It can run again at any time without making duplicates.
void RoomSceneManager::SpawnLockedPlants()
{
    const Data::RoomData* room = CurrentRoomData();
    if (room == nullptr) {
        return;
    }
    for (const Config::RoomPlantSpotConfig& spot : room->GetSpotsConfig()) {
        const bool filled =
            std::any_of(room->plantsInRoom.begin(), room->plantsInRoom.end(), [&spot](const auto& p) {
                return p.PlantType == spot.plantType && p.PlantStage == spot.plantStage;
            });
        const bool shown =
            std::any_of(m_locked.begin(), m_locked.end(), [&spot](const eng::Handle<RoomPlant>& h) {
                const RoomPlant* p = h.Get();
                return p != nullptr && p->plantData.PlantType == spot.plantType &&
                       p->plantData.PlantStage == spot.plantStage;
            });
        if (filled || shown) {
            continue;
        }
        RoomPlant& locked =
            MakePlant(Data::RoomPlantData(spot.plantType, spot.plantStage, spot.addedUiPlantStage), true);
        m_locked.emplace_back(&locked);
        locked.transform().SetPosition(StashPosition(static_cast<int>(StashPlants().size()) - 1));
    }
}

// Leaves out handles whose plant has been destroyed, so callers may use the pointers without a
// null check. The pointers are meant for immediate use; the list is built anew on each call.
std::vector<RoomPlant*> RoomSceneManager::SpawnedPlants() const
{
    std::vector<RoomPlant*> list;
    for (const auto& handle : m_plants) {
        if (RoomPlant* plant = handle.Get()) {
            list.push_back(plant);
        }
    }
    return list;
}

std::vector<RoomPlant*> RoomSceneManager::LockedPlants() const
{
    std::vector<RoomPlant*> list;
    for (const auto& handle : m_locked) {
        if (RoomPlant* plant = handle.Get()) {
            list.push_back(plant);
        }
    }
    return list;
}

// The order here is the order of the strip: plants that can be placed come first, then the locked
// ones. RefreshStash takes the slot numbers from it.
std::vector<RoomPlant*> RoomSceneManager::StashPlants() const
{
    std::vector<RoomPlant*> list;
    for (RoomPlant* plant : SpawnedPlants()) {
        if (plant->plantData.PlaceIndex < 0) {
            list.push_back(plant);
        }
    }
    for (RoomPlant* plant : LockedPlants()) {
        list.push_back(plant);
    }
    return list;
}

// Needs a free place as well as an unplaced real plant. With all places taken, a waiting plant
// alone does not light anything up.
bool RoomSceneManager::HasPlaceablePlant() const
{
    const std::vector<RoomPlant*> plants = SpawnedPlants();
    return GetAnyNotTakenPlace() != nullptr &&
           std::any_of(plants.begin(), plants.end(),
                       [](const RoomPlant* p) { return p->plantData.PlaceIndex < 0; });
}

// Brings everything that depends on the stash up to date: slots, strip, decor pins, visibility and
// place highlights. It is to be called whenever a plant enters or leaves the stash.
void RoomSceneManager::RefreshStash()
{
    int slot = 0;
    for (RoomPlant* plant : StashPlants()) {
        plant->stashSlot = slot++;
    }
    // StashPosition centres the strip by this count, so a change moves the remaining plants as
    // well on their next Update.
    m_stashCount = slot;
    eng::SceneObject* hud = Hud.Get();
    const RoomDecorPopup* popup =
        hud != nullptr ? hud->GetComponentInChildren<RoomDecorPopup>(true) : nullptr;
    const bool decorOpen = popup != nullptr && popup->IsOpen();
    if (hud != nullptr) {
        if (auto* stash = hud->GetComponentInChildren<RoomStashLayout>(true)) {
            stash->StashCheck(slot);
        }
    }
    // The decor pins show only while no plant waits to be placed.
    const std::vector<RoomPlant*> plants = SpawnedPlants();
    const bool waiting = std::any_of(plants.begin(), plants.end(),
                                     [](const RoomPlant* p) { return p->plantData.PlaceIndex < 0; });
    ShowDecorButtons(!waiting && !decorOpen);
    // The stash plants are objects of the room and not part of the HUD, so they must be hidden
    // separately while the decor popup is open.
    SetStashPlantsVisible(!decorOpen);
    if (HasPlaceablePlant()) {
        HighlightEmptyPlaces();
    } else {
        StopHighlightingPlaces();
    }
}

glm::vec3 RoomSceneManager::StashPosition(int slot) const
{
    const eng::Camera* camera = RoomCamera.Get();
    if (camera == nullptr) {
        return glm::vec3(0.0f);
    }
    // Up to five plants across the strip, centred; more run on to the right.
    const int count = std::max(1, m_stashCount);
    const float step = 0.18f;
    // Three plants start at 0.5 - 0.18 = 0.32 and stand at 0.32, 0.5 and 0.68. From five on the
    // first stays at 0.14, so a seventh lands at 1.22, past the right edge.
    const float first = 0.5f - step * static_cast<float>(std::min(count, 5) - 1) * 0.5f;
    // A plant without a slot yet has -1 and is treated as the first.
    const float x = first + step * static_cast<float>(std::max(slot, 0));
    return camera->ViewportToWorldPoint({x, 0.075f, 7.0f});
}

// Without a camera both outputs are left as they were, so callers set them beforehand to values
// they can live with.
void RoomSceneManager::ScreenRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const
{
    if (const eng::Camera* camera = RoomCamera.Get()) {
        const eng::Ray3D ray = ViewOf(*camera).ScreenPointToRay(screen);
        origin = ray.origin;
        direction = ray.direction;
    }
}

RoomPlant* RoomSceneManager::GetPlantInPlace(int placeIndex) const
{
    // A negative index means the stash; without this check the loop would return some unplaced
    // plant as the occupant.
    if (placeIndex < 0) {
        return nullptr;
    }
    // Places do not store who stands on them. Occupancy is searched from the plants' indices, so
    // moving a plant needs no second record to be updated.
    for (const auto& handle : m_plants) {
        RoomPlant* plant = handle.Get();
        if (plant != nullptr && plant->plantData.PlaceIndex == placeIndex) {
            return plant;
        }
    }
    return nullptr;
}

void RoomSceneManager::ShowDecorButtons(bool show)
{
    for (const auto& handle : Decors) {
        if (RoomDecorItem* decor = handle.Get()) {
            decor->ShowDecorButton(show);
        }
    }
}

bool RoomSceneManager::CanTapOnDecor(const RoomDecorItem& decor) const
{
    // While the first room holds at most its first plant, only the decor the
    // tutorial points at takes taps.
    const Data::RoomData* room = CurrentRoomData();
    // Without a room record the restriction does not apply, and taps are allowed.
    if (RoomId == "room1" && room != nullptr && room->GetPlantsInRoom().size() <= 1) {
        return decor.IsTutorialShown();
    }
    return true;
}

// The camera and the shade are switched together: the shade darkens the room while the second
// camera draws the chosen decor above it.
void RoomSceneManager::SetHighlightCameraActive(bool active)
{
    if (eng::Camera* camera = HighlightCamera.Get()) {
        camera->gameObject().SetActive(active);
    }
    if (eng::SceneObject* shade = HighlightShade.Get()) {
        shade->SetActive(active);
    }
}

bool RoomSceneManager::IsHighlighting() const
{
    const eng::Camera* camera = HighlightCamera.Get();
    return camera != nullptr && camera->gameObject().activeSelf();
}

// Turns off the extra camera and the shade and takes the highlight off each decor item, so the
// caller need not know which one was chosen.
void RoomSceneManager::StopHighlight()
{
    SetHighlightCameraActive(false);
    for (const auto& handle : Decors) {
        if (RoomDecorItem* decor = handle.Get()) {
            decor->Highlight(false);
        }
    }
}

void RoomSceneManager::SetStashPlantsVisible(bool visible)
{
    for (RoomPlant* plant : StashPlants()) {
        plant->gameObject().SetActive(visible);
    }
}

// Works out the glow of each place from scratch, so placing, moving and swapping need no separate
// handling for the place that was left.
void RoomSceneManager::UpdatePlaceGlow()
{
    for (const auto& handle : PlantPlaces) {
        if (RoomPlantPlace* place = handle.Get()) {
            place->SetGlowActive(GetPlantInPlace(place->Index) != nullptr);
        }
    }
}

void RoomSceneManager::HighlightPlacesForDraggingPlant(const RoomPlant& plant)
{
    for (const auto& handle : PlantPlaces) {
        if (RoomPlantPlace* place = handle.Get()) {
            // A dragged plant keeps its index until it is dropped, so its own place counts as
            // taken during the drag.
            place->SetHighlighted(GetPlantInPlace(place->Index) == nullptr &&
                                  place->Index != plant.plantData.PlaceIndex);
        }
    }
}

void RoomSceneManager::HighlightEmptyPlaces()
{
    for (const auto& handle : PlantPlaces) {
        if (RoomPlantPlace* place = handle.Get()) {
            place->SetHighlighted(GetPlantInPlace(place->Index) == nullptr);
        }
    }
}

void RoomSceneManager::StopHighlightingPlaces()
{
    for (const auto& handle : PlantPlaces) {
        if (RoomPlantPlace* place = handle.Get()) {
            place->SetHighlighted(false);
        }
    }
}

void RoomSceneManager::HighlightSpecificPlace(const RoomPlantPlace& target)
{
    for (const auto& handle : PlantPlaces) {
        if (RoomPlantPlace* place = handle.Get()) {
            // Compares the objects themselves, so the target is lit even when a plant stands on
            // it, and the others go dark.
            place->SetHighlighted(place == &target);
        }
    }
}

// Gives the first free place in list order, or null when they are all taken.
RoomPlantPlace* RoomSceneManager::GetAnyNotTakenPlace() const
{
    for (const auto& handle : PlantPlaces) {
        RoomPlantPlace* place = handle.Get();
        if (place != nullptr && GetPlantInPlace(place->Index) == nullptr) {
            return place;
        }
    }
    return nullptr;
}

// Also true when the room has no places.
bool RoomSceneManager::IsAllPlacesEmpty() const
{
    return std::none_of(PlantPlaces.begin(), PlantPlaces.end(), [this](const eng::Handle<RoomPlantPlace>& h) {
        const RoomPlantPlace* place = h.Get();
        return place != nullptr && GetPlantInPlace(place->Index) != nullptr;
    });
}

void RoomSceneManager::ShowPlantFact(const Data::RoomPlantData& plant)
{
    const Data::RoomData* room = CurrentRoomData();
    eng::SceneObject* hud = Hud.Get();
    // The popup is searched in the HUD on each call; without a room record, a HUD or a popup the
    // tap has no effect.
    auto* popup = hud != nullptr ? hud->GetComponentInChildren<PlantFactPopup>(true) : nullptr;
    if (room != nullptr && popup != nullptr) {
        popup->Show(*room, plant);
    }
}

// ------------------------------------------------------------------ module

void RoomModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    if (MainMenu::ScreenFadeLayout* fade = MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeOut(-1.0f);
    }
    Game::Ads::AdsModule::HideBanner();
}

// ------------------------------------------------------------------ entry from the greenhouse

RoomEntry& RoomEntry::AddTo(eng::World& world)
{
    eng::SceneObject& root = world.CreateObject(std::string(kObjectName));
    auto& entry = root.AddComponent<RoomEntry>();
    entry.loader = &root.AddComponent<RoomSceneLoader>();

    eng::SceneObject& menu = eng::CreateUiObject(world, "RoomEntryMenu");
    // The entry menu sorts at 12, the room's HUD at 14 and the puzzle book at 25, so the HUD lies
    // over these buttons and the book over both.
    menu.AddComponent<eng::Canvas>().sortingOrder = 12;
    menu.AddComponent<MainMenu::PortraitColumn>();
    eng::SceneObject& screen = MainMenu::ScreenBuilder::Screen(menu, "RoomEntryLayout", false);
    screen.SetActive(true);
    // In the greenhouse's top bar, between its coins and its next plant, clear of the board.
    eng::SceneObject& strip = MainMenu::ScreenBuilder::EdgeStrip(screen, "RoomEntryBar", true, 150.0f);
    MainMenu::ScreenBuilder::Spacer(strip);
    eng::Button& puzzle = MainMenu::ScreenBuilder::IconButton(strip, "PuzzleButton", "\xE2\x9C\xBF",
                                                              MainMenu::ButtonStyle::Second, 120.0f);
    auto& widget = puzzle.gameObject().AddComponent<PuzzleWidget>();
    eng::Image& badge = MainMenu::ScreenBuilder::Block(puzzle.gameObject(), "Notification", {36.0f, 36.0f},
                                                       eng::Color(0.91f, 0.28f, 0.23f, 1.0f));
    // The badge must not catch taps, or its corner of the button would stop working.
    badge.raycastTarget = false;
    widget.notification = &badge.gameObject();
    eng::Button& button = MainMenu::ScreenBuilder::IconButton(strip, "RoomButton", "\xE2\x8C\x82",
                                                              MainMenu::ButtonStyle::Main, 120.0f);
    entry.button = &button.gameObject();
    MainMenu::ScreenBuilder::Spacer(strip);

    // The puzzle book over the greenhouse's screens.
    eng::SceneObject& book = eng::CreateUiObject(world, "GreenhouseBook");
    book.AddComponent<eng::Canvas>().sortingOrder = 25;
    book.AddComponent<MainMenu::PortraitColumn>();
    PuzzleCollectionLayout::Create(book);
    entry.bookContainer = &book;
    return entry;
}

RoomEntry* RoomEntry::Find()
{
    return eng::World::Main().FindObjectOfType<RoomEntry>();
}

void RoomEntry::Start()
{
    if (RoomSceneLoader* l = loader.Get()) {
        // The callbacks look the entry up through a handle, so a load that finishes after the
        // entry is gone is ignored.
        eng::Handle<RoomEntry> self = this;
        m_loadedSubscription = l->OnLoadComplete().Subscribe([self](const std::string& roomId) {
            if (RoomEntry* e = self.Get()) {
                e->OnLoaded(roomId);
            }
        });
    }
    if (eng::SceneObject* b = button.Get()) {
        if (auto* click = b->GetComponent<eng::Button>()) {
            eng::Handle<RoomEntry> self = this;
            m_click = click->onClick().Subscribe([self] {
                if (RoomEntry* e = self.Get()) {
                    e->ShowRoom(true);
                }
            });
        }
    }
    // The room button shows only when there is a room to go to.
    const Data::RoomsData* rooms = RoomsRecord();
    if (eng::SceneObject* b = button.Get()) {
        b->SetActive(rooms != nullptr && !rooms->CurrentRoomId().empty());
    }
}

void RoomEntry::Update()
{
    // The greenhouse registers its screens when its module starts; the book joins them then.
    if (m_bookRegistered) {
        return;
    }
    Merge::MergeModule* module = Merge::MergeModule::Instance();
    eng::SceneObject* book = bookContainer.Get();
    if (module == nullptr || book == nullptr) {
        return;
    }
    // Set before the layout is created, so the registration happens once and later frames return
    // at the top.
    m_bookRegistered = true;
    module->Layouts().CreateLayout<PuzzleCollectionLayout>(book->transform(),
                                                           PuzzleCollectionLayout::kLayoutName);
}

void PuzzleWidget::Start()
{
    if (auto* button = gameObject().GetComponent<eng::Button>()) {
        eng::Handle<PuzzleWidget> self = this;
        m_click = button->onClick().Subscribe([self] {
            if (PuzzleWidget* widget = self.Get()) {
                widget->OpenPuzzleCollection();
            }
        });
    }
    // Comes after the subscription, as StateCheck may switch this very object off.
    StateCheck();
}

void PuzzleWidget::OnDestroy()
{
    // A zero id means Start never subscribed, so there is nothing to take back.
    if (auto* button = gameObject().GetComponent<eng::Button>(); button != nullptr && m_click != 0) {
        button->onClick().Unsubscribe(m_click);
    }
}

// Shows the button only when the record exists and the collection is enabled. The badge follows
// NewFinishedPuzzle, where a negative value means there is nothing new.
void PuzzleWidget::StateCheck()
{
    Data::DataModule* data = Core::Modules::DataModule();
    const auto* record =
        data != nullptr
            ? data->GetAs<Data::PuzzleCollectionData>(Data::DataModule::Record::PuzzleCollectionData)
            : nullptr;
    gameObject().SetActive(record != nullptr && record->IsPuzzleCollectionEnabled());
    if (eng::SceneObject* badge = notification.Get()) {
        badge->SetActive(record != nullptr && record->NewFinishedPuzzle() >= 0);
    }
}

void PuzzleWidget::OpenPuzzleCollection()
{
    if (eng::SceneObject* badge = notification.Get()) {
        // The badge is hidden at once on opening and does not wait for the next StateCheck.
        badge->SetActive(false);
    }
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(PuzzleCollectionLayout::kLayoutName, true);
    Report(PlatformAnalytics(), Analytics::PuzzleCollectionClickedEvent());
}

void RoomEntry::OnDestroy()
{
    if (RoomSceneLoader* l = loader.Get()) {
        l->OnLoadComplete().Unsubscribe(m_loadedSubscription);
    }
    if (eng::SceneObject* b = button.Get()) {
        if (auto* click = b->GetComponent<eng::Button>()) {
            click->onClick().Unsubscribe(m_click);
        }
    }
}

// Looked up anew on each call and may be null, so callers test it before switching tabs.
Merge::NavigationLayout* RoomEntry::Navigation()
{
    return eng::World::Main().FindObjectOfType<Merge::NavigationLayout>(true);
}

// Leaving a room happens at once, while entering one may first need a load and is finished in
// OnLoaded.
void RoomEntry::ShowRoom(bool show)
{
    RoomSceneLoader* l = loader.Get();
    if (!show) {
        m_showWhenLoaded = false;
        if (RoomSceneManager* manager = RoomSceneManager::Instance()) {
            manager->ToggleRoomScene(false);
        }
        // The room is switched off before the greenhouse returns, so the two are not active
        // together. The tab is changed last, when the greenhouse's objects are back.
        SetGreenhouseVisible(true);
        m_roomShown = false;
        // The tab bar leaves the room's tab too, so its room button takes the next tap.
        if (Merge::NavigationLayout* navigation = Navigation();
            navigation != nullptr && navigation->ActiveTab() == Merge::Tab::Room) {
            navigation->ShowGallery();
        }
        return;
    }
    // Back to the room shown last, else the room being worked on.
    Data::RoomsData* rooms = RoomsRecord();
    const std::string current = rooms != nullptr ? rooms->CurrentRoomId() : std::string();
    const std::string roomId = l != nullptr && !l->ActiveRoom().empty() ? l->ActiveRoom() : current;
    // With no room shown before and none being worked on, the request has no effect.
    if (!roomId.empty()) {
        ShowRoomById(roomId);
    }
}

// Returns true when the room is shown already or is on its way, and false when there is no loader,
// the id is empty or the loader refuses it.
bool RoomEntry::ShowRoomById(const std::string& roomId)
{
    RoomSceneLoader* l = loader.Get();
    if (l == nullptr || roomId.empty()) {
        return false;
    }
    if (l->ActiveRoom() == roomId && !l->IsLoading() && RoomSceneManager::Instance() != nullptr) {
        // The loader sends no completion event for a room that is already loaded, so the last step
        // is run directly.
        OnLoaded(roomId);
        return true;
    }
    m_showWhenLoaded = l->LoadRoom(roomId);
    return m_showWhenLoaded;
}

void RoomEntry::ShowRoomList()
{
    // The room is left first, since that may switch the tab bar to the gallery; the collection
    // chosen below then has the last word.
    ShowRoom(false);
    if (Merge::NavigationLayout* navigation = Navigation()) {
        navigation->ShowCollection();
    }
}

void RoomEntry::OnLoaded(const std::string& roomId)
{
    (void)roomId;
    RoomSceneManager* manager = RoomSceneManager::Instance();
    // Without a manager nothing is changed, so the greenhouse is not hidden behind a room that
    // cannot be shown.
    if (manager == nullptr) {
        return;
    }
    m_showWhenLoaded = false;
    m_roomShown = true;
    // The tab bar follows to the room's tab (its page shows the room, which is shown already).
    if (Merge::NavigationLayout* navigation = Navigation();
        navigation != nullptr && navigation->ActiveTab() != Merge::Tab::Room) {
        navigation->ShowRoom();
    }
    SetGreenhouseVisible(false);
    manager->ToggleRoomScene(true);
}

void RoomEntry::SetGreenhouseVisible(bool visible)
{
    // Only the roots of this entry's own scene are looked at; the room lives in another scene and
    // is not touched.
    const eng::Scene* own = gameObject().scene();
    if (own == nullptr) {
        return;
    }
    for (eng::SceneObject* root : own->GetRootGameObjects()) {
        if (root == nullptr) {
            continue;
        }
        const std::string& name = root->name();
        // Roots are matched by exact name, so renaming one of them would leave it visible in front
        // of or behind the room. The puzzle book is not in the list and stays as it is.
        if (std::find(kGreenhouseObjects.begin(), kGreenhouseObjects.end(), name) !=
                kGreenhouseObjects.end() ||
            name == "RoomEntryMenu") {
            root->SetActive(visible);
        }
    }
}

// ------------------------------------------------------------------ rotation

float ConvertAngle(float raw)
{
    // Maps 0..360 to a signed angle: 350 becomes -10, while 180 stays 180. RoomPropMover uses it
    // for its pitch as well.
    return raw <= 180.0f ? raw : raw - 360.0f;
}

float RoomRotator::LocalYaw() const
{
    // The yaw read from the turned forward axis (the view turns about its vertical axis only).
    const glm::vec3 forward = transform().localRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    // ConvertAngle expects 0..360, while atan2 gives a signed angle, so -10 goes through 350 and
    // comes back as -10.
    if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    return ConvertAngle(yaw);
}

void RoomRotator::SetYaw(float degrees)
{
    // Replaces the whole local rotation, so a tilt given to the view in another way would be lost.
    transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void RoomRotator::Start()
{
    // The first swing waits for the full pause time; the later pauses are shortened at random.
    m_timer = pauseTime;
    RoomSceneManager* manager = RoomSceneManager::Instance();
    if (manager == nullptr) {
        return;
    }
    m_manager = manager;
    eng::Handle<RoomRotator> self = this;
    // While a plant is being dragged, the same finger must not turn the room, so the rotator stops
    // reading touches until the drag ends.
    m_beginDrag = manager->OnRoomPlantBeginDrag().Subscribe([self](RoomPlant&) {
        if (RoomRotator* r = self.Get()) {
            r->isDragEnabled = false;
        }
    });
    m_endDrag = manager->OnRoomPlantEndDrag().Subscribe([self](RoomPlant&) {
        if (RoomRotator* r = self.Get()) {
            r->isDragEnabled = true;
        }
    });
}

void RoomRotator::OnDestroy()
{
    if (RoomSceneManager* manager = m_manager.Get()) {
        manager->OnRoomPlantBeginDrag().Unsubscribe(m_beginDrag);
        manager->OnRoomPlantEndDrag().Unsubscribe(m_endDrag);
    }
}

void RoomRotator::Pause()
{
    m_swinging = false;
    isPaused = true;
    // Waits between half and all of pauseTime, so with 4 seconds the next swing comes after 2 to
    // 4.
    m_timer = pauseTime * eng::Random::Range(0.5f, 1.0f);
}

// Touches are read first, so a finger put down in this frame stops the swing before it takes
// another step. After that either a swing advances or the pause counts down.
void RoomRotator::Update()
{
    if (isDragEnabled) {
        DetectDragTouch();
    }
    TryRotateOnDrag();
    const float dt = eng::Time::deltaTime;
    if (m_swinging) {
        // Progress runs from 0 to 1 whatever the duration is, and a duration of zero finishes the
        // swing in one step.
        m_swingT = std::min(1.0f, m_swingT + (m_swingDuration > 0.0f ? dt / m_swingDuration : 1.0f));
        // In-out sine.
        const float eased = -(std::cos(3.14159265f * m_swingT) - 1.0f) * 0.5f;
        SetYaw(m_swingFrom + (targetAngle - m_swingFrom) * eased);
        if (m_swingT >= 1.0f) {
            Pause();
        }
        return;
    }
    if (isPaused && !isDragging) {
        m_timer -= dt;
        // The test for a positive angle also protects the division by 2 * angle below.
        if (m_timer <= 0.0f && angle > 0.0f) {
            isPaused = false;
            const float current = LocalYaw();
            // Each swing goes to the other side of the middle, to between half and all of the
            // allowed angle.
            targetAngle = (current < 0.0f ? angle : -angle) * eng::Random::Range(0.5f, 1.0f);
            // The duration follows the distance. With angle 14 and turnTime 7, a swing from -14 to
            // 10.5 covers 24.5 of 28 degrees and takes at most 6.125 seconds.
            m_swingDuration = std::abs(current - targetAngle) / (2.0f * angle) *
                              (eng::Random::Range(0.8f, 1.0f) * turnTime);
            m_swingFrom = current;
            m_swingT = 0.0f;
            m_swinging = true;
        }
    }
}

// Follows the first touch only and turns its phases into the drag state that TryRotateOnDrag
// reads. A second finger has no influence.
void RoomRotator::DetectDragTouch()
{
    const auto touches = eng::TouchFeed::Main().touches();
    if (touches.empty()) {
        return;
    }
    const eng::Touch& touch = touches.front();
    const RoomSceneManager* manager = m_manager.Get();
    const eng::Camera* camera = manager != nullptr ? manager->RoomCamera.Get() : nullptr;
    const float width = camera != nullptr ? static_cast<float>(camera->pixelWidth()) : 1080.0f;
    switch (touch.phase) {
        case eng::TouchPhase::Began:
            m_startX = touch.position.x;
            m_posX = touch.position.x;
            // The drag turns the view relative to the angle it had when the finger came down, so
            // stopping a swing halfway does not make it jump.
            m_startAngle = LocalYaw();
            m_swinging = false;
            break;
        case eng::TouchPhase::Moved:
            m_posX = touch.position.x;
            // The finger must travel more than 4% of the width, about 43 pixels on a width of
            // 1080, before the room turns, so a tap on a plant or decor does not move the view.
            if (!isDragging && std::abs(m_posX - m_startX) > 0.04f * width) {
                isDragging = true;
            }
            break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Canceled:
            isDragging = false;
            // A tap stops the swing at Began without going through Pause. Setting this flag here
            // lets the countdown in Update run and start the next swing.
            isPaused = true;
            m_timer = pauseTime * eng::Random::Range(0.5f, 1.0f);
            break;
        default:
            break;
    }
}

void RoomRotator::TryRotateOnDrag()
{
    if (!isDragging || angle <= 0.0f) {
        return;
    }
    const RoomSceneManager* manager = m_manager.Get();
    const eng::Camera* camera = manager != nullptr ? manager->RoomCamera.Get() : nullptr;
    const float maxOffset = 0.4f * (camera != nullptr ? static_cast<float>(camera->pixelWidth()) : 1080.0f);
    // Moving the finger by 40% of the width turns the view by the full angle. At a width of 1000
    // and angle 14, 200 pixels add 7 degrees to the starting angle, and the result is held within
    // 14 on either side.
    const float target = std::clamp((m_posX - m_startX) * (angle / maxOffset) + m_startAngle, -angle, angle);
    const float current = LocalYaw();
    // The further the view lags behind, the longer the smoothing: 7 degrees away with dragSpeed
    // 0.6 and angle 14 gives 0.3 seconds. The lower limit keeps it above zero once the target is
    // reached.
    const float smoothTime = std::max(0.0001f, std::abs(current - target) * (dragSpeed / angle));
    // SmoothDamp works on vectors, so the angle travels in x alone. Its velocity is kept in m_step
    // from frame to frame, without which the movement would start from rest each time.
    glm::vec3 velocity{m_step, 0.0f, 0.0f};
    const glm::vec3 next =
        SmoothDamp({current, 0.0f, 0.0f}, {target, 0.0f, 0.0f}, velocity, smoothTime, eng::Time::deltaTime);
    m_step = velocity.x;
    SetYaw(next.x);
}

namespace {

// The room's props: what moves by itself, and what a decor purchase reveals.
void BuildProps(eng::World& world, eng::Transform& content, const std::string& roomId,
                const RoomSceneManager& manager)
{
    const auto cube = eng::PrimitiveMeshes::Cube();
    const auto cylinder = eng::PrimitiveMeshes::Cylinder(20);
    if (roomId == "room1") {
        // A picture over the sofa, hung once the sofa has a look of the player's.
        eng::SceneObject& picture = world.CreateObject("PictureProp", &content);
        picture.transform().SetLocalPosition({-3.05f, 4.5f, 6.42f});
        eng::SceneObject& pictureView = world.CreateObject("PictureView", &picture.transform());
        Shape(world, "Frame", pictureView.transform(), cube, 0xC8A165, glm::vec3(0.0f), {1.7f, 1.3f, 0.08f});
        Shape(world, "Canvas", pictureView.transform(), cube, 0x7EC8E3, {0.0f, 0.0f, -0.03f},
              {1.4f, 1.0f, 0.06f});
        Shape(world, "Hill", pictureView.transform(), eng::PrimitiveMeshes::Sphere(16, 8), 0x6BBF73,
              {0.0f, -0.5f, -0.05f}, {1.3f, 0.6f, 0.05f});
        // The view stays hidden until RoomAnimatedProp finds the prop unlocked or hears of an
        // unlock.
        pictureView.SetActive(false);
        auto& prop = picture.AddComponent<RoomAnimatedProp>();
        prop.prop_id = "room1_picture";
        prop.view = &pictureView;
        eng::SceneObject& sparks = world.CreateObject("PictureSparks", &picture.transform());
        const auto sphere = eng::PrimitiveMeshes::Sphere(8, 6);
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
            Shape(world, "Spark", sparks.transform(), sphere, 0xFFE082,
                  {std::cos(a) * 0.9f, std::sin(a) * 0.7f, -0.2f}, glm::vec3(0.18f));
        }
        sparks.AddComponent<RoomPlacedEffect>();
        // The sparks stay off until AnimateAppear turns them on for a new unlock. After that
        // RoomPlacedEffect lets them grow and removes them.
        sparks.SetActive(false);
        prop.effect = &sparks;
        // Finds the sofa among the decor items made earlier and takes over its variants, so
        // unlocking any of them reveals the picture. The list must be filled before this runs.
        for (const auto& decor : manager.Decors) {
            if (decor.Get() != nullptr && decor->decorId == "sofa") {
                prop.decors = decor->Variants;
            }
        }

        // A clock on the left wall whose pendulum swings.
        eng::SceneObject& clock = world.CreateObject("ClockProp", &content);
        clock.transform().SetLocalPosition({-5.95f, 4.8f, 3.4f});
        // The cylinder stands upright by default; a quarter turn about z points its axis along x,
        // so the face looks out from the side wall.
        Shape(world, "Face", clock.transform(), cylinder, 0xFFFFFF, glm::vec3(0.0f), {0.9f, 0.1f, 0.9f})
            .transform()
            .SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 90.0f))));
        Shape(world, "Case", clock.transform(), cube, 0x8D6E63, {0.0f, -1.0f, 0.0f}, {0.12f, 1.5f, 0.7f});
        eng::SceneObject& pendulum = world.CreateObject("Pendulum", &clock.transform());
        // This object is the pivot. The rod is one unit long and centred half a unit below it, so
        // turning the pivot swings the bob from the rod's upper end.
        pendulum.transform().SetLocalPosition({0.1f, -0.4f, 0.0f});
        Shape(world, "Rod", pendulum.transform(), cube, 0xD4AF37, {0.0f, -0.5f, 0.0f}, {0.04f, 1.0f, 0.05f});
        Shape(world, "Bob", pendulum.transform(), cylinder, 0xD4AF37, {0.0f, -1.05f, 0.0f},
              {0.3f, 0.06f, 0.3f})
            .transform()
            .SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 90.0f))));
        auto& mover = pendulum.AddComponent<RoomPropMover>();
        // The swing turns about x, the axis that points out of the left wall, so the pendulum
        // moves along the wall and not into it.
        mover.isSwinging = true;
        mover.swingAngle = 14.0f;
        mover.swingTime = 2.4f;
    } else if (roomId == "room2") {
        // A globe turning slowly on the table.
        eng::SceneObject& globe = world.CreateObject("GlobeProp", &content);
        globe.transform().SetLocalPosition({0.7f, 1.55f, 5.2f});
        Shape(world, "Sea", globe.transform(), eng::PrimitiveMeshes::Sphere(20, 14), 0x3C8DE0,
              glm::vec3(0.0f), glm::vec3(0.7f));
        Shape(world, "Land", globe.transform(), eng::PrimitiveMeshes::Sphere(12, 8), 0x6BBF73,
              {0.18f, 0.12f, -0.2f}, {0.35f, 0.3f, 0.3f});
        auto& mover = globe.AddComponent<RoomPropMover>();
        mover.isRotating = true;
        // With isRotating set, this is the time for one full turn, 8 seconds or 45 degrees per
        // second.
        mover.swingTime = 8.0f;
    }
}

}  // namespace

RoomColours ColoursOf(std::string_view roomId)
{
    if (roomId == "room2") {
        return {0xDCE8F5, 0xB9936C, 0x5B8BD0};
    }
    // Compares the first nine characters, so each id that begins with this word shares one
    // palette. Shorter ids are compared whole, without an error.
    if (roomId.substr(0, 9) == "challenge") {
        return {0xF2DDE6, 0x9C7B67, 0xC2185B};
    }
    if (roomId == "room3" || roomId == "room4") {
        return {0xE3F1DF, 0xA88462, 0x4CA45C};
    }
    // The palette for room1 and for ids that no case above names, so each room gets colours.
    return {0xF6EBDD, 0xC49A6C, 0xE07A5F};
}

// ------------------------------------------------------------------ the scene

void BuildRoomScene(eng::World& world, const std::string& roomId)
{
    const RoomColours colours = ColoursOf(roomId);
    // The manager stands beside the room and not under it, so it stays active while the room is
    // switched off.
    eng::SceneObject& managerObject = world.CreateObject("RoomSceneManager");
    auto& manager = managerObject.AddComponent<RoomSceneManager>();
    manager.RoomId = roomId;
    manager.IsChallengeRoom = roomId.substr(0, 9) == "challenge";

    eng::SceneObject& room = world.CreateObject("Room");
    // The room starts hidden; ToggleRoomScene turns it on together with its HUD once RoomEntry
    // hears that the load is complete.
    room.SetActive(false);
    manager.Room = &room;
    eng::Transform& r = room.transform();

    // Drawn over the greenhouse's camera, which keeps drawing the empty greenhouse behind.
    eng::SceneObject& cameraObject = world.CreateObject("RoomCamera", &r);
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    camera.fieldOfView = 50.0f;
    camera.depth = 5.0f;
    camera.backgroundColor = Srgb(colours.wall);
    const glm::vec3 eye{0.0f, 7.5f, -11.5f};
    const glm::vec3 target{0.0f, 1.2f, 2.2f};
    cameraObject.transform().SetPosition(eye);
    cameraObject.transform().SetRotation(
        glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0.0f, 1.0f, 0.0f)));
    manager.RoomCamera = &camera;

    // The decor the popup is open for: a second camera draws its layer over
    // the room, and a shade just in front of the room camera dims the rest.
    if (world.NameToLayer(RoomDecorItem::highlightLayer) < 0) {
        world.SetLayerName(RoomDecorItem::kHighlightLayerIndex, std::string(RoomDecorItem::highlightLayer));
    }
    const int highlight = world.NameToLayer(RoomDecorItem::highlightLayer);
    // The room camera leaves this layer out. Otherwise the chosen decor would also be drawn under
    // the shade.
    camera.cullingMask &= ~eng::LayerBit(highlight);
    eng::SceneObject& highlightObject = world.CreateObject("HighlightCamera", &cameraObject.transform());
    auto& highlightCamera = highlightObject.AddComponent<eng::Camera>();
    highlightCamera.fieldOfView = camera.fieldOfView;
    // One step above the room camera, so it draws after the room and its shade. Clearing depth
    // alone keeps the picture below and lets the decor appear in front of it.
    highlightCamera.depth = camera.depth + 1.0f;
    highlightCamera.clearFlags = eng::CameraClearFlags::DepthOnly;
    highlightCamera.cullingMask = eng::LayerBit(highlight);
    highlightObject.SetActive(false);
    manager.HighlightCamera = &highlightCamera;
    eng::SceneObject& shade = world.CreateObject("HighlightShade", &cameraObject.transform());
    // Just beyond the near plane; any closer and the camera would clip the shade away.
    shade.transform().SetLocalPosition({0.0f, 0.0f, camera.nearClipPlane + 0.2f});
    shade.transform().SetLocalScale({6.0f, 6.0f, 1.0f});
    auto shadeMaterial = eng::Material::Create("Unlit/Transparent", "RoomHighlightShade");
    shadeMaterial->SetColor(eng::Color(0.0f, 0.0f, 0.0f, 0.5f));
    shade.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), shadeMaterial);
    shade.SetActive(false);
    manager.HighlightShade = &shade;

    eng::SceneObject& sun = world.CreateObject("RoomLight", &r);
    sun.transform().SetRotation(glm::quat(glm::radians(glm::vec3(50.0f, 20.0f, 0.0f))));
    sun.AddComponent<eng::Light>();

    const auto cube = eng::PrimitiveMeshes::Cube();
    const auto cylinder = eng::PrimitiveMeshes::Cylinder(24);
    // The room turns about its middle: the view's pivot stands there, its content around it.
    eng::SceneObject& view = world.CreateObject("RoomView", &r);
    view.transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    auto& rotator = view.AddComponent<RoomRotator>();
    rotator.angle = 14.0f;
    rotator.turnTime = 7.0f;
    rotator.pauseTime = 4.0f;
    rotator.dragSpeed = 0.6f;
    eng::SceneObject& content = world.CreateObject("RoomContent", &view.transform());
    // Undoes the pivot's offset of 2, so positions in the content equal positions in the room
    // while the yaw is 0, and the turn goes about z = 2, the middle of the floor.
    content.transform().SetLocalPosition({0.0f, 0.0f, -2.0f});
    eng::Transform& v = content.transform();
    Shape(world, "Floor", v, cube, colours.floor, {0.0f, -0.1f, 2.0f}, {12.0f, 0.2f, 9.0f});
    Shape(world, "BackWall", v, cube, colours.wall, {0.0f, 3.5f, 6.6f}, {12.0f, 7.2f, 0.2f});
    Shape(world, "LeftWall", v, cube, colours.wall, {-6.1f, 3.5f, 2.0f}, {0.2f, 7.2f, 9.4f});
    Shape(world, "RightWall", v, cube, colours.wall, {6.1f, 3.5f, 2.0f}, {0.2f, 7.2f, 9.4f});
    Shape(world, "Skirting", v, cube, 0xFFFFFF, {0.0f, 0.15f, 6.45f}, {12.0f, 0.3f, 0.1f});
    // A window on the back wall, a rug and a sofa: the room's furniture.
    Shape(world, "Window", v, cube, 0xBFE3F2, {0.0f, 4.2f, 6.45f}, {3.6f, 2.4f, 0.05f});
    // Slightly behind the pane and 0.3 larger each way, so a border of 0.15 shows around it.
    Shape(world, "WindowFrame", v, cube, 0xFFFFFF, {0.0f, 4.2f, 6.47f}, {3.9f, 2.7f, 0.04f});
    Shape(world, "Rug", v, cylinder, colours.accent, {0.0f, 0.01f, 2.0f}, {5.0f, 0.02f, 3.2f});
    // The decor items of the room, each with its looks by variant number.
    for (const DecorLook& look : DecorsOf(roomId)) {
        eng::SceneObject& decorObject = world.CreateObject(std::string("Decor ") + look.id, &v);
        decorObject.transform().SetLocalPosition(look.position);
        auto& collider = decorObject.AddComponent<eng::BoxCollider3D>();
        collider.SetSize(look.size);
        // A decor item has its origin on the floor, so the box is raised by half its height: a
        // sofa of height 2.0 gets its centre at 1.0.
        collider.SetCenter({0.0f, look.size.y * 0.5f, 0.0f});
        auto& decor = decorObject.AddComponent<RoomDecorItem>();
        decor.decorId = look.id;
        for (std::size_t n = 0; n < look.colours.size(); ++n) {
            eng::SceneObject& variantObject =
                world.CreateObject("Variant" + std::to_string(n), &decorObject.transform());
            look.build(world, variantObject.transform(), look.colours[n], static_cast<int>(n));
            // The variant and its colour are added in the same step, so one number finds both
            // lists' matching entries.
            decor.Variants.emplace_back(&variantObject.AddComponent<RoomDecorVariant>());
            decor.variantColours.push_back(look.colours[n]);
        }
        eng::SceneObject& pin = world.CreateObject("DecorPin", &decorObject.transform());
        // Floats 0.7 above the item and a little toward the camera, with a collider of its own so
        // that it can be tapped separately.
        pin.transform().SetLocalPosition({0.0f, look.size.y + 0.7f, -0.4f});
        Shape(world, "Head", pin.transform(), eng::PrimitiveMeshes::Sphere(16, 12), 0xFFFFFF, glm::vec3(0.0f),
              glm::vec3(0.62f));
        Shape(world, "Mark", pin.transform(), eng::PrimitiveMeshes::Sphere(16, 12), 0x58C35A,
              {0.0f, 0.0f, -0.2f}, glm::vec3(0.4f));
        pin.AddComponent<eng::BoxCollider3D>().SetSize(glm::vec3(0.8f));
        pin.AddComponent<RoomDecorPin>().decor = &decor;
        decor.button = &pin;
        // The tutorial's arrow, a green diamond standing on its point over the pin.
        eng::SceneObject& arrow = Shape(world, "TutorArrow", pin.transform(), cube, 0x58C35A,
                                        {0.0f, 0.95f, 0.0f}, {0.5f, 0.5f, 0.12f});
        arrow.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 45.0f))));
        // The arrow is a child of the pin, so it is hidden along with it. It starts switched off.
        arrow.SetActive(false);
        decor.tutorModeArrow = &arrow;
        manager.Decors.emplace_back(&decor);
    }

    // Must come after the decor loop, because the picture in room1 looks for the sofa in
    // manager.Decors.
    BuildProps(world, v, roomId, manager);

    // The places are added in the order of kPlaces, and Start numbers them by it. Reordering that
    // list would move plants already saved to other spots.
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        eng::SceneObject& placeObject = world.CreateObject("PlantPlace" + std::to_string(i), &v);
        placeObject.transform().SetLocalPosition(kPlaces[i]);
        auto& place = placeObject.AddComponent<RoomPlantPlace>();
        Shape(world, "Pad", placeObject.transform(), cylinder, 0xE9DCC9, {0.0f, 0.02f, 0.0f},
              {1.6f, 0.04f, 1.6f});
        // The pad, the glow and the highlight are discs of growing width, 1.6, 1.75 and 1.9, so
        // each shows as a rim around the one below. The latter two are off until the manager
        // switches them.
        eng::SceneObject& glow = Shape(world, "Glow", placeObject.transform(), cylinder, 0xFFF3B0,
                                       {0.0f, 0.03f, 0.0f}, {1.75f, 0.03f, 1.75f});
        glow.SetActive(false);
        place.glowEffect = &glow;
        eng::SceneObject& ring = Shape(world, "Highlight", placeObject.transform(), cylinder, 0x7ED957,
                                       {0.0f, 0.04f, 0.0f}, {1.9f, 0.03f, 1.9f});
        ring.SetActive(false);
        place.highlightedEffect = &ring;
        manager.PlantPlaces.emplace_back(&place);
    }

    // The room's screens.
    eng::SceneObject& hud = eng::CreateUiObject(world, "RoomMenus");
    hud.AddComponent<eng::Canvas>().sortingOrder = 14;
    hud.AddComponent<MainMenu::PortraitColumn>();
    // Lives outside the Room object, so ToggleRoomScene has to switch it separately.
    hud.SetActive(false);
    RoomMenuLayout::Create(hud);
    RoomStashLayout::Create(hud);
    RoomDecorPopup::Create(hud);
    PlantFactPopup::Create(hud);
    RoomMenuLayout::CreateOverlays(hud);
    manager.Hud = &hud;
}

}  // namespace Game::Rooms
