#pragma once

#include "game/merge/GreenhouseRooms.h"
#include "game/merge/MergeBoard.h"
#include "game/merge/PlantFlight.h"

#include "game/core/BaseLayout.h"
#include "game/core/BaseNonMonoModule.h"
#include "game/core/MenuLayoutController.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/render/Camera.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class Camera;
class MeshRenderer;
class SceneObject;
class Text;
class World;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Sound {
class SoundModule;
}

namespace Game::Merge {

class PlantsFromGameplayData;
class RewardedPlantData;
class GreenhouseGrid;
class NavigationLayout;
class TutorModule;

// One plant on the grid: a pot with a flower whose head and petals show its
// kind and stage (a booster is a golden bud). The player drags it by its
// collider; the drop goes to the board, and the plant then settles on its
// cell.
class GreenhousePlant : public eng::Component,
                        public eng::BeginDragHandler,
                        public eng::DragHandler,
                        public eng::EndDragHandler {
public:
    ENG_COMPONENT(GreenhousePlant)

    void Update() override;
    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;

    // Moves to `target` over the settle time (at once when `instantly`).
    void SettleTo(const glm::vec3& target, bool instantly = false);
    bool IsSettling() const { return m_settleT < 1.0f; }
    bool IsDragged() const { return m_dragging; }

    std::string plantId;
    eng::Handle<GreenhouseGrid> grid;
    // Taken by the merge that flies it: no drag while it is set.
    bool isInteractable = true;

    // Lifted plants stand this far in front of the board; and stay above this height.
    static constexpr float kLiftZ = -1.2f;
    static constexpr float kLowestY = -5.2f;
    static constexpr float kSettleSeconds = 0.15f;

private:
    bool WorldPointUnder(const glm::vec2& screen, glm::vec3& world) const;

    bool m_dragging = false;
    glm::vec3 m_dragOffset{0.0f};
    glm::vec3 m_settleFrom{0.0f};
    glm::vec3 m_settleTo{0.0f};
    float m_settleT = 1.0f;
    int m_hoveredCell = -1;
};

// The greenhouse's board in the scene: the cells, one object per plant on the
// board, the drop-target highlights and the fly-together of a merge. It reads
// and changes the board of the running MergeModule.
class GreenhouseGrid : public eng::Component {
public:
    ENG_COMPONENT(GreenhouseGrid)

    void Update() override;

    // Makes the cells (under this object) and their highlight materials.
    void BuildCells(int count);
    // Creates, moves and removes plant objects so they match the board.
    void SyncPlants(bool instantly);
    // The world position a plant stands at on the cell.
    glm::vec3 CellPosition(int cell) const;
    const std::vector<glm::vec2>& CellCentres() const { return m_cellCentres; }
    // Where a plant standing at the world position is over the board, in the
    // cells' own plane: its cell's centre when it stands on one.
    glm::vec2 BoardPointOf(const glm::vec3& plantPosition) const;
    static glm::vec2 CellHalfSize() { return {kCellSize * 0.5f, kCellSize * 0.5f}; }
    static glm::vec2 PlantHalfSize() { return {0.35f, 0.45f}; }

    // The drag of a plant: highlights every cell; the hovered one brighter.
    void DragStart();
    // The plants that would merge with the dragged one light up until the drag ends.
    void HighlightPartners(const std::string& draggedId);
    void StopHighlighting();
    bool IsHighlighted(const std::string& plantId) const;
    // The pair of equal plants of the lowest stage sparkles while the board
    // is at rest; worked out again on the frame after the board changed.
    bool IsShining(const std::string& plantId) const;
    void DragHover(int cell);
    void DragStop();
    // The drop of the plant: the board resolves it; a merge flies the two
    // plants together for kMergeSeconds and then merges them.
    void Drop(GreenhousePlant& plant, int hoveredCell);

