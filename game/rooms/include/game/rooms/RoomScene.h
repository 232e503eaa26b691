#pragma once

#include "game/rooms/RoomData.h"

#include "game/core/BaseNonMonoModule.h"

#include "eng/core/Signal.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Camera;
class Material;
class SceneObject;
class World;
class Scene;
}  // namespace eng

namespace Game::Merge {
class NavigationLayout;
}  // namespace Game::Merge

namespace Game::Rooms {

class RoomDecorItem;
class RoomPlant;
class RoomSceneManager;

// Brings room scenes in over the greenhouse scene, one at a time, by room
// id: a load first unloads the room it loaded before. Lives on an object of
// the greenhouse scene and ends with it. Main thread only.
class RoomSceneLoader : public eng::Component {
public:
    ENG_COMPONENT(RoomSceneLoader)

    // Starts loading the room's scene; false (logged, nothing raised) for an
    // id that names no room scene of the game. Asking for the active room
    // does nothing and is true.
    bool LoadRoom(const std::string& roomId);
    // Unloads every room scene it loaded; the active room id stays.
    void UnloadRoom();
    // The last room whose load completed; empty at first.
    const std::string& ActiveRoom() const { return m_activeRoom; }
    bool IsLoading() const { return !m_pending.empty(); }

    eng::Signal<>& OnLoadStart() { return m_onLoadStart; }
    eng::Signal<const std::string&>& OnLoadComplete() { return m_onLoadComplete; }

    void Update() override;

private:
    std::vector<std::string> m_loaded;
    std::string m_pending;
    std::string m_activeRoom;
    eng::Signal<> m_onLoadStart;
    eng::Signal<const std::string&> m_onLoadComplete;
};

// A place of the room where one plant stands: a pad on the floor, a ring
// shown while the place is offered as a drop target, and a glow while a
// plant stands on it.
class RoomPlantPlace : public eng::Component {
public:
    ENG_COMPONENT(RoomPlantPlace)
    // Pointer rays land on the place within this distance of its centre.
    static constexpr float kRadius = 0.95f;

    void SetHighlighted(bool on);
    void SetGlowActive(bool on);
    bool IsHighlighted() const;
    bool IsGlowing() const;
    // A short burst above the place when a plant from the stash lands on it.
    void PlayPlacedEffect();
    // Where the ray meets the place's floor disc, if it does.
    bool HitBy(const glm::vec3& origin, const glm::vec3& direction) const;

    eng::Handle<eng::SceneObject> highlightedEffect;
    eng::Handle<eng::SceneObject> glowEffect;
    float scaleFactor = 1.0f;
    // The place's position in the scene manager's list, set at scene start.
    int Index = -1;
};

// The sparks over a place a plant just landed on; they spread and go.
class RoomPlacedEffect : public eng::Component {
public:
    ENG_COMPONENT(RoomPlacedEffect)
    static constexpr float kSeconds = 0.5f;
    void Update() override;

private:
    float m_age = 0.0f;
};

// One plant object of the room: a real plant of the room's saved list (in
// the stash or on a place) or a locked plant showing a spot still to fill.
// A real plant is dragged from the stash to a free place, or from a place
// to another (swapping with the plant there); it never goes back to the
// stash. Tapping a placed plant shows its fact.
class RoomPlant : public eng::Component,
                  public eng::BeginDragHandler,
                  public eng::DragHandler,
                  public eng::EndDragHandler,
                  public eng::PointerClickHandler {
public:
    ENG_COMPONENT(RoomPlant)

    void Update() override;
    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;
    void OnPointerClick(const eng::PointerEventData& data) override;

    int AttachedPlaceIndex() const { return plantData.PlaceIndex; }
    int PlantStage() const { return plantData.PlantStage; }
    bool IsDragged() const { return m_dragging; }
    bool IsLocked() const { return isLocked; }
    // Gives every renderer the locked look and turns its pointer input off.
    void LockPlant(const std::shared_ptr<eng::Material>& lockedMaterial);
    // Puts the plant on the place (or swaps with the plant on it) as a drop does.
    void TryAttachToPlaceOrSwap(RoomPlantPlace& destination);

    Data::RoomPlantData plantData;
    // Its index in the room's saved plant list; -1 for a locked plant.
    int plantIndex = -1;
    bool isLocked = false;
    // Its position in the stash while it has no place.
    int stashSlot = -1;

private:
    void AttachToSpot(RoomPlantPlace& destination);
    glm::vec3 ScreenToWorld(const glm::vec2& screen) const;
    glm::vec3 TargetPosition() const;

    bool m_dragging = false;
    glm::vec3 m_dragOffset{0.0f};
    glm::vec3 m_velocity{0.0f};
    glm::vec2 m_touch{0.0f};
    float m_distanceFromCamera = 0.0f;
};

// The scene controller every room scene carries: the room's places, its
// plants (RoomPlantsManager's part is here too), the room camera and the
// root of the visible room, hidden until the room is shown. Registered as
// Instance while it lives. Main thread only.
class RoomSceneManager : public eng::Component {
public:
    ENG_COMPONENT(RoomSceneManager)