    eng::SceneObject* PlantObject(const std::string& plantId) const;
    // Shows or hides the coin marker of the plant (surplus plants).
    void SetCoin(const std::string& plantId, bool shown);
    // Shows or hides the plant's move-to-room button.
    void SetRoomButton(const std::string& plantId, bool shown);
    // The plant flies off toward the target (the bin), shrinking, and is removed.
    void FlyOff(const std::string& plantId, const glm::vec3& target);
    // The plant a room took rises above the board and flies, shrinking, to
    // the target (the room-list tab); `landed` runs when it is gone.
    void FlyToRoom(const std::string& plantId, const glm::vec3& target, std::function<void()> landed);
    // The plants (already on their cells) fly in from the front when their
    // objects are made, one after another. They take no drag or drop while
    // they fly, and the tab bar stays locked.
    void FlyIn(const std::vector<std::string>& plantIds);
    // A plant that found the board full and was not shown yet flies in from
    // the front like an arrival, in its turn, and shrinks to nothing on the
    // waiting plants' badge (`target`); `landed` runs when it is gone.
    void FlyToQueue(const UserPlantData& plant, const glm::vec3& target, std::function<void()> landed);
    // Flights onto cells and into the badge.
    int RunningFlights() const { return static_cast<int>(m_arrivals.size() + m_queueArrivals.size()); }
    int QueueFlights() const { return static_cast<int>(m_queueArrivals.size()); }
    int RoomFlights() const { return static_cast<int>(m_roomLeaving.size()); }
    bool IsFlying(const std::string& plantId) const;
    eng::Camera* camera() const { return m_camera.Get(); }
    void SetCamera(eng::Camera& camera) { m_camera = &camera; }
    bool IsMerging() const { return !m_mergeDragged.empty(); }

    static constexpr float kCellSize = 1.3f;
    static constexpr float kCellStep = 1.42f;
    static constexpr float kMergeSeconds = 0.5f;

private:
    struct PlantView {
        std::string plantId;
        int plantType = 0;
        int stage = 0;
        eng::Handle<eng::SceneObject> object;
    };
    eng::SceneObject& MakePlant(const UserPlantData& plant);

public:
    // The look of a plant (a pot with its flower) under `parent`.
    static void BuildPlantLook(eng::World& world, eng::Transform& parent, int plantType, int stage);

private:
    void FinishMerge();

    eng::Handle<eng::Camera> m_camera;
    std::vector<eng::Handle<eng::MeshRenderer>> m_cellRenderers;
    std::vector<glm::vec2> m_cellCentres;
    std::vector<PlantView> m_plants;
    int m_hovered = -1;
    bool m_dragging = false;
    std::string m_mergeDragged;
    std::string m_mergeTarget;
    float m_mergeT = 0.0f;
    struct Leaving {
        eng::Handle<eng::SceneObject> object;
        glm::vec3 target{0.0f};
    };
    std::vector<Leaving> m_leaving;
    struct Arrival {
        std::string plantId;
        eng::Handle<eng::SceneObject> object;
        ArrivalFlight flight;
        float seconds = 0.0f;
    };
    std::vector<Arrival> m_arrivals;
    std::set<std::string> m_toArrive;
    struct QueueArrival {
        eng::Handle<eng::SceneObject> object;
        ArrivalFlight flight;
        float seconds = 0.0f;
        std::function<void()> landed;
    };
    std::vector<QueueArrival> m_queueArrivals;
    struct RoomLeaving {
        eng::Handle<eng::SceneObject> object;
        RoomFlight flight;
        float seconds = 0.0f;
        std::function<void()> landed;
    };
    std::vector<RoomLeaving> m_roomLeaving;
    void UpdateFlights();
    void HoldFlightLock();
    void UpdateShine();
    // A child of the plant's object by name, made by `make` when missing (null when the plant has none).
    eng::SceneObject* PlantChild(const std::string& plantId, std::string_view name, bool create);
    bool m_reshine = true;
    std::pair<std::string, std::string> m_shining;
    float m_shineTime = 0.0f;
};

// The swirl of leaves around two plants that merge: once per merge, it
// spins up around the meeting point and is gone when the merge ends.
class MergeTornado : public eng::Component {
public:
    ENG_COMPONENT(MergeTornado)
    void Update() override;
    static constexpr int kLeaves = 8;
    static constexpr float kSeconds = 0.8f;

private:
    float m_seconds = 0.0f;
};

// A box that holds a plant that waited for a free cell: it drops onto its
// cell, hops now and then, and opens on a tap or by itself after
// kAutoOpenSeconds (not counting while the level-up window shows).
class GreenhousePlantBox : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(GreenhousePlantBox)
    void Update() override;
    void OnPointerClick(const eng::PointerEventData& data) override;
    void Open();
    bool IsLanded() const { return m_seconds >= kDropSeconds; }

    std::string plantId;
    int cell = -1;
    glm::vec3 landing{0.0f};
    // A box of plants that came back after waiting for a cell; false for a bought one.
    bool isRewardBox = true;
    static constexpr float kDropSeconds = 1.1f;
    static constexpr float kDropHeight = 10.0f;
    static constexpr float kAutoOpenSeconds = 5.0f;

private:
    float m_seconds = 0.0f;
    float m_autoOpen = 0.0f;
    float m_nextJump = 2.5f;
    float m_jump = -1.0f;
    bool m_opened = false;
};

// The bin beside the board: it shows when a plant may be sold, lights up
// while such a plant is dragged, takes a plant dropped over it when no open
// room spot needs it (a booster only on a full board) and pays its price,
// and marks surplus plants with a coin when the configuration asks. It
// re-checks once a second.
class GreenhouseBin : public eng::Component {
public:
    ENG_COMPONENT(GreenhouseBin)

    void Update() override;
    // Whether a plant standing at the world position is over the bin.
    bool Contains(const glm::vec3& position) const;
    // The drop of a plant over the bin: sold when the bin takes it.
    bool TryTake(const std::string& plantId);
    void Highlight(const std::string& plantId);
    void StopHighlight();
    void Refresh();

    eng::Handle<GreenhouseGrid> grid;
    eng::Handle<eng::SceneObject> view;
    eng::Handle<eng::MeshRenderer> body;
    static constexpr float kHalfSize = 0.85f;

private:
    float m_timer = 0.0f;
    bool m_shown = false;
};

// The bubble on a free cell that offers the next plant for a while: a tap
// opens its window (a rewarded advertisement or gems); when its time is up
// it goes.
class GreenhouseBubble : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(GreenhouseBubble)
    void Update() override;
    void OnPointerClick(const eng::PointerEventData& data) override;
    int cell = -1;
    // Seconds the offer has left, counted down by the frame time.
    double remaining = 0.0;
};

// The move-to-room button over a plant that fills an open room spot.
class GreenhouseRoomButton : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(GreenhouseRoomButton)
    void OnPointerClick(const eng::PointerEventData& data) override;
    std::string plantId;
};

// The bubble's window: the plant on offer, the time left, and the two ways to take it.
class RewardedPlantLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(RewardedPlantLayout)
    RewardedPlantLayout() : BaseLayout("Game.Merge.RewardedPlantLayout") {}
    static RewardedPlantLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnDestroy() override;
    void Update() override;
    void ShowPlant(int plantType, int stage);
    void BuyButtonClicked();
    void Close();

    eng::Handle<eng::Button> buyButton;
    eng::Handle<eng::Text> buyPrice;
    eng::Handle<Game::MainMenu::RewardedVideoButton> getButton;
    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::SceneObject> plantName;
    eng::Handle<eng::Text> stageText;
    eng::Handle<eng::Text> timerText;

private:
    int m_shownSeconds = -1;
    std::uint64_t m_buy = 0;
    std::uint64_t m_close = 0;
};