    // The registered manager, or null.
    static RoomSceneManager* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The room's run-time record in the data module, or null.
    Data::RoomData* CurrentRoomData() const;
    // Shows or hides the room; showing it spawns the plants that arrived since.
    void ToggleRoomScene(bool activate);
    bool IsShown() const;
    void SpawnNewPlants();
    bool HasPlantSpawned(const Data::RoomPlantData& plant) const;

    // The decor pins, all at once.
    void ShowDecorButtons(bool show);
    // The highlight camera draws the highlighted decor over the room, which
    // a shade in front of the room camera dims meanwhile.
    void SetHighlightCameraActive(bool active);
    bool IsHighlighting() const;
    // The highlight camera off and every decor back on the default layer.
    void StopHighlight();
    // Whether a decor item may open its popup now.
    bool CanTapOnDecor(const RoomDecorItem& decor) const;
    // Shows or hides the plant models of the stash (the decor popup hides them).
    void SetStashPlantsVisible(bool visible);

    // Place marks, over the places in order.
    void UpdatePlaceGlow();
    void HighlightPlacesForDraggingPlant(const RoomPlant& plant);
    void HighlightEmptyPlaces();
    void StopHighlightingPlaces();
    void HighlightSpecificPlace(const RoomPlantPlace& place);
    RoomPlantPlace* GetAnyNotTakenPlace() const;
    bool IsAllPlacesEmpty() const;
    RoomPlant* GetPlantInPlace(int placeIndex) const;

    // The plants of the room's saved list, and the locked ones.
    std::vector<RoomPlant*> SpawnedPlants() const;
    std::vector<RoomPlant*> LockedPlants() const;
    // Plants waiting in the stash (real ones first, then locked ones), in stash order.
    std::vector<RoomPlant*> StashPlants() const;
    // The stash holds something the player can place.
    bool HasPlaceablePlant() const;
    // A placed plant's fact, or a stash plant that just got its place: the popup.
    void ShowPlantFact(const Data::RoomPlantData& plant);
    // Renumbers the stash after a plant left it, and refreshes the strip.
    void RefreshStash();
    // The stash slot's point in the world: a row across the bottom of the picture.
    glm::vec3 StashPosition(int slot) const;
    // The ray of the room camera through a screen point.
    void ScreenRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

    std::string RoomId;
    bool IsChallengeRoom = false;
    std::vector<eng::Handle<RoomPlantPlace>> PlantPlaces;
    std::vector<eng::Handle<RoomDecorItem>> Decors;
    eng::Handle<eng::SceneObject> Room;
    eng::Handle<eng::Camera> RoomCamera;
    eng::Handle<eng::Camera> HighlightCamera;
    eng::Handle<eng::SceneObject> HighlightShade;
    // The room's screens (the top bar, the stash strip, the fact popup).
    eng::Handle<eng::SceneObject> Hud;
    // Plant presentation: scales in the stash, on a place and while dragged,
    // and the distance from the camera a dragged plant moves at.
    float StashScale = 0.55f;
    float SpotScale = 1.0f;
    float DragScale = 1.1f;
    float DraggingPlaneDistanceFromCamera = 9.0f;

    // Raised when a plant got a place (saved), and when a drag begins and ends.
    eng::Signal<RoomPlant&>& OnRoomPlantPlaced() { return m_onPlaced; }
    eng::Signal<RoomPlant&>& OnRoomPlantBeginDrag() { return m_onBeginDrag; }
    eng::Signal<RoomPlant&>& OnRoomPlantEndDrag() { return m_onEndDrag; }

private:
    void SpawnPlant(const Data::RoomPlantData& plant, int plantIndex);
    void SpawnLockedPlants();
    RoomPlant& MakePlant(const Data::RoomPlantData& plant, bool locked);