// The heads-up screen of the greenhouse: the coins, the next plant's progress
// and the play button (the player's next level), which leaves for the levels.
class GreenhouseMainLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(GreenhouseMainLayout)
    GreenhouseMainLayout() : BaseLayout("Game.Merge.GreenhouseMainLayout") {}
    static GreenhouseMainLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnDestroy() override;
    // Refreshes the coins, the level on the play button and the progress.
    void Refresh();
    void OnGoToGameButtonClick();

    eng::Handle<eng::Button> playButton;
    eng::Handle<eng::SceneObject> playLevelText;
    eng::Handle<eng::Text> coinsText;
    eng::Handle<eng::SceneObject> progressFill;
    eng::Handle<eng::Text> progressText;
    // The badge with the number of plants that wait for a free cell.
    eng::Handle<eng::SceneObject> plantsQueue;
    eng::Handle<eng::Text> plantsQueueCounter;
    void SetQueueCount(int count);
    // The tutorial hides the play button while a step wants the player on the board.
    void SetPlayButtonVisibleForTutor(bool visible);

private:
    std::uint64_t m_click = 0;
    std::uint64_t m_plantsChanged = 0;
    bool m_leaving = false;
};

// The window that opens the first time a kind reaches a stage.
class MergeLevelUpLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(MergeLevelUpLayout)
    MergeLevelUpLayout() : BaseLayout("Game.Merge.MergeLevelUpLayout") {}
    static MergeLevelUpLayout& Create(eng::SceneObject& container);
    void LayoutInit() override;
    void OnDestroy() override;
    // Shows the plant's name and stage.
    void ShowPlant(int plantType, int stage);
    void Close();

    eng::Handle<eng::Button> closeButton;
    eng::Handle<eng::SceneObject> plantName;
    eng::Handle<eng::Text> stageText;

private:
    std::uint64_t m_click = 0;
};

// The greenhouse screens of the areas above it: each maker builds its
// screen under the greenhouse's window container when the scene is built
// (and may add a button to the main screen's root), the module takes the
// screen up by its layout name, and `opened` runs once the main screen is
// up. The areas fill this at start-up; the composition empties it when it
// ends. Main thread only.
struct GreenhouseScreenMakers {
    struct Maker {
        std::string layoutName;
        std::function<void(eng::SceneObject& windows, eng::SceneObject& mainScreen)> build;
        std::function<void()> opened;
    };
    std::vector<Maker> makers;
    // Replaces an earlier maker of the same name.
    void Set(Maker maker);
    static GreenhouseScreenMakers& Current();
};

// The module of the greenhouse scene state: builds the board over the saved
// plants, registers the screens, switches between the main screens and the
// level-up window (queuing level-up windows that come while one shows), and
// places plants given while the greenhouse is open.
class MergeModule : public BaseControllers::BaseNonMonoModule {
public:
    MergeModule();
    ~MergeModule() override;

    void ModuleInit() override;
    void ModuleUpdate() override;
    void ModuleDestroy() override;

    // The running greenhouse, null outside it.
    static MergeModule* Instance() { return s_instance; }
    TutorModule* Tutor() const { return m_tutor.get(); }
    MergeBoard* Board() { return m_board.get(); }
    Core::Menu::MenuLayoutController& Layouts() { return m_layouts; }
    // True while the level-up window shows.
    bool AnyWindowActive() const { return m_hasActiveWindow; }
    // The rooms the bin and the next plant serve.
    IGreenhouseRooms& Rooms();
    eng::Handle<GreenhouseBin> bin;
    // The tab bar, null when the scene has none.
    NavigationLayout* Navigation() const;

    void OpenMergeGeneralLayout();
    void OpenMergeLevelUpLayout();
    // Opens the due migration result screen (the plants-removed one once the
    // greenhouse's windows are closed, after 0.8 s); the general layout's
    // opening asks each time.
    void ShowMigrationResults();
    void CloseAnyMergeWindow();