    std::vector<eng::Handle<RoomPlant>> m_plants;
    std::vector<eng::Handle<RoomPlant>> m_locked;
    std::shared_ptr<eng::Material> m_lockedMaterial;
    std::uint64_t m_placedSubscription = 0;
    // The stash's plant count at its last refresh (the strip's layout reads it every frame).
    int m_stashCount = 0;
    bool m_started = false;
    eng::Signal<RoomPlant&> m_onPlaced;
    eng::Signal<RoomPlant&> m_onBeginDrag;
    eng::Signal<RoomPlant&> m_onEndDrag;
};

// Turns the room view about its vertical axis: a slow swing from side to
// side by itself, with pauses between, and a horizontal swipe turns it by
// hand (a swipe across 40 % of the screen turns it by `angle`). Swipes do
// not start while a room plant is dragged. Angles in degrees, from -180 to 180.
class RoomRotator : public eng::Component {
public:
    ENG_COMPONENT(RoomRotator)

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Pause();
    void DetectDragTouch();
    void TryRotateOnDrag();
    float LocalYaw() const;

    float angle = 15.0f;
    float turnTime = 6.0f;
    float pauseTime = 3.0f;
    float dragSpeed = 0.5f;
    bool isPaused = true;
    bool isDragging = false;
    bool isDragEnabled = true;
    float targetAngle = 0.0f;

private:
    void SetYaw(float degrees);

    eng::Handle<RoomSceneManager> m_manager;
    float m_timer = 0.0f;
    float m_startX = 0.0f;
    float m_posX = 0.0f;
    float m_startAngle = 0.0f;
    float m_step = 0.0f;
    bool m_swinging = false;
    float m_swingFrom = 0.0f;
    float m_swingT = 0.0f;
    float m_swingDuration = 0.0f;
    std::uint64_t m_beginDrag = 0;
    std::uint64_t m_endDrag = 0;
};

// Turns an angle read from an object (0 to 360) into -180 .. 180.
float ConvertAngle(float raw);

// The colours of each room (0xRRGGBB): walls, floor, and the furniture's
// accent; the room scene and the room list's room icons share them.
struct RoomColours {
    std::uint32_t wall;
    std::uint32_t floor;
    std::uint32_t accent;
};
RoomColours ColoursOf(std::string_view roomId);

// The room state's module. The rooms load inside the greenhouse, so no code
// of the game enters that state; on entry it takes the screen fade away.
class RoomModule : public BaseControllers::BaseNonMonoModule {
public:
    RoomModule() : BaseNonMonoModule("Game.Rooms.RoomModule") {}
    void ModuleInit() override;
};

// The way into the rooms from the greenhouse: the greenhouse scene gets a
// room loader and a room button over its screens. The button shows the
// current room (loading it first when needed) and hides the greenhouse view
// behind it; the room's home button brings the greenhouse view back.
class RoomEntry : public eng::Component {
public:
    ENG_COMPONENT(RoomEntry)
    static constexpr std::string_view kObjectName = "RoomEntry";

    // Adds the loader, the button's canvas and the entry to the greenhouse scene.
    static RoomEntry& AddTo(eng::World& world);
    static RoomEntry* Find();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Shows the room (after its load when it is not there yet) or the greenhouse.
    void ShowRoom(bool show);
    // Shows the room of that id (the room list's choice); false when no room scene has it.
    bool ShowRoomById(const std::string& roomId);
    // Leaves the room for the greenhouse tab bar's room list.
    void ShowRoomList();
    // The greenhouse's tab bar, or null.
    static Merge::NavigationLayout* Navigation();
    bool IsRoomShown() const { return m_roomShown; }

    eng::Handle<RoomSceneLoader> loader;
    eng::Handle<eng::SceneObject> button;
    // The greenhouse's puzzle book, registered with the greenhouse's screens once they are up.
    eng::Handle<eng::SceneObject> bookContainer;

private:
    bool m_bookRegistered = false;
    void OnLoaded(const std::string& roomId);
    void SetGreenhouseVisible(bool visible);

    bool m_roomShown = false;
    bool m_showWhenLoaded = false;
    std::uint64_t m_loadedSubscription = 0;
    std::uint64_t m_click = 0;
};

// The greenhouse's puzzle button: shown while the puzzle collection is on,
// with a badge while a finished picture waits to be shown; a tap opens the
// puzzle book.
class PuzzleWidget : public eng::Component {
public:
    ENG_COMPONENT(PuzzleWidget)
    void Start() override;
    void OnDestroy() override;
    void StateCheck();
    void OpenPuzzleCollection();

    eng::Handle<eng::SceneObject> notification;

private:
    std::uint64_t m_click = 0;
};

// Builds the room scene of a room id: the 3D room (floor, walls, furniture,
// places), its camera and light, the scene manager, and its screens. The
// room starts hidden.
void BuildRoomScene(eng::World& world, const std::string& roomId);

}  // namespace Game::Rooms