    // The bubble plant: offered after a merge when the offer may come, on the
    // free cell nearest the last merge; taken by an advertisement or gems.
    void TrySpawnBubble();
    // Puts the bubble on the free cell nearest `nearCell` and starts its
    // offer; false while a bubble is on the board already.
    bool SpawnBubble(int nearCell);
    // The player takes the plant ("rewarded" or "hard"): it lands on the bubble's cell.
    void ClaimBubble(const std::string& currency);
    // The bubble goes (expired or cleared).
    void RemoveBubble();
    RewardedPlantData* Bubble() const { return m_rewardedPlant; }
    // The seconds the bubble on the board has left; negative without one.
    double BubbleSecondsRemaining() const;

    // Marks the plants that fill an open room spot (none while the rooms
    // are not in the game) and shows their buttons.
    void RefreshRoomButtons();
    // The move-to-room button: the plant goes only when a room takes it.
    void MoveToRoom(const std::string& plantId);
    // Plants that wait for a free cell (boxes on their way not counted).
    int WaitingCount() const;
    // The box on the cell opened: its plant takes the cell.
    void OpenBox(const std::string& plantId, int cell, bool isRewardBox = true);
    // Brings the granted plant (a saved plant without a cell) in a bought
    // box on a random free cell; false (logged) when no cell is free or the
    // plant is not one waiting for a cell.
    bool GeneratePurchasedPlantBox(const std::string& plantId);
    // The boxes on the board: (cell, plant id), in the order they came.
    const std::vector<std::pair<int, std::string>>& Boxes() const { return m_boxed; }
    GreenhouseGrid* Grid() const;

private:
    void PlacePending();
    void BringWaitingPlants();
    void SpawnBox(const std::string& plantId, bool isRewardBox = true);
    void FlyToQueue(const std::string& plantId);
    // The migration result screens read the greenhouse through these while it runs.
    void InstallMigrationHooks();
    glm::vec3 QueueBadgePoint() const;
    void RefreshQueueCount();
    void FindSoundModule();
    // A plant given while the greenhouse is open: heard coming, then taking off.
    void PlayArrivalSounds();

    static inline MergeModule* s_instance = nullptr;
    std::unique_ptr<MergeBoard> m_board;
    Core::Menu::MenuLayoutController m_layouts;
    eng::Handle<GreenhouseGrid> m_grid;
    eng::Handle<NavigationLayout> m_navigation;
    PlantsFromGameplayData* m_plantsFromLevels = nullptr;
    std::unique_ptr<IGreenhouseRooms> m_configRooms;
    RewardedPlantData* m_rewardedPlant = nullptr;
    eng::Handle<eng::SceneObject> m_bubble;
    int m_bubbleCell = -1;
    std::uint64_t m_bubbleCleared = 0;
    bool m_hasActiveWindow = false;
    std::deque<std::string> m_waitingWindows;
    std::vector<std::pair<eng::Signal<>*, std::uint64_t>> m_subscriptions;
    std::uint64_t m_maxStage = 0;
    std::uint64_t m_plantsGiven = 0;
    bool m_initialised = false;
    std::pair<int, int> m_lastLevelUp{0, 0};
    std::deque<std::pair<int, int>> m_waitingLevelUps;
    // A plant list of the module's own when the data module has none.
    std::unique_ptr<PlantsData> m_ownPlants;
    // Plants that found the board full: they come back as boxes.
    std::set<std::string> m_waitedForCell;
    // Plants on their way into the waiting plants' badge.
    int m_queueFlying = 0;
    eng::RoutineHandle m_migrationRoutine;
    // Plants in a box on the board, with the box's cell, in the order the boxes came.
    std::vector<std::pair<int, std::string>> m_boxed;
    bool IsBoxed(const std::string& plantId) const;
    int m_shownQueueCount = -1;
    std::unique_ptr<TutorModule> m_tutor;
    // The scene's sounds, registered with the module registry while the greenhouse runs.
    eng::Handle<Sound::SoundModule> m_sound;
};

// The "Gallery" scene: the greenhouse's camera and light, its glass walls,
// the board, and the screens under "GreenhouseMenu" and "MergeMenus".
void BuildGalleryScene(eng::World& world);

}  // namespace Game::Merge
