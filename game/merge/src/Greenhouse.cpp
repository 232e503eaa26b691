/*
 * Runs the merge greenhouse: plants stand on a 3D grid, are dragged onto partners to merge, sold
 * in a bin or sent to a room, while canvas layouts show coins, progress and windows. MergeBoard
 * knows which plant is on which cell; the grid's views follow it through SyncPlants, so a change
 * to the board needs a sync to be seen. MergeModule owns the board and ties events to windows,
 * boxes, the bubble offer and the waiting queue; scene components reach it through
 * MergeModule::Instance(). BuildGalleryScene has to run before ModuleInit, which looks its objects
 * up by name and type.
 */
#include "game/merge/Greenhouse.h"

#include "game/merge/HelperHand.h"
#include "game/merge/Tutor.h"

#include "game/merge/Bin.h"
#include "game/merge/GreenhouseMessageBox.h"
#include "game/merge/MergeAnalytics.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/MergeHints.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/PlantTypes.h"
#include "game/merge/PlantsFromGameplayData.h"
#include "game/merge/RewardedPlantData.h"
#include "game/merge/RoomSending.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/BubblePlantClaimEvent.h"
#include "game/analytics/BubblePlantStateEvent.h"
#include "game/analytics/FirstLevelsFunnel.h"
#include "game/analytics/PlantStateEvent.h"
#include "game/core/ButtonScaleAnimator.h"
#include "game/core/CoreLoopModule.h"
#include "game/core/DataEvents.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GlobalManager.h"
#include "game/core/HardPurchaseType.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MigrationResultLayout.h"
#include "game/core/Modules.h"
#include "game/core/NewMetaMigrationResultLayout.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/SoundModule.h"
#include "game/core/SoundModuleBuilder.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/HardShopLayout.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/menus/ScreenBuilder.h"
#include "game/sdk/AdsModule.h"

#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/Plane3D.h"
#include "eng/render/Camera.h"
#include "eng/render/Light.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <unordered_map>

namespace Game::Merge {

namespace {

using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

// Screens are built under these names, looked up by them in the layout controller and switched on
// and off by them through layout events, so both sides have to use the same constant.
constexpr std::string_view kMainLayout = "GreenhouseMainLayout";
constexpr std::string_view kLevelUpLayout = "MergeLevelUpLayout";
constexpr std::string_view kMenuContainer = "GreenhouseMenu";
constexpr std::string_view kMergeContainer = "MergeMenus";
constexpr std::string_view kRewardedPlantLayout = "RewardedPlantLayout";
constexpr std::string_view kNavigationLayout = "NavigationLayout";
constexpr std::string_view kNoAdsLayout = "NoAdsLayout";
// How long a refused purchase's toast stays.
constexpr float kNoGemsToastSeconds = 1.0f;
// The waiting plants' badge counts up to this; a plant beyond it finds the queue full.
constexpr int kMaxQueueShown = 99;
// Arriving plants are heard taking off this long after they were announced.
constexpr float kFlowerFlySoundDelay = 1.5f;
// The pages the tab bar switches to, made by the areas that own them.
constexpr std::array<std::string_view, 4> kPages = {"HardShopLayout", "GalleryShopLayout",
                                                    "RoomCollectionLayout", "RoomMenuLayout"};
// A plant's pot stands this far below its cell's centre.
constexpr float kPlantDrop = 0.5f;

// Splits 0xRRGGBB into channels from 0 to 1 with alpha 1. For example 0xA9D8B8 gives 169/255,
// 216/255 and 184/255, about 0.66, 0.85 and 0.72.
eng::Color Srgb(std::uint32_t rgb)
{
    return eng::Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                      1.0f);
}

// One head colour per flower kind, saturated and distinct on the mint board.
constexpr std::array<std::uint32_t, kFlowerKindCount> kFlowerColours = {
    0xF4F4F4, 0xE6A8D7, 0x4CBF5C, 0xF78C2A, 0xF7C531, 0xE8483B, 0xC2185B, 0xFF6F91, 0x3C8DE0,
    0x9B5DE5, 0xF8A5C2, 0x7E57C2, 0xFF9800, 0xEC407A, 0xFFE082, 0xFFFFFF, 0x8E44AD, 0xD81B60,
    0xFF5722, 0xAB47BC, 0xF06292, 0x26C6DA, 0xE53935, 0xF48FB1, 0xFFD54F};

// Makes a new material on each call. The cells and the bin's body use it directly because they are
// recoloured at run time; shapes of fixed colour go through SharedMaterial.
std::shared_ptr<eng::Material> LitMaterial(std::uint32_t rgb, const std::string& name)
{
    auto material = eng::Material::Create("Lit", name);
    material->SetColor(Srgb(rgb));
    return material;
}

// The materials of the greenhouse's shapes, made once per colour.
const std::shared_ptr<eng::Material>& SharedMaterial(std::uint32_t rgb)
{
    // The map lives as long as the process and keeps its materials alive. Shapes of one colour
    // share a material, so recolouring one through it would recolour the others too.
    static std::unordered_map<std::uint32_t, std::shared_ptr<eng::Material>> materials;
    auto& material = materials[rgb];
    if (!material) {
        material = LitMaterial(rgb, "Greenhouse");
    }
    return material;
}

// Position and scale are local to the parent, so the pieces of a plant move and shrink with its
// root. The shape gets no collider: what can be tapped or dragged adds its own to the root object.
eng::SceneObject& Shape(eng::World& world, std::string name, eng::Transform& parent,
                        const std::shared_ptr<eng::Mesh>& mesh, std::uint32_t rgb, const glm::vec3& position,
                        const glm::vec3& scale)
{
    eng::SceneObject& object = world.CreateObject(std::move(name), &parent);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    object.AddComponent<eng::MeshRenderer>(mesh, SharedMaterial(rgb));
    return object;
}

// Copies the camera's matrices and pixel rectangle into a value that does not follow later
// changes. Callers therefore build it again for each ray, and the grid does so each frame for the
// pointer system.
eng::CameraView ViewOf(const eng::Camera& camera)
{
    eng::CameraView view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    const eng::Rect rect = camera.pixelRect();
    view.viewport = {rect.x, rect.y, rect.width, rect.height};
    return view;
}

// Eases in and out over t from 0 to 1 and keeps both ends exact: 0.25 gives 0.125, 0.5 gives 0.5,
// 0.75 gives 0.875 and 1 gives 1.
float InOutQuad(float t)
{
    return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
}

// Returns null when there is no data module, so callers have to check before reading or paying.
Data::PlayerData* Profile()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

// Plays one of the greenhouse's sounds on the scene's sound module; nothing without one.
void PlaySound(void (Sound::SoundModule::*play)())
{
    if (Sound::SoundModule* sound = Sound::SoundModule::Instance()) {
        (sound->*play)();
    }
}

// Does nothing for a null object or one without a LocalizedText beneath it, so an unresolved
// handle may be passed in.
void SetVal1(eng::SceneObject* object, const std::string& value)
{
    if (object != nullptr) {
        if (auto* text = object->GetComponentInChildren<Core::I18n::LocalizedText>(true)) {
            text->SetVal1(value);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ plant

bool GreenhousePlant::WorldPointUnder(const glm::vec2& screen, glm::vec3& world) const
{
    // Shoots a ray from the camera through the screen point and cuts it with the plane z = the
    // plant's own depth. With a ray origin at z -17.5, a direction z of 0.86 and a plant at z
    // -0.3, t is 17.2 / 0.86 = 20. On failure it returns false and leaves the output untouched.
    const GreenhouseGrid* g = grid.Get();
    const eng::Camera* cam = g != nullptr ? g->camera() : nullptr;
    if (cam == nullptr) {
        return false;
    }
    const eng::Ray3D ray = ViewOf(*cam).ScreenPointToRay(screen);
    // The plane of the plant's depth, facing the camera.
    const float z = transform().position().z;
    // A ray running parallel to the plane does not meet it, and the division below would give a
    // huge or infinite t.
    if (std::abs(ray.direction.z) < 1e-6f) {
        return false;
    }
    const float t = (z - ray.origin.z) / ray.direction.z;
    // A negative t means the plane lies behind the ray's origin, so no point under the pointer
    // exists.
    if (t < 0.0f) {
        return false;
    }
    world = ray.origin + ray.direction * t;
    return true;
}

// Starts a slide from where the plant is now. m_settleT is the progress from 0 to 1, and 1 means
// at rest; an instant settle places the plant at once and starts at 1, so Update has nothing left
// to do.
void GreenhousePlant::SettleTo(const glm::vec3& target, bool instantly)
{
    m_settleFrom = transform().position();
    m_settleTo = target;
    m_settleT = instantly ? 1.0f : 0.0f;
    if (instantly) {
        transform().SetPosition(target);
    }
}

void GreenhousePlant::Update()
{
    // A dragged plant belongs to the pointer: a slide still running would pull it back towards its
    // cell between two drag events.
    if (m_dragging || m_settleT >= 1.0f) {
        return;
    }
    // Time is turned into a share of kSettleSeconds and capped at 1, where the easing returns
    // exactly 1, so the last frame ends on the target whatever the frame length.
    m_settleT = std::min(1.0f, m_settleT + eng::Time::deltaTime / kSettleSeconds);
    transform().SetPosition(m_settleFrom + (m_settleTo - m_settleFrom) * InOutQuad(m_settleT));
}

void GreenhousePlant::OnBeginDrag(const eng::PointerEventData& data)
{
    GreenhouseGrid* g = grid.Get();
    MergeModule* module = MergeModule::Instance();
    // Plants flying in or merging have isInteractable off, and open windows block dragging as
    // well. A refusal leaves m_dragging false, which makes the later OnDrag and OnEndDrag of the
    // same gesture return early.
    if (g == nullptr || module == nullptr || !isInteractable || IsSettling() || module->AnyWindowActive()) {
        return;
    }
    glm::vec3 world;
    if (!WorldPointUnder(data.position, world)) {
        return;
    }
    // Keeps the distance between the plant and the point that was grabbed, so the plant does not
    // jump to put its origin under the pointer.
    m_dragOffset = transform().position() - world;
    m_dragging = true;
    // -1 stands for no cell. OnDrag replaces it with the cell found under the plant, and OnEndDrag
    // hands the last value to Drop.
    m_hoveredCell = -1;
    glm::vec3 lifted = transform().position();
    lifted.z = kLiftZ;
    transform().SetPosition(lifted);
    // These marks are undone in different places: DragStop resets the cells and rings,
    // StopHighlight the bin, and the room button comes back through RefreshRoomButtons, which
    // SyncPlants calls after the drop.
    g->DragStart();
    g->HighlightPartners(plantId);
    g->SetRoomButton(plantId, false);
    if (GreenhouseBin* b = module->bin.Get()) {
        b->Highlight(plantId);
    }
    MergeEvents::OnBeganDraggingPlant().Send(plantId);
    MergeEvents::OnStartedDraggingAnyPlant().Send();
    PlaySound(&Sound::SoundModule::PlayTake);
}

// Follows the pointer in x and y at the lifted depth and keeps m_hoveredCell up to date for the
// release. Does nothing if OnBeginDrag refused the gesture or the pointer's ray misses the plant's
// plane.
void GreenhousePlant::OnDrag(const eng::PointerEventData& data)
{
    GreenhouseGrid* g = grid.Get();
    glm::vec3 world;
    if (!m_dragging || g == nullptr || !WorldPointUnder(data.position, world)) {
        return;
    }
    const glm::vec3 here = transform().position();
    // The y is held at kLowestY or above, so the plant stops there while the pointer goes on down.
    // The depth set by the lift is kept.
    transform().SetPosition({world.x + m_dragOffset.x, std::max(world.y + m_dragOffset.y, kLowestY), here.z});
    MergeModule* module = MergeModule::Instance();
    const int own = module != nullptr && module->Board() != nullptr ? module->Board()->CellOf(plantId) : -1;
    // The hover test uses the plant's clamped position and not the pointer's. BoardPointOf first
    // turns it into the coordinates in which the cell centres are stored.
    m_hoveredCell = MergeBoard::HoveredCell(g->CellCentres(), GreenhouseGrid::CellHalfSize(),
                                            g->BoardPointOf(transform().position()),
                                            GreenhouseGrid::PlantHalfSize(), own);
    g->DragHover(m_hoveredCell);
}

void GreenhousePlant::OnEndDrag(const eng::PointerEventData&)
{
    if (!m_dragging) {
        return;
    }
    // Cleared before the bin and the grid act. SyncPlants passes over a dragged plant and Update
    // does not slide one, so with the flag still set the plant would stay where it was released.
    m_dragging = false;
    PlaySound(&Sound::SoundModule::PlayRelease);
    MergeModule* module = MergeModule::Instance();
    GreenhouseBin* bin = module != nullptr ? module->bin.Get() : nullptr;
    // The bin is asked before the grid. TryTake stops the grid's drag and sends
    // OnStoppedDraggingPlant by itself, so a sale skips the steps below; a plant the bin refuses
    // goes on as a normal drop.
    if (bin != nullptr) {
        bin->StopHighlight();
        if (bin->Contains(transform().position()) && bin->TryTake(plantId)) {
            // Sold: the plant flies into the bin; this component is gone with it.
            return;
        }
    }
    MergeEvents::OnStoppedDraggingPlant().Send();
    if (GreenhouseGrid* g = grid.Get()) {
        // The drag marks are cleared first, while the plant views are still those of the drag;
        // Drop may then rebuild views or start a merge.
        g->DragStop();
        g->Drop(*this, m_hoveredCell);
    }
}

// ------------------------------------------------------------------- grid

void GreenhouseGrid::BuildCells(int count)
{
    // Lays the cells out row by row from the top left, centred on the grid's origin. The row count
    // is rounded up: with four columns, 18 cells give (18 + 3) / 4 = 5 rows.
    eng::World& world = gameObject().world();
    const int rows = (count + MergeBoard::kColumns - 1) / MergeBoard::kColumns;
    m_cellCentres.clear();
    m_cellRenderers.clear();
    const auto mesh = eng::PrimitiveMeshes::RoundedBox({kCellSize, kCellSize, 0.12f}, 0.22f);
    for (int i = 0; i < count; ++i) {
        const int column = i % MergeBoard::kColumns;
        const int row = i / MergeBoard::kColumns;
        // The 1.5 centres four columns, which land at -1.5, -0.5, 0.5 and 1.5 steps. Rows count
        // downwards: of five rows, row 0 is 2 steps above the middle and row 4 is 2 steps below.
        const glm::vec2 centre{(static_cast<float>(column) - 1.5f) * kCellStep,
                               (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * kCellStep};
        m_cellCentres.push_back(centre);
        eng::SceneObject& cell = world.CreateObject("Cell" + std::to_string(i), &transform());
        // The camera looks along positive z, so the cells at local z 0.1 lie behind the plants,
        // which stand at -0.3.
        cell.transform().SetLocalPosition({centre.x, centre.y, 0.1f});
        // A cell has a material of its own because DragHover colours the cells one by one.
        auto& renderer = cell.AddComponent<eng::MeshRenderer>(mesh, LitMaterial(0xA9D8B8, "Cell"));
        m_cellRenderers.emplace_back(&renderer);
    }
    DragStop();
}

// Gives the world position for a plant's pot, kPlantDrop below the cell's centre and a little in
// front of it. An index outside the grid, such as the -1 for a plant without a cell, gives the
// grid's own position.
glm::vec3 GreenhouseGrid::CellPosition(int cell) const
{
    if (cell < 0 || cell >= static_cast<int>(m_cellCentres.size())) {
        return transform().position();
    }
    const glm::vec2 c = m_cellCentres[static_cast<std::size_t>(cell)];
    return transform().TransformPoint({c.x, c.y - kPlantDrop, -0.3f});
}

// Undoes CellPosition in x and y: a plant on a cell whose centre is at y 1.2 has local y 0.7, and
// adding the 0.5 drop gives 1.2 again.
glm::vec2 GreenhouseGrid::BoardPointOf(const glm::vec3& plantPosition) const
{
    const glm::vec3 local = transform().InverseTransformPoint(plantPosition);
    return {local.x, local.y + kPlantDrop};
}

// The flag is set before DragHover runs, because that method picks its colours by it.
void GreenhouseGrid::DragStart()
{
    m_dragging = true;
    DragHover(-1);
}

// Repaints the whole grid on each call, so the previously hovered cell need not be remembered. At
// rest the cells share one green; during a drag they turn lighter and the hovered one yellow. With
// -1 no index matches, so none is lit.
void GreenhouseGrid::DragHover(int cell)
{
    m_hovered = cell;
    for (std::size_t i = 0; i < m_cellRenderers.size(); ++i) {
        if (eng::MeshRenderer* r = m_cellRenderers[i].Get()) {
            std::uint32_t colour = 0xA9D8B8;
            if (m_dragging) {
                colour = static_cast<int>(i) == cell ? 0xFFF3B0 : 0xC9EBD3;
            }
            r->material()->SetColor(Srgb(colour));
        }
    }
}

void GreenhouseGrid::DragStop()
{
    m_dragging = false;
    DragHover(-1);
    StopHighlighting();
}

// Finds a named child of a plant's view, or builds it when asked to. Marks are made once and then
// switched on and off; they are children of the view, so a view rebuilt by SyncPlants starts
// without them. Returns null when the plant has no view, or when the mark is absent and create is
// false.
eng::SceneObject* GreenhouseGrid::PlantChild(const std::string& plantId, std::string_view name, bool create)
{
    eng::SceneObject* plant = PlantObject(plantId);
    if (plant == nullptr) {
        return nullptr;
    }
    for (eng::Transform* child : plant->transform().children()) {
        if (child->gameObject().name() == name) {
            return &child->gameObject();
        }
    }
    if (!create) {
        return nullptr;
    }
    eng::World& world = gameObject().world();
    eng::SceneObject& made = world.CreateObject(std::string(name), &plant->transform());
    // The name also picks the look: "MergeHighlight" gives the ring and another name gives the
    // sparkle. A third kind of mark would need its own branch here.
    if (name == "MergeHighlight") {
        // A golden ring standing behind the pot.
        Shape(world, "Ring", made.transform(), eng::PrimitiveMeshes::Ring(0.8f, 40), 0xF6C343,
              {0.0f, 0.45f, 0.35f}, glm::vec3(1.15f));
    } else {
        // A white sparkle over the flower: two crossed rays and a glint.
        made.transform().SetLocalPosition({0.32f, 1.05f, -0.45f});
        Shape(world, "RayA", made.transform(), eng::PrimitiveMeshes::Cube(), 0xFFFFFF, {0.0f, 0.0f, 0.0f},
              {0.05f, 0.34f, 0.02f});
        Shape(world, "RayB", made.transform(), eng::PrimitiveMeshes::Cube(), 0xFFFFFF, {0.0f, 0.0f, 0.0f},
              {0.34f, 0.05f, 0.02f});
        Shape(world, "Glint", made.transform(), eng::PrimitiveMeshes::Sphere(10, 8), 0xFFF3B0,
              {0.0f, 0.0f, 0.0f}, glm::vec3(0.1f));
    }
    return &made;
}

// Puts a ring on the plants the board's rules name as partners of the dragged one.
// StopHighlighting hides the rings again when the drag ends.
void GreenhouseGrid::HighlightPartners(const std::string& draggedId)
{
    MergeModule* module = MergeModule::Instance();
    const MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    if (board == nullptr) {
        return;
    }
    for (const std::string& id : MergePlantsTools::MergeablePartners(*board, draggedId)) {
        if (eng::SceneObject* ring = PlantChild(id, "MergeHighlight", true)) {
            ring->SetActive(true);
        }
    }
}

void GreenhouseGrid::StopHighlighting()
{
    for (const PlantView& view : m_plants) {
        // Asked without create, so a plant that has had no ring is not given one just to hide it.
        if (eng::SceneObject* ring = PlantChild(view.plantId, "MergeHighlight", false)) {
            ring->SetActive(false);
        }
    }
}

// Reports the ring's own active flag. A plant without a view or without a ring counts as not
// highlighted.
bool GreenhouseGrid::IsHighlighted(const std::string& plantId) const
{
    const eng::SceneObject* plant = PlantObject(plantId);
    if (plant == nullptr) {
        return false;
    }
    for (const eng::Transform* child : plant->transform().children()) {
        if (child->gameObject().name() == "MergeHighlight") {
            return child->gameObject().activeSelf();
        }
    }
    return false;
}

// The empty id is refused first, because an unused half of the pair is an empty string too and
// would compare equal.
bool GreenhouseGrid::IsShining(const std::string& plantId) const
{
    return !plantId.empty() && (m_shining.first == plantId || m_shining.second == plantId) &&
           PlantObject(plantId) != nullptr;
}

// Moves the sparkle to a new pair when SyncPlants has asked for it through m_reshine, then
// animates the current pair. The choice waits while a plant is dragged or two are merging; the
// flag stays set, so it is made in a later frame.
void GreenhouseGrid::UpdateShine()
{
    MergeModule* module = MergeModule::Instance();
    const MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    if (board == nullptr) {
        return;
    }
    if (m_reshine && !m_dragging && !IsMerging()) {
        m_reshine = false;
        // The old pair is put out before the new one is stored over it. A plant that has left the
        // board gives null here and is skipped.
        for (const std::string* id : {&m_shining.first, &m_shining.second}) {
            if (eng::SceneObject* sparkle = PlantChild(*id, "Shine", false)) {
                sparkle->SetActive(false);
            }
        }
        m_shining = MergePlantsTools::PlantsPairWithLowerLevel(*board);
        for (const std::string* id : {&m_shining.first, &m_shining.second}) {
            // The sparkle is created on demand for a real id; an empty id names no plant and must
            // not ask for one.
            if (eng::SceneObject* sparkle = PlantChild(*id, "Shine", !id->empty())) {
                sparkle->SetActive(true);
            }
        }
    }
    // The sparkles twinkle.
    m_shineTime += eng::Time::deltaTime;
    // The scale swings between 0.5 and 1.0, as 0.75 plus or minus 0.25, while the sparkle turns by
    // one radian a second.
    const float twinkle = 0.75f + 0.25f * std::sin(m_shineTime * 5.0f);
    for (const std::string* id : {&m_shining.first, &m_shining.second}) {
        if (eng::SceneObject* sparkle = PlantChild(*id, "Shine", false)) {
            sparkle->transform().SetLocalScale(glm::vec3(twinkle));
            sparkle->transform().SetLocalRotation(glm::angleAxis(m_shineTime, glm::vec3(0.0f, 0.0f, 1.0f)));
        }
    }
}

// Searches the views by id. Plants handed over to FlyOff or FlyToRoom are no longer among them,
// and the result is also null if a view's object has been destroyed, so callers have to check it.
eng::SceneObject* GreenhouseGrid::PlantObject(const std::string& plantId) const
{
    for (const PlantView& view : m_plants) {
        if (view.plantId == plantId) {
            return view.object.Get();
        }
    }
    return nullptr;
}

// Builds the root that takes pointer events: the collider and the GreenhousePlant sit on it, and
// the visible shapes hang below. The caller has to place the object and record it in m_plants, as
// SyncPlants does.
eng::SceneObject& GreenhouseGrid::MakePlant(const UserPlantData& plant)
{
    eng::World& world = gameObject().world();
    eng::SceneObject& root = world.CreateObject("Plant " + plant.plantId, &transform());
    auto& collider = root.AddComponent<eng::BoxCollider3D>();
    collider.SetSize({1.0f, 1.25f, 0.9f});
    collider.SetCenter({0.0f, 0.45f, 0.0f});
    auto& component = root.AddComponent<GreenhousePlant>();
    component.plantId = plant.plantId;
    component.grid = this;
    BuildPlantLook(world, root.transform(), plant.plantType, plant.currentStage);
    return root;
}

// Builds shapes under the given transform and nothing else, without collider, component or record.
// That is why board plants, plants flying to the queue and the bubble's preview can share it.
void GreenhouseGrid::BuildPlantLook(eng::World& world, eng::Transform& t, int plantType, int plantStage)
{
    const auto sphere = eng::PrimitiveMeshes::Sphere(16, 12);
    // The booster has one fixed look: it has no petals, and its stage is not read.
    if (plantType == kPlantBooster) {
        Shape(world, "Pot", t, eng::PrimitiveMeshes::Cylinder(16), 0x3C8DE0, {0.0f, 0.0f, 0.0f},
              {0.55f, 0.16f, 0.55f});
        Shape(world, "Bud", t, sphere, 0xF6C343, {0.0f, 0.45f, 0.0f}, glm::vec3(0.55f));
        Shape(world, "Spark", t, sphere, 0xFFFFFF, {0.12f, 0.58f, -0.22f}, glm::vec3(0.14f));
        return;
    }
    // A stage outside the range is drawn as the nearest valid one. The size factor grows by a
    // tenth a stage: stage 0 gives 0.8, stage 3 gives 1.1.
    const int stage = std::clamp(plantStage, 0, kMaxPlantStage);
    const float grow = 0.8f + 0.1f * static_cast<float>(stage);
    Shape(world, "Pot", t, eng::PrimitiveMeshes::Cylinder(16), 0xC8693E, {0.0f, 0.0f, 0.0f},
          {0.66f, 0.2f, 0.66f});
    Shape(world, "Rim", t, eng::PrimitiveMeshes::Cylinder(16), 0xE08A5C, {0.0f, 0.21f, 0.0f},
          {0.74f, 0.05f, 0.74f});
    // The stem starts at 0.22 and is 0.42 * grow long. Its centre is half of that higher, so at
    // grow 1.0 the centre is at 0.43 and the flower sits at 0.64. Both formulas have to change
    // together.
    const float stemTop = 0.22f + 0.42f * grow;
    Shape(world, "Stem", t, eng::PrimitiveMeshes::Cylinder(8), 0x5FAF4E, {0.0f, 0.22f + 0.21f * grow, 0.0f},
          {0.07f, 0.21f * grow, 0.07f});
    // The remainder maps a type beyond the table back into it, and the absolute value does the
    // same for a negative one: with 25 kinds, type 27 takes colour 2.
    const std::uint32_t colour =
        kFlowerColours[static_cast<std::size_t>(std::abs(plantType) % kFlowerKindCount)];
    // One petal per stage around the heart: the stage is read at a glance.
    const float radius = 0.2f * grow;
    // Petals are spread evenly over the circle, starting at the top (a quarter turn): stage 4 puts
    // them at 90, 180, 270 and 360 degrees. The lower bound of 1 gives stage 0 one petal and keeps
    // the division away from zero.
    for (int p = 0; p < std::max(1, stage); ++p) {
        const float a =
            6.2831853f * static_cast<float>(p) / static_cast<float>(std::max(1, stage)) + 1.5707963f;
        Shape(world, "Petal", t, sphere, colour,
              {std::cos(a) * radius, stemTop + std::sin(a) * radius, -0.05f}, glm::vec3(0.2f * grow));
    }
    Shape(world, "Heart", t, sphere, 0x8A5A2B, {0.0f, stemTop, -0.12f}, glm::vec3(0.16f * grow));
}

// Makes the coin when it is first shown and toggles it from then on. The bin calls this for the
// whole board on each refresh, so hiding a coin that was not made returns without creating
// anything.
void GreenhouseGrid::SetCoin(const std::string& plantId, bool shown)
{
    eng::SceneObject* plant = PlantObject(plantId);
    if (plant == nullptr) {
        return;
    }
    eng::SceneObject* coin = nullptr;
    for (eng::Transform* child : plant->transform().children()) {
        if (child->gameObject().name() == "Coin") {
            coin = &child->gameObject();
        }
    }
    if (coin == nullptr) {
        if (!shown) {
            return;
        }
        coin = &Shape(gameObject().world(), "Coin", plant->transform(), eng::PrimitiveMeshes::Cylinder(16),
                      0xF6C343, {0.34f, 0.12f, -0.42f}, {0.3f, 0.04f, 0.3f});
        // Turned a quarter around x, so that the flat face of the cylinder looks at the camera
        // like a coin.
        coin->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(90.0f, 0.0f, 0.0f))));
    }
    coin->SetActive(shown);
}

// Works like SetCoin, but the button has a collider and a component of its own, which carries the
// plant's id for MoveToRoom.
void GreenhouseGrid::SetRoomButton(const std::string& plantId, bool shown)
{
    eng::SceneObject* plant = PlantObject(plantId);
    if (plant == nullptr) {
        return;
    }
    eng::SceneObject* button = nullptr;
    for (eng::Transform* child : plant->transform().children()) {
        if (child->gameObject().name() == "RoomButton") {
            button = &child->gameObject();
        }
    }
    if (button == nullptr) {
        if (!shown) {
            return;
        }
        eng::World& world = gameObject().world();
        button = &world.CreateObject("RoomButton", &plant->transform());
        // The button floats above the flower with its collider between z -0.8 and -0.6, in front
        // of the plant's own, which ends at -0.45, so a tap on the disc meets the button first.
        button->transform().SetLocalPosition({0.0f, 1.35f, -0.7f});
        auto& collider = button->AddComponent<eng::BoxCollider3D>();
        collider.SetSize({0.6f, 0.6f, 0.2f});
        button->AddComponent<GreenhouseRoomButton>().plantId = plantId;
        Shape(world, "Disc", button->transform(), eng::PrimitiveMeshes::Circle(32), 0x58C35A,
              {0.0f, 0.0f, 0.0f}, glm::vec3(0.56f));
        // An arrow up: the plant goes to its room.
        Shape(world, "Shaft", button->transform(), eng::PrimitiveMeshes::Cube(), 0xFFFFFF,
              {0.0f, -0.05f, -0.02f}, {0.09f, 0.26f, 0.02f});
        eng::SceneObject& head = Shape(world, "Head", button->transform(), eng::PrimitiveMeshes::Cube(),
                                       0xFFFFFF, {0.0f, 0.09f, -0.02f}, {0.2f, 0.2f, 0.02f});
        head.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 45.0f))));
    }
    // RefreshRoomButtons repeats its calls for the whole board after each sync; a button already
    // in the wanted state is left alone.
    if (button->activeSelf() != shown) {
        button->SetActive(shown);
    }
}

// Hands the plant's object from the board views to the list that Update flies into the bin. Once
// out of m_plants, SyncPlants no longer sees it and cannot destroy it in mid-flight. Without its
// collider and component the plant cannot be picked up again.
void GreenhouseGrid::FlyOff(const std::string& plantId, const glm::vec3& target)
{
    for (auto it = m_plants.begin(); it != m_plants.end(); ++it) {
        if (it->plantId != plantId) {
            continue;
        }
        if (eng::SceneObject* object = it->object.Get()) {
            if (auto* collider = object->GetComponent<eng::BoxCollider3D>()) {
                collider->SetEnabled(false);
            }
            if (auto* plant = object->GetComponent<GreenhousePlant>()) {
                gameObject().world().Destroy(plant);
            }
            m_leaving.push_back(Leaving{object, target});
        }
        // Erasing invalidates the iterator, so the loop is left at once; a plant has one view.
        m_plants.erase(it);
        return;
    }
}

// Makes the views match the board in two passes: stale views are destroyed, then missing ones are
// made and the others sent to their cells. It reads the board and does not move plants on it, so
// callers change the board first. With instantly set, plants jump to their cells instead of
// sliding, as at the start of the scene.
void GreenhouseGrid::SyncPlants(bool instantly)
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    if (board == nullptr) {
        return;
    }
    eng::World& world = gameObject().world();
    // Views whose plant left the board, or whose stage changed, go.
    for (auto it = m_plants.begin(); it != m_plants.end();) {
        const int cell = board->CellOf(it->plantId);
        const UserPlantData* record = cell >= 0 ? board->PlantAt(cell) : nullptr;
        // A changed stage needs a new view because the shapes are built for one stage. A view
        // whose object has vanished is dropped too and made again below.
        if (record == nullptr || record->currentStage != it->stage || !it->object) {
            if (eng::SceneObject* object = it->object.Get()) {
                world.DestroyImmediate(object);
            }
            it = m_plants.erase(it);
            continue;
        }
        ++it;
    }
    for (const int cell : board->PlantCells()) {
        const UserPlantData* record = board->PlantAt(cell);
        if (record == nullptr) {
            continue;
        }
        eng::SceneObject* object = PlantObject(record->plantId);
        const bool fresh = object == nullptr;
        if (fresh) {
            object = &MakePlant(*record);
            object->transform().SetPosition(CellPosition(cell));
            m_plants.push_back(PlantView{record->plantId, record->plantType, record->currentStage, object});
            // Ids announced by FlyIn are used up here. erase returns the number removed, so a
            // non-zero result means this new view should arrive by air instead of appearing on its
            // cell.
            if (m_toArrive.erase(record->plantId) != 0) {
                // Counted before this flight is added, so with nothing in the air the first of a
                // group gets place 0, the next place 1, and so on.
                const int place = RunningFlights();
                m_arrivals.push_back(
                    Arrival{record->plantId, object, ArrivalFlight(place, CellPosition(cell), 1.0f)});
                // The plant cannot be dragged until UpdateFlights lands it and switches this on
                // again.
                object->GetComponent<GreenhousePlant>()->isInteractable = false;
                // The first pose is applied right away; otherwise the plant could be seen standing
                // on its cell before the flight begins.
                const FlightPose pose = m_arrivals.back().flight.PoseAt(0.0f);
                object->transform().SetPosition(pose.position);
                object->transform().SetLocalScale(glm::vec3(pose.scale));
                HoldFlightLock();
            }
        }
        if (auto* plant = object->GetComponent<GreenhousePlant>()) {
            // A plant in the hand or in the air is moved by the drag or by UpdateFlights, and a
            // slide would fight with them. New views are put on their cell directly, while older
            // ones slide there, which shows a change of cells.
            if (!plant->IsDragged() && !IsFlying(record->plantId)) {
                plant->SettleTo(CellPosition(cell), instantly || fresh);
            }
        }
    }
    // Done after the views exist, because the buttons are children of them. The flag then has
    // UpdateShine pick a new pair for the changed board.
    module->RefreshRoomButtons();
    m_reshine = true;
}

// Only remembers the ids. The flight starts when SyncPlants makes the view of such a plant, so
// this has to be called before the sync.
void GreenhouseGrid::FlyIn(const std::vector<std::string>& plantIds)
{
    m_toArrive.insert(plantIds.begin(), plantIds.end());
}

// Flies a loose copy of the plant's look to the badge. It is not entered in m_plants, so syncs
// ignore it, and UpdateFlights destroys it at the end and runs landed.
void GreenhouseGrid::FlyToQueue(const UserPlantData& plant, const glm::vec3& target,
                                std::function<void()> landed)
{
    eng::World& world = gameObject().world();
    eng::SceneObject& object = world.CreateObject("QueuedPlant " + plant.plantId, &transform());
    BuildPlantLook(world, object.transform(), plant.plantType, plant.currentStage);
    ArrivalFlight flight(RunningFlights(), target, 0.0f);
    const FlightPose pose = flight.PoseAt(0.0f);
    object.transform().SetPosition(pose.position);
    // The lower bound keeps a scale of zero off the transform when the pose shrinks to nothing.
    object.transform().SetLocalScale(glm::vec3(std::max(pose.scale, 0.001f)));
    m_queueArrivals.push_back(QueueArrival{&object, flight, 0.0f, std::move(landed)});
    HoldFlightLock();
}

// Covers plants flying to a cell; those on their way to the queue, a room or the bin are kept in
// other lists and do not count.
bool GreenhouseGrid::IsFlying(const std::string& plantId) const
{
    return std::any_of(m_arrivals.begin(), m_arrivals.end(),
                       [&plantId](const Arrival& a) { return a.plantId == plantId; });
}

// Holds the tab bar's flight lock while the count of running flights is above zero and releases it
// otherwise. It has to be called after each change to the arrival lists, or the tab bar would stay
// in its old state.
void GreenhouseGrid::HoldFlightLock()
{
    MergeModule* module = MergeModule::Instance();
    if (NavigationLayout* navigation = module != nullptr ? module->Navigation() : nullptr) {
        navigation->HoldLock(TabBarLock::PlantFlights, RunningFlights() > 0);
    }
}

// Hands the view over as FlyOff does, but along a RoomFlight that starts from where the plant is
// now. The callback is stored with the flight and run by UpdateFlights on arrival.
void GreenhouseGrid::FlyToRoom(const std::string& plantId, const glm::vec3& target,
                               std::function<void()> landed)
{
    for (auto it = m_plants.begin(); it != m_plants.end(); ++it) {
        if (it->plantId != plantId) {
            continue;
        }
        if (eng::SceneObject* object = it->object.Get()) {
            if (auto* collider = object->GetComponent<eng::BoxCollider3D>()) {
                collider->SetEnabled(false);
            }
            if (auto* plant = object->GetComponent<GreenhousePlant>()) {
                gameObject().world().Destroy(plant);
            }
            m_roomLeaving.push_back(RoomLeaving{object, RoomFlight(object->transform().position(), target),
                                                0.0f, std::move(landed)});
        }
        m_plants.erase(it);
        return;
    }
}

// Advances the flights to cells, to the queue badge and to a room. A finished or orphaned entry is
// erased inside the loop, which goes on with the iterator erase returns.
void GreenhouseGrid::UpdateFlights()
{
    const float dt = eng::Time::deltaTime;
    bool landedAny = false;
    for (auto it = m_arrivals.begin(); it != m_arrivals.end();) {
        eng::SceneObject* object = it->object.Get();
        // A sync can destroy a view in mid-flight, for instance when its plant left the board. The
        // record is then dropped and still counts as landed, so that the tab bar lock is looked at
        // again.
        if (object == nullptr) {
            it = m_arrivals.erase(it);
            landedAny = true;
            continue;
        }
        it->seconds += dt;
        eng::Transform& t = object->transform();
        if (it->seconds >= it->flight.Duration()) {
            MergeModule* module = MergeModule::Instance();
            // The cell is looked up again at landing and not taken from the start of the flight,
            // so a plant the board has moved meanwhile comes down where it now belongs.
            const int cell =
                module != nullptr && module->Board() != nullptr ? module->Board()->CellOf(it->plantId) : -1;
            t.SetPosition(CellPosition(cell));
            t.SetLocalScale(glm::vec3(1.0f));
            t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (auto* plant = object->GetComponent<GreenhousePlant>()) {
                plant->isInteractable = true;
                // An instant settle marks the plant as at rest, so it can be dragged straight
                // away.
                plant->SettleTo(CellPosition(cell), true);
            }
            it = m_arrivals.erase(it);
            landedAny = true;
            continue;
        }
        const FlightPose pose = it->flight.PoseAt(it->seconds);
        t.SetPosition(pose.position);
        t.SetLocalScale(glm::vec3(pose.scale));
        t.SetLocalRotation(glm::angleAxis(glm::radians(pose.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        ++it;
    }
    for (auto it = m_queueArrivals.begin(); it != m_queueArrivals.end();) {
        eng::SceneObject* object = it->object.Get();
        it->seconds += dt;
        // A flight whose object has vanished is finished the same way, callback included; the
        // module's count of plants on their way to the badge relies on that.
        if (object == nullptr || it->seconds >= it->flight.Duration()) {
            if (object != nullptr) {
                gameObject().world().DestroyImmediate(object);
            }
            // The callback is moved out and the entry erased before it runs, so it is called once
            // and finds the list without the finished flight.
            std::function<void()> landed = std::move(it->landed);
            it = m_queueArrivals.erase(it);
            landedAny = true;
            if (landed) {
                landed();
            }
            continue;
        }
        const FlightPose pose = it->flight.PoseAt(it->seconds);
        eng::Transform& t = object->transform();
        t.SetPosition(pose.position);
        t.SetLocalScale(glm::vec3(std::max(pose.scale, 0.001f)));
        t.SetLocalRotation(glm::angleAxis(glm::radians(pose.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        ++it;
    }
    // Looked at once, after both arrival lists have lost their finished entries.
    if (landedAny) {
        HoldFlightLock();
    }
    // Plants on their way to a room end like those for the queue: destroyed on arrival, with the
    // callback run after the entry is gone.
    for (auto it = m_roomLeaving.begin(); it != m_roomLeaving.end();) {
        eng::SceneObject* object = it->object.Get();
        it->seconds += dt;
        if (object == nullptr || it->seconds >= RoomFlight::Duration()) {
            if (object != nullptr) {
                gameObject().world().DestroyImmediate(object);
            }
            std::function<void()> landed = std::move(it->landed);
            it = m_roomLeaving.erase(it);
            if (landed) {
                landed();
            }
            continue;
        }
        const FlightPose pose = it->flight.PoseAt(it->seconds);
        object->transform().SetPosition(pose.position);
        object->transform().SetLocalScale(glm::vec3(std::max(pose.scale, 0.001f)));
        ++it;
    }
}

// Decides what a release means. A merge is only begun here: the board keeps both plants until
// FinishMerge runs kMergeSeconds later. With other outcomes, the sync at the end slides the views
// to the cells the board now gives.
void GreenhouseGrid::Drop(GreenhousePlant& plant, int hoveredCell)
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    if (board == nullptr) {
        return;
    }
    const int own = board->CellOf(plant.plantId);
    // A plant still flying in takes no drop: the dragged one settles back.
    if (const UserPlantData* under = board->PlantAt(hoveredCell);
        under != nullptr && IsFlying(under->plantId)) {
        SyncPlants(false);
        return;
    }
    const MergeBoard::DropKind kind = board->PerformMergeOrSwap(own, hoveredCell);
    if (kind == MergeBoard::DropKind::Merge) {
        const UserPlantData* target = board->PlantAt(hoveredCell);
        // Ids are kept rather than pointers, because the views may be rebuilt during the delay. A
        // non-empty m_mergeDragged is also what tells Update that a merge is running.
        m_mergeDragged = plant.plantId;
        m_mergeTarget = target->plantId;
        m_mergeT = 0.0f;
        // While this is set, ModuleUpdate brings no waiting plants and MoveToRoom refuses, so the
        // board holds still under the animation. FinishMerge clears it together with the tab bar's
        // merge lock.
        board->isMergingPlants = true;
        if (NavigationLayout* navigation = module->Navigation()) {
            navigation->HoldLock(TabBarLock::Merge, true);
        }
        // Leaves swirl around the meeting point while the two come together.
        eng::SceneObject& tornado = gameObject().world().CreateObject("Tornado", &transform());
        tornado.transform().SetPosition(CellPosition(hoveredCell) + glm::vec3(0.0f, 0.5f, -0.5f));
        tornado.AddComponent<MergeTornado>();
        // MergeTornado spaces its children by kLeaves, so that many are made. Their position does
        // not matter here, as its Update places them.
        for (int leaf = 0; leaf < MergeTornado::kLeaves; ++leaf) {
            Shape(gameObject().world(), "Leaf", tornado.transform(), eng::PrimitiveMeshes::Sphere(8, 6),
                  leaf % 2 == 0 ? 0x5FAF4E : 0x9BD77E, {0.0f, 0.0f, 0.0f}, {0.16f, 0.07f, 0.07f});
        }
        // Neither plant can be taken again while they fly together.
        for (const std::string& id : {m_mergeDragged, m_mergeTarget}) {
            if (eng::SceneObject* object = PlantObject(id)) {
                if (auto* p = object->GetComponent<GreenhousePlant>()) {
                    p->isInteractable = false;
                    // The two come to rest side by side, a quarter unit left and right of the
                    // cell's plant position and a little nearer to the camera.
                    p->SettleTo(CellPosition(hoveredCell) +
                                glm::vec3(id == m_mergeDragged ? -0.25f : 0.25f, 0.0f, -0.2f));
                }
            }
        }
        return;
    }
    // Also the way back for a plant dropped where nothing happens: its cell is unchanged, so it
    // slides home.
    SyncPlants(false);
}

// Ends the merge begun in Drop: releases the locks, lets the board join the plants, brings the
// views in line and then tells the listeners.
void GreenhouseGrid::FinishMerge()
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    const std::string dragged = std::move(m_mergeDragged);
    const std::string target = std::move(m_mergeTarget);
    // A moved-from string may hold anything, and Update reads an empty id as "no merge", so both
    // fields are cleared explicitly.
    m_mergeDragged.clear();
    m_mergeTarget.clear();
    // Released before the board is checked, so the tab bar does not stay locked when the module
    // has gone during the animation.
    if (NavigationLayout* navigation = module != nullptr ? module->Navigation() : nullptr) {
        navigation->HoldLock(TabBarLock::Merge, false);
    }
    if (board == nullptr) {
        return;
    }
    board->isMergingPlants = false;
    // This call changes the board; the animation before it ran on the old state.
    const MergeBoard::MergeResult result = board->MergePlants(dragged, target);
    if (!result.consumedId.empty()) {
        MergeEvents::OnPlantDestroyedByMerge().Send(result.consumedId);
        PlaySound(&Sound::SoundModule::PlayMergeSimple);
    }
    // Looked up after the merge, so the stage reported is the one the board holds now.
    if (const UserPlantData* grown = board->Plants().Find(result.survivorId)) {
        TrackMergeEvent(Analytics::PlantStateEvent("flower_merged", module->Rooms().CurrentRoomId(),
                                                   PlantTypeName(grown->plantType), grown->currentStage, ""));
    }
    // Synced before the events below, so their listeners find views that match the board. The
    // used-up plant's view goes, and a survivor with a new stage gets a newly made one in place of
    // the one Drop had locked.
    SyncPlants(false);
    if (result.survivorId.empty()) {
        return;
    }
    // The two outcomes lead to a bubble by different routes: without a level-up the event makes
    // the module try for one at once, otherwise it tries when the level-up window closes.
    if (result.levelUp) {
        MergeEvents::SendOnMaxUnlockedPlantLevelIncreasedEvent(result.survivorId);
    } else {
        MergeEvents::OnPlantsMergedWithoutLevelUpWindow().Send();
    }
}

// The pointer system gets a fresh copy of the camera each frame, since a copy does not follow a
// resized window. After that come the plants sold, the flights, the sparkles and the running
// merge.
void GreenhouseGrid::Update()
{
    if (eng::Camera* cam = m_camera.Get()) {
        eng::PointerSystem::Main().SetCamera(ViewOf(*cam));
    }
    // Plants sold in the bin fly to it at 5 units a second, shrinking by 5 a second.
    for (auto it = m_leaving.begin(); it != m_leaving.end();) {
        eng::SceneObject* object = it->object.Get();
        if (object == nullptr) {
            it = m_leaving.erase(it);
            continue;
        }
        eng::Transform& t = object->transform();
        const glm::vec3 to = it->target - t.position();
        const float step = 5.0f * eng::Time::deltaTime;
        // The last step snaps to the target. This also keeps normalize away from a zero vector
        // once the plant has arrived.
        t.SetPosition(glm::length(to) <= step ? it->target : t.position() + glm::normalize(to) * step);
        // From full size the plant is gone after about 0.2 seconds, so it covers about one unit at
        // most; shrinking, not arriving, ends the flight.
        const float scale = t.localScale().x - 5.0f * eng::Time::deltaTime;
        if (scale <= 0.01f) {
            gameObject().world().DestroyImmediate(object);
            it = m_leaving.erase(it);
            continue;
        }
        t.SetLocalScale(glm::vec3(scale));
        ++it;
    }
    UpdateFlights();
    UpdateShine();
    if (!m_mergeDragged.empty()) {
        m_mergeT += eng::Time::deltaTime;
        if (m_mergeT >= kMergeSeconds) {
            FinishMerge();
        }
    }
}

// -------------------------------------------------------------------- bin

bool GreenhouseBin::Contains(const glm::vec3& position) const
{
    // Compares x and y alone, because a dragged plant is lifted to another depth than the bin. A
    // hidden bin contains nothing.
    const glm::vec3 centre = transform().position();
    return m_shown && std::abs(position.x - centre.x) < kHalfSize &&
           std::abs(position.y - centre.y) < kHalfSize;
}

// Polls once a second, so that changes to the board or the rooms show up without an event; a sale
// or a plant sent to a room also refreshes at once.
void GreenhouseBin::Update()
{
    m_timer -= eng::Time::deltaTime;
    if (m_timer < 0.0f) {
        m_timer = 1.0f;
        Refresh();
    }
}

// Works out from the board and the rooms' plant spots whether the bin is shown, and which plants
// carry a coin.
void GreenhouseBin::Refresh()
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    if (board == nullptr) {
        return;
    }
    const BinConfig config = BinConfig::Current();
    const std::vector<RoomPlantSpotConfig> spots = BinRules::GetPlantSpots(module->Rooms());
    m_shown = BinRules::IsShown(*board, spots, config);
    // The child view is switched and not the bin's own object, whose component has to go on
    // refreshing to bring the bin back.
    if (eng::SceneObject* v = view.Get()) {
        v->SetActive(m_shown);
    }
    if (GreenhouseGrid* g = grid.Get()) {
        const std::set<std::string> surplus = BinRules::SurplusPlants(*board, spots);
        for (const int cell : board->PlantCells()) {
            const std::string& id = board->PlantAt(cell)->plantId;
            // Called for plants that are not surplus as well, which takes the coin off again when
            // a room starts to need one.
            g->SetCoin(id, config.showCoinsOnPlants && surplus.count(id) != 0);
        }
    }
}

// Colours the bin by the same check TryTake makes on release, so a green bin tells the player
// beforehand that this plant will be taken.
void GreenhouseBin::Highlight(const std::string& plantId)
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    const UserPlantData* plant = board != nullptr ? board->Plants().Find(plantId) : nullptr;
    if (plant == nullptr ||
        !BinRules::DestroyCheck(*board, *plant, BinRules::GetPlantSpots(module->Rooms()))) {
        return;
    }
    if (eng::MeshRenderer* b = body.Get()) {
        b->material()->SetColor(Srgb(0x5FAF4E));
    }
}

void GreenhouseBin::StopHighlight()
{
    if (eng::MeshRenderer* b = body.Get()) {
        // The same grey the body is built with in BuildGalleryScene; the two values have to agree.
        b->material()->SetColor(Srgb(0x8A8F98));
    }
}

// Sells the plant if the rules allow it and returns whether it did. On false nothing has changed,
// and the caller goes on with an ordinary drop.
bool GreenhouseBin::TryTake(const std::string& plantId)
{
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = module != nullptr ? module->Board() : nullptr;
    const UserPlantData* plant = board != nullptr ? board->Plants().Find(plantId) : nullptr;
    if (plant == nullptr ||
        !BinRules::DestroyCheck(*board, *plant, BinRules::GetPlantSpots(module->Rooms()))) {
        return false;
    }
    // The name for the analytics is put together first, because it reads the plant's record, which
    // RemovePlant takes off the board further down. A stage 3 plant is reported as its type's name
    // followed by "_3"; the booster has no stage.
    const std::string utilized = plant->plantType == kPlantBooster ? std::string("BOOSTER_PLANT")
                                                                   : PlantTypeName(plant->plantType) + "_" +
                                                                         std::to_string(plant->currentStage);
    eng::LogInfo("merge", "bin_used_flower " + utilized);
    Analytics::AnalyticsModule::TrackUtilizedPlant(utilized);
    const int price = BinConfig::Current().plantDestroyPrice;
    // Without a profile or with a price of zero no income is booked, but the plant is still taken.
    if (Data::PlayerData* profile = Profile(); profile != nullptr && price > 0) {
        profile->AddSoftCurrency(price, Analytics::SoftIncomeType::INCOME_DESTROY_PLANT);
    }
    if (GreenhouseGrid* g = grid.Get()) {
        // The view goes to the flight list before the plant leaves the board; in the opposite
        // order a sync in between would destroy it on the spot.
        g->DragStop();
        g->FlyOff(plantId, transform().position() + glm::vec3(0.0f, 0.2f, 0.0f));
    }
    board->RemovePlant(plantId);
    PlaySound(&Sound::SoundModule::PlayScrap);
    MergeEvents::OnStoppedDraggingPlant().Send();
    // One plant fewer can change which others are surplus and whether the bin is still needed.
    Refresh();
    return true;
}

// ---------------------------------------------------------------- tornado

void MergeTornado::Update()
{
    // Drives the leaves of one merge from the elapsed time alone, then destroys its object and the
    // leaves with it. Nobody has to stop it, so it may outlast the merge.
    m_seconds += eng::Time::deltaTime;
    if (m_seconds >= kSeconds) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    const float t = m_seconds / kSeconds;
    // The leaves circle faster and tighter as they rise, and fade out by shrinking.
    const float radius = 0.9f * (1.0f - 0.6f * t);
    // The turn in radians speeds up with t: 5.5 at half time and 18 at the end, nearly three
    // rounds. Meanwhile the radius falls from 0.9 to 0.36.
    const float spin = 14.0f * t * t + 4.0f * t;
    // Full size for the first four fifths, then down to nothing: at t 0.9 the leaves have half
    // their size.
    const float size = t < 0.8f ? 1.0f : 1.0f - (t - 0.8f) / 0.2f;
    int leaf = 0;
    for (eng::Transform* child : transform().children()) {
        const float a = spin + 6.2831853f * static_cast<float>(leaf) / static_cast<float>(kLeaves);
        // The remainder by three spreads the leaves over three heights, 0, 0.12 and 0.24 above the
        // rising base.
        const float height = 0.9f * t + 0.12f * static_cast<float>(leaf % 3);
        // The depth is squeezed to 0.4 of the radius, which makes the circle an ellipse seen from
        // the front.
        child->SetLocalPosition({std::cos(a) * radius, height, std::sin(a) * radius * 0.4f});
        child->SetLocalRotation(glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
        child->SetLocalScale(glm::vec3(0.16f, 0.07f, 0.07f) * size);
        ++leaf;
    }
}

// -------------------------------------------------------------- plant box

void GreenhousePlantBox::Update()
{
    // Runs through three phases: the fall, then waiting with small hops, then opening by itself.
    // Once opened, nothing moves any more, even if the object lasts a little longer.
    if (m_opened) {
        return;
    }
    const float dt = eng::Time::deltaTime;
    eng::Transform& t = transform();
    if (m_seconds < kDropSeconds) {
        m_seconds = std::min(kDropSeconds, m_seconds + dt);
        // Out-bounce from its height onto the cell.
        float x = m_seconds / kDropSeconds;
        float bounce = 0.0f;
        // The four parabolas are one fall and three smaller bounces, with 1 meaning on the cell.
        // For x 0.5 the second applies: x becomes -0.045 and the result is 0.0156 + 0.75 = 0.766,
        // so the box is at 0.234 of its drop height.
        if (x < 1.0f / 2.75f) {
            bounce = 7.5625f * x * x;
        } else if (x < 2.0f / 2.75f) {
            x -= 1.5f / 2.75f;
            bounce = 7.5625f * x * x + 0.75f;
        } else if (x < 2.5f / 2.75f) {
            x -= 2.25f / 2.75f;
            bounce = 7.5625f * x * x + 0.9375f;
        } else {
            x -= 2.625f / 2.75f;
            bounce = 7.5625f * x * x + 0.984375f;
        }
        t.SetPosition(landing + glm::vec3(0.0f, kDropHeight * (1.0f - bounce), 0.0f));
        if (m_seconds >= kDropSeconds) {
            // SpawnBox makes the box with its collider off, so it cannot be tapped before it has
            // landed.
            if (auto* collider = gameObject().GetComponent<eng::BoxCollider3D>()) {
                collider->SetEnabled(true);
            }
        }
        return;
    }
    // A small hop every two to three seconds.
    m_nextJump -= dt;
    if (m_nextJump <= 0.0f) {
        m_jump = 0.0f;
        // Depends on the cell: 2, 2.5 or 3 seconds, so neighbouring boxes do not hop in step.
        m_nextJump = 2.0f + static_cast<float>(cell % 3) * 0.5f;
    }
    // m_jump is the time since the hop began, and a negative value means no hop. A hop takes 0.4
    // seconds and is highest, 0.25, halfway through.
    if (m_jump >= 0.0f) {
        m_jump += dt;
        const float hop = m_jump < 0.4f ? std::sin(m_jump / 0.4f * 3.1415926f) * 0.25f : 0.0f;
        t.SetPosition(landing + glm::vec3(0.0f, hop, 0.0f));
        if (m_jump >= 0.4f) {
            m_jump = -1.0f;
        }
    }
    MergeModule* module = MergeModule::Instance();
    // While a window is open the countdown to opening stands still, though the hops go on.
    if (module != nullptr && module->AnyWindowActive()) {
        return;
    }
    m_autoOpen += dt;
    if (m_autoOpen >= kAutoOpenSeconds) {
        Open();
    }
}

// A tap opens the box earlier than its countdown would. It is ignored during the fall and under an
// open window.
void GreenhousePlantBox::OnPointerClick(const eng::PointerEventData&)
{
    MergeModule* module = MergeModule::Instance();
    if (IsLanded() && module != nullptr && !module->AnyWindowActive()) {
        PlaySound(&Sound::SoundModule::PlayBoxShake);
        Open();
    }
}

void GreenhousePlantBox::Open()
{
    // Tap and countdown both lead here, and the object may still be there after Destroy was asked
    // for; the flag makes sure the module hears of the box once.
    if (m_opened) {
        return;
    }
    m_opened = true;
    if (auto* collider = gameObject().GetComponent<eng::BoxCollider3D>()) {
        collider->SetEnabled(false);
    }
    // Copied to locals before the box is destroyed, so the call to the module does not depend on
    // its members.
    const std::string id = plantId;
    const int at = cell;
    const bool reward = isRewardBox;
    gameObject().world().Destroy(&gameObject());
    if (MergeModule* module = MergeModule::Instance()) {
        module->OpenBox(id, at, reward);
    }
}

// ------------------------------------------------------------ room button

void GreenhouseRoomButton::OnPointerClick(const eng::PointerEventData&)
{
    // The button does not change the board itself; MoveToRoom decides whether the plant may go,
    // and a button under an open window does not react.
    if (MergeModule* module = MergeModule::Instance(); module != nullptr && !module->AnyWindowActive()) {
        module->MoveToRoom(plantId);
    }
}

// ----------------------------------------------------------------- bubble

void GreenhouseBubble::Update()
{
    // This countdown is the one the offer window shows, through BubbleSecondsRemaining. Below zero
    // the bubble is removed, which also frees its cell.
    remaining -= eng::Time::deltaTime;
    if (remaining < 0.0) {
        if (MergeModule* module = MergeModule::Instance()) {
            module->RemoveBubble();
        }
    }
}

// Opens the offer window for the bubble. The window is filled before it is switched on, so it does
// not show the previous plant for a moment.
void GreenhouseBubble::OnPointerClick(const eng::PointerEventData&)
{
    MergeModule* module = MergeModule::Instance();
    if (module == nullptr || module->AnyWindowActive()) {
        return;
    }
    const Data::DataModule* data = Core::Modules::DataModule();
    const auto* levels =
        data != nullptr
            ? data->GetAs<PlantsFromGameplayData>(Data::DataModule::Record::PlantsFromGameplayData)
            : nullptr;
    if (auto* window = module->Layouts().GetLayout<RewardedPlantLayout>(kRewardedPlantLayout);
        window && levels) {
        // The same question ClaimBubble asks later, so the window names the plant the player would
        // get as things stand now.
        const RoomPlantData next = levels->GetNextUnlockingPlant();
        window->ShowPlant(next.plantType, next.plantStage);
    }
    eng::LogInfo("merge", "bubble_flower_clicked");
    TrackMergeEvent(Analytics::BubblePlantStateEvent("bubble_flower_clicked"));
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kRewardedPlantLayout, true);
}

// Builds the window and stores handles to its parts. The texts given here, such as "1" and
// "15:00", are placeholders that ShowPlant and Update overwrite; the buttons come to life in
// LayoutInit.
RewardedPlantLayout& RewardedPlantLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kRewardedPlantLayout));
    auto& layout = root.AddComponent<RewardedPlantLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 760.0f);
    eng::Text& name = ScreenBuilder::Label(panel, "PlantName", "plant_sunflower", Look::kTitleSize, true);
    ScreenBuilder::SetPreferredSize(name.gameObject(), {640.0f, 100.0f});
    layout.plantName = &name.gameObject();
    eng::Text& stage = ScreenBuilder::Text(panel, "Stage", "1", 96, true);
    stage.color = Look::kGreen;
    ScreenBuilder::SetPreferredSize(stage.gameObject(), {300.0f, 120.0f});
    layout.stageText = &stage;
    eng::Text& timer = ScreenBuilder::Text(panel, "TimerText", "15:00", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(timer.gameObject(), {300.0f, 60.0f});
    layout.timerText = &timer;
    layout.getButton = &ScreenBuilder::RewardedButton(panel, "GetButton", "winscreen_button_claim", 560.0f);
    eng::Button& buy = ScreenBuilder::Button(panel, "BuyButton", "", ButtonStyle::Second, 560.0f, 130.0f);
    layout.buyButton = &buy;
    // The price has no name of its own to look up: it is the text inside the buy button, which
    // ShowPlant fills.
    layout.buyPrice = buy.gameObject().GetComponentInChildren<eng::Text>(true);
    layout.closeButton = &ScreenBuilder::Button(panel, "CloseButton", "levelshop_button_close",
                                                ButtonStyle::Quiet, 480.0f, 110.0f);
    return layout;
}

void RewardedPlantLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    if (eng::Button* buy = buyButton.Get()) {
        m_buy = buy->onClick().Subscribe([this] { BuyButtonClicked(); });
    }
    if (eng::Button* close = closeButton.Get()) {
        m_close = close->onClick().Subscribe([this] { Close(); });
    }
    // The callbacks of the rewarded button hold a handle and not this, because they can come back
    // after the window has been destroyed.
    eng::Handle<RewardedPlantLayout> self = this;
    if (Game::MainMenu::RewardedVideoButton* get = getButton.Get()) {
        get->SetRewardedListener("ad_rewarded_get_booster_plant", [self] {
            RewardedPlantLayout* layout = self.Get();
            Game::MainMenu::RewardedVideoButton* button =
                layout != nullptr ? layout->getButton.Get() : nullptr;
            if (button == nullptr) {
                return;
            }
            button->ShowRewarded([self] {
                // The plant is handed over if the window is still open when the callback comes. A
                // bubble that ran out meanwhile has made Update close it, and then nothing is
                // claimed.
                if (RewardedPlantLayout* shown = self.Get(); shown != nullptr && shown->IsLayoutActive()) {
                    if (MergeModule* module = MergeModule::Instance()) {
                        module->ClaimBubble("rewarded");
                    }
                    shown->Close();
                }
            });
        });
    }
    Core::Menu::OnBackKey(*this, {closeButton});
}

// Takes back the subscriptions made in LayoutInit, whose callbacks capture this. A button that was
// destroyed first resolves to null and is skipped.
void RewardedPlantLayout::OnDestroy()
{
    if (eng::Button* buy = buyButton.Get()) {
        buy->onClick().Unsubscribe(m_buy);
    }
    if (eng::Button* close = closeButton.Get()) {
        close->onClick().Unsubscribe(m_close);
    }
    BaseLayout::OnDestroy();
}

void RewardedPlantLayout::Update()
{
    if (!IsLayoutActive()) {
        return;
    }
    MergeModule* module = MergeModule::Instance();
    // A negative number means there is no bubble any more, whether it ran out or was claimed, and
    // the window closes with it.
    const double remaining = module != nullptr ? module->BubbleSecondsRemaining() : -1.0;
    if (remaining < 0.0) {
        Close();
        return;
    }
    // The text changes once a second.
    const int seconds = static_cast<int>(remaining);
    eng::Text* timer = timerText.Get();
    if (timer != nullptr && seconds != m_shownSeconds) {
        m_shownSeconds = seconds;
        timer->text = Core::TimeFormatUtils::FormatTwoNumbersHours(seconds);
    }
}

// Fills the window for one plant and has to be called before it is shown.
void RewardedPlantLayout::ShowPlant(int plantType, int stage)
{
    if (eng::SceneObject* name = plantName.Get()) {
        if (auto* text = name->GetComponent<Core::I18n::LocalizedText>()) {
            text->SetKey(PlantNameKey(plantType));
        }
    }
    if (eng::Text* text = stageText.Get()) {
        text->text = std::to_string(stage);
    }
    if (eng::Text* price = buyPrice.Get()) {
        // Held at zero or above exactly as in BuyButtonClicked, so the price on the button is the
        // price that is charged.
        price->text =
            std::to_string(std::max(0, Config::LumenoConfig::Current().rewardedPlantPrice)) + " \u25C6";
    }
    // No real time equals -1, so the next Update writes the timer text even if the same second was
    // shown last time.
    m_shownSeconds = -1;
}

// Pays with gems, or leads to the gem shop when there are too few. Without a profile or a module
// nothing happens and the window stays open.
void RewardedPlantLayout::BuyButtonClicked()
{
    Data::PlayerData* profile = Profile();
    MergeModule* module = MergeModule::Instance();
    const int price = std::max(0, Config::LumenoConfig::Current().rewardedPlantPrice);
    if (profile == nullptr || module == nullptr) {
        return;
    }
    if (profile->HardCurrency() < price) {
        // The gem shop opens over the grid with the toast above it; the bubble stays.
        eng::LogInfo("merge", "The bubble's plant costs more gems than the player has: the gem shop opens");
        Close();
        Greenhouse::Menu::HardShopLayout::Show("PlantShop", Greenhouse::Menu::HardShopLayout::kCurrencyPage,
                                               "hard", false);
        GreenhouseMessageBox::Show("plant_shop_label_no_gems", kNoGemsToastSeconds);
        PlaySound(&Sound::SoundModule::PlayNeg);
        return;
    }
    module->ClaimBubble("hard");
    profile->RemoveHardCurrency(price, Analytics::HardPurchaseType::FREE_PLANT_IN_GALLERY);
    Close();
}

// The check lets Close be called from several places, such as the timer, the ad's callback and the
// buttons, without sending the event for a window already closed.
void RewardedPlantLayout::Close()
{
    if (IsLayoutActive()) {
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kRewardedPlantLayout, false);
    }
}

// ---------------------------------------------------------------- screens

void GreenhouseScreenMakers::Set(Maker maker)
{
    // A maker with a known layout name replaces the old one in its place; others are added at the
    // end. The scene builds the windows and ModuleInit calls the opened hooks in this order, so
    // registering has to be done before both.
    for (Maker& existing : makers) {
        if (existing.layoutName == maker.layoutName) {
            existing = std::move(maker);
            return;
        }
    }
    makers.push_back(std::move(maker));
}

// One list for the whole process, so makers registered once serve the next greenhouse too.
GreenhouseScreenMakers& GreenhouseScreenMakers::Current()
{
    static GreenhouseScreenMakers current;
    return current;
}

// Builds the screen over the board: coins, progress to the next plant, the badge of the waiting
// plants and the play button. It stores the handles that Refresh and SetQueueCount write to.
GreenhouseMainLayout& GreenhouseMainLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kMainLayout), false);
    auto& layout = root.AddComponent<GreenhouseMainLayout>();
    eng::SceneObject& top = ScreenBuilder::EdgeStrip(root, "TopBar", true, 150.0f);
    eng::SceneObject& coins = ScreenBuilder::Row(top, "Coins", 16.0f, 120.0f);
    ScreenBuilder::Coin(coins, "CoinIcon", 96.0f);
    eng::Text& coinsText = ScreenBuilder::Text(coins, "CoinsText", "0", 56, true);
    coinsText.color = eng::Color::White();
    coinsText.outlineColor = Look::kText;
    coinsText.outlineWidth = 4.0f;
    ScreenBuilder::SetPreferredSize(coinsText.gameObject(), {260.0f, 110.0f});
    layout.coinsText = &coinsText;
    ScreenBuilder::Spacer(top);
    eng::SceneObject& progress = ScreenBuilder::Column(top, "NextPlantProgress", 4.0f);
    ScreenBuilder::SetPreferredSize(progress, {420.0f, 130.0f});
    eng::Text& label =
        ScreenBuilder::Label(progress, "NextPlantLabel", "winscreen_label_next_plant", 36, true);
    label.color = eng::Color::White();
    label.outlineColor = Look::kText;
    label.outlineWidth = 3.0f;
    ScreenBuilder::SetPreferredSize(label.gameObject(), {420.0f, 56.0f});
    eng::Text& count = ScreenBuilder::Text(progress, "NextPlantCount", "0 / 5", 44, true);
    count.color = eng::Color::White();
    count.outlineColor = Look::kText;
    count.outlineWidth = 3.0f;
    ScreenBuilder::SetPreferredSize(count.gameObject(), {420.0f, 60.0f});
    layout.progressText = &count;
    // The plants waiting for a free cell: a badge under the coins, shown while some wait.
    eng::SceneObject& queue = ScreenBuilder::Row(root, "PlantsQueue", 8.0f, 90.0f);
    auto& queueRect = eng::RectTransform::Ensure(queue);
    queueRect.anchorMin = queueRect.anchorMax = {0.5f, 1.0f};
    queueRect.pivot = {0.5f, 1.0f};
    queueRect.sizeDelta = {220.0f, 90.0f};
    // Measured from the top centre: minus half the column puts the badge at the left edge, then
    // come the margin and 110, half its own width of 220, so its left side lies on the margin.
    queueRect.anchoredPosition = {-Look::kColumnWidth * 0.5f + Look::kSafeMargin + 110.0f,
                                  -Look::kSafeMargin - 160.0f};
    queue.AddComponent<eng::Image>().color = Look::kPanel;
    queue.GetComponent<eng::Image>()->sprite = ScreenBuilder::RoundedSprite();
    queue.GetComponent<eng::Image>()->type = eng::Image::Type::Sliced;
    queue.GetComponent<eng::Image>()->border = glm::vec4(Look::kRadius);
    eng::Text& queueMark = ScreenBuilder::Text(queue, "QueueIcon", "\u273F", 52, true);
    queueMark.color = Look::kGreen;
    ScreenBuilder::SetPreferredSize(queueMark.gameObject(), {70.0f, 80.0f});
    eng::Text& queueCount = ScreenBuilder::Text(queue, "PlantsQueueCounter", "0", 48, true);
    queueCount.color = Look::kText;
    ScreenBuilder::SetPreferredSize(queueCount.gameObject(), {110.0f, 80.0f});
    layout.plantsQueue = &queue;
    layout.plantsQueueCounter = &queueCount;
    // Hidden until SetQueueCount reports at least one waiting plant.
    queue.SetActive(false);
    eng::SceneObject& bottom = ScreenBuilder::EdgeStrip(root, "BottomBar", false, 170.0f);
    // Above the tab bar.
    eng::RectTransform::Ensure(bottom).anchoredPosition.y += NavigationLayout::kBarHeight + 16.0f;
    ScreenBuilder::Spacer(bottom);
    eng::Button& play = ScreenBuilder::Button(bottom, "GoToGameButton", "gameplay_label_level",
                                              ButtonStyle::Main, 560.0f, 160.0f);
    layout.playButton = &play;
    // Holds the whole button, because the level number is set through the LocalizedText that
    // SetVal1 finds inside it.
    layout.playLevelText = &play.gameObject();
    ScreenBuilder::Spacer(bottom);
    return layout;
}

// Refreshes once right away, since the plant data may have changed before the subscription, and
// again with each change after it.
void GreenhouseMainLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    if (eng::Button* play = playButton.Get()) {
        m_click = play->onClick().Subscribe([this] { OnGoToGameButtonClick(); });
    }
    m_plantsChanged = Events::DataEvents::DataEvents::OnPlantsDataChanged().Subscribe([this] { Refresh(); });
    Refresh();
}

void GreenhouseMainLayout::OnDestroy()
{
    if (eng::Button* play = playButton.Get()) {
        play->onClick().Unsubscribe(m_click);
    }
    Events::DataEvents::DataEvents::OnPlantsDataChanged().Unsubscribe(m_plantsChanged);
    BaseLayout::OnDestroy();
}

// Writes the level, the coins and the progress from the saved data. It keeps no values of its own,
// so it can be called at any time; missing records leave a zero or the previous text.
void GreenhouseMainLayout::Refresh()
{
    const Data::PlayerData* profile = Profile();
    // The stored level is shown plus one: a player with level 0 reads 1 on the button.
    SetVal1(playLevelText.Get(), std::to_string((profile != nullptr ? profile->UserLevel() : 0) + 1));
    if (eng::Text* coins = coinsText.Get()) {
        coins->text =
            std::to_string(profile != nullptr ? static_cast<long long>(profile->SoftCurrency()) : 0);
    }
    if (eng::Text* text = progressText.Get()) {
        const Data::DataModule* data = Core::Modules::DataModule();
        const auto* record =
            data != nullptr
                ? data->GetAs<PlantsFromGameplayData>(Data::DataModule::Record::PlantsFromGameplayData)
                : nullptr;
        if (record != nullptr) {
            // At least 1, so that the text cannot read "0 / 0" and the range given to clamp is
            // valid.
            const int toGet = std::max(1, record->NextPlantLevelsToGet());
            // Turns what remains into what is done: 5 to get and 2 remaining gives "3 / 5". Were
            // more remaining than there are to get, it would show 0.
            const int done = std::clamp(toGet - record->NextPlantLevelsRemain(), 0, toGet);
            text->text = std::to_string(done) + " / " + std::to_string(toGet);
        }
    }
}

// Called by the module when the number changes; at zero the whole badge disappears.
void GreenhouseMainLayout::SetQueueCount(int count)
{
    if (eng::Text* counter = plantsQueueCounter.Get()) {
        counter->text = std::to_string(count);
    }
    if (eng::SceneObject* badge = plantsQueue.Get()) {
        badge->SetActive(count > 0);
    }
}

// Lets the tutorial hide the play button and bring it back. Hiding starts no animation.
void GreenhouseMainLayout::SetPlayButtonVisibleForTutor(bool visible)
{
    if (eng::Button* play = playButton.Get()) {
        play->gameObject().SetActive(visible);
        // Shown, it pulses to call the player back to the levels.
        if (auto* pulse = play->gameObject().GetComponent<Core::UI::ButtonScaleAnimator>();
            pulse != nullptr && visible) {
            pulse->PlayHeartbeatAnimation();
        }
    }
}

void GreenhouseMainLayout::OnGoToGameButtonClick()
{
    // A second tap while the screen fades would leave a second time and be counted twice. The flag
    // stays set once the first tap is taken.
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    PlaySound(&Sound::SoundModule::PlayClick);
    if (BackgroundLoader::BackgroundLoaderModule* loader = Core::Modules::BackgroundLoaderModule()) {
        loader->ClearEventLevels();
    }
    // Captures nothing, so the fade can run it even after this layout is gone. Without a fade
    // layout it runs at once.
    const auto leave = [] {
        Analytics::AnalyticsModule::TrackGoToGameFromGreenhouse(0);
        Game::CoreLoop::CoreLoopModule::FirstLevelCompleted();
        Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent();
    };
    if (Game::MainMenu::ScreenFadeLayout* fade = Game::MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeIn(leave, -1.0f);
    } else {
        leave();
    }
}

// Builds the level-up window with placeholder texts; ShowPlant puts in the plant and LayoutInit
// connects the button.
MergeLevelUpLayout& MergeLevelUpLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLevelUpLayout));
    auto& layout = root.AddComponent<MergeLevelUpLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 760.0f);
    ScreenBuilder::Label(panel, "Title", "gallery_label_new_flower", Look::kTitleSize, true);
    eng::Text& name = ScreenBuilder::Label(panel, "PlantName", "plant_sunflower", 56, true);
    ScreenBuilder::SetPreferredSize(name.gameObject(), {640.0f, 80.0f});
    layout.plantName = &name.gameObject();
    eng::Text& stage = ScreenBuilder::Text(panel, "Stage", "1", 96, true);
    stage.color = Look::kGreen;
    ScreenBuilder::SetPreferredSize(stage.gameObject(), {300.0f, 120.0f});
    layout.stageText = &stage;
    layout.closeButton = &ScreenBuilder::Button(panel, "CloseButton", "gallery_button_continue",
                                                ButtonStyle::Main, 520.0f, 140.0f);
    return layout;
}

void MergeLevelUpLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    if (eng::Button* close = closeButton.Get()) {
        m_click = close->onClick().Subscribe([this] { Close(); });
    }
    Core::Menu::OnBackKey(*this, {closeButton});
}

void MergeLevelUpLayout::OnDestroy()
{
    if (eng::Button* close = closeButton.Get()) {
        close->onClick().Unsubscribe(m_click);
    }
    BaseLayout::OnDestroy();
}

// Called by OpenMergeLevelUpLayout just before the window is switched on, also when the window is
// used again for the next plant in line.
void MergeLevelUpLayout::ShowPlant(int plantType, int stage)
{
    if (eng::SceneObject* name = plantName.Get()) {
        if (auto* text = name->GetComponent<Core::I18n::LocalizedText>()) {
            text->SetKey(PlantNameKey(plantType));
        }
    }
    if (eng::Text* text = stageText.Get()) {
        text->text = std::to_string(stage);
    }
}

// Does not hide the window itself. The module answers the second event in CloseAnyMergeWindow,
// where it either shows the next waiting level-up or switches this window off. A click on a window
// already closed sends nothing.
void MergeLevelUpLayout::Close()
{
    if (!IsLayoutActive()) {
        return;
    }
    MergeEvents::OnMergeLevelUpWindowClosed().Send();
    MergeEvents::OnCloseMergeLevelUpWindow().Send();
}

// ----------------------------------------------------------------- module

MergeModule::MergeModule() : BaseNonMonoModule("Game.Merge.MergeModule") {}

// Cleared only if it still points here, so that the end of an older module does not wipe out a
// newer one.
MergeModule::~MergeModule()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

// Starts the greenhouse in a fixed order: board, layouts, scene objects, subscriptions, saved
// plants, bubble, then the events that announce it. Later steps rely on earlier ones, for example
// the plants need the grid and the bubble needs the cells left over by the plants.
void MergeModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    s_instance = this;
    m_initialised = true;
    Data::DataModule* data = Core::Modules::DataModule();
    PlantsData* plants =
        data != nullptr ? data->GetAs<PlantsData>(Data::DataModule::Record::PlantsData) : nullptr;
    if (plants == nullptr) {
        eng::LogError("merge", "The greenhouse has no plant record; it shows an empty board");
        m_ownPlants = std::make_unique<PlantsData>();
        plants = m_ownPlants.get();
    }
    m_board = std::make_unique<MergeBoard>(*plants);
    FindSoundModule();
    m_plantsFromLevels =
        data != nullptr
            ? data->GetAs<PlantsFromGameplayData>(Data::DataModule::Record::PlantsFromGameplayData)
            : nullptr;

    eng::World& world = eng::World::Main();
    m_layouts.ControllerInit();
    // The screens were built by BuildGalleryScene; here they are handed to the layout controller
    // under the same names. Without the container this part is skipped and m_navigation stays
    // empty.
    if (eng::SceneObject* menu = world.Find(kMenuContainer)) {
        for (const std::string_view page : kPages) {
            m_layouts.CreateLayout<Core::Menu::BaseLayout>(menu->transform(), page);
        }
        m_navigation = m_layouts.CreateLayout<NavigationLayout>(menu->transform(), kNavigationLayout);
        m_layouts.CreateLayout<GreenhouseMainLayout>(menu->transform(), kMainLayout);
    }
    if (eng::SceneObject* windows = world.Find(kMergeContainer)) {
        m_layouts.CreateLayout<MergeLevelUpLayout>(windows->transform(), kLevelUpLayout);
        m_layouts.CreateLayout<RewardedPlantLayout>(windows->transform(), kRewardedPlantLayout);
        m_layouts.CreateLayout<Greenhouse::Menu::MigrationResultLayout>(
            windows->transform(), Core::Menu::LayoutNames::MIGRATION_RESULT_LAYOUT);
        m_layouts.CreateLayout<Greenhouse::Menu::NewMetaMigrationResultLayout>(
            windows->transform(), Core::Menu::LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT);
        for (const GreenhouseScreenMakers::Maker& maker : GreenhouseScreenMakers::Current().makers) {
            m_layouts.CreateLayout<Core::Menu::BaseLayout>(windows->transform(), maker.layoutName);
        }
    }
    if (auto* grid = world.FindObjectOfType<GreenhouseGrid>()) {
        m_grid = grid;
    }
    if (auto* found = world.FindObjectOfType<GreenhouseBin>(true)) {
        bin = found;
    }

    // Signal and id are stored together, so ModuleDestroy can undo these subscriptions in one
    // loop. The level-up signal below carries an argument and is therefore kept apart in
    // m_maxStage.
    m_subscriptions.emplace_back(
        &MergeEvents::OnOpenMergeLevelUpWindow(),
        MergeEvents::OnOpenMergeLevelUpWindow().Subscribe([this] { OpenMergeLevelUpLayout(); }));
    m_subscriptions.emplace_back(
        &MergeEvents::OnCloseMergeLevelUpWindow(),
        MergeEvents::OnCloseMergeLevelUpWindow().Subscribe([this] { CloseAnyMergeWindow(); }));
    // Type and stage are copied when the news arrives, because the window may be shown much later,
    // when the plant could have been merged again or sent away.
    m_maxStage = MergeEvents::OnMaxUnlockedPlantLevelIncreased().Subscribe([this](const std::string& id) {
        if (MergeBoard* board = Board()) {
            if (const UserPlantData* plant = board->Plants().Find(id)) {
                m_lastLevelUp = {plant->plantType, plant->currentStage};
            }
        }
    });
    if (m_plantsFromLevels != nullptr) {
        m_plantsGiven = m_plantsFromLevels->OnPlantsGiven().Subscribe([this] { PlacePending(); });
    }
    m_rewardedPlant = data != nullptr
                          ? data->GetAs<RewardedPlantData>(Data::DataModule::Record::RewardedPlantData)
                          : nullptr;
    // Bubbles exist only with this record. Both endings of a merge try for one: a merge without a
    // window at once, one with a window when it closes.
    if (m_rewardedPlant != nullptr) {
        m_bubbleCleared = m_rewardedPlant->OnRewardedPlantCleared().Subscribe([this] { RemoveBubble(); });
        m_subscriptions.emplace_back(
            &MergeEvents::OnPlantsMergedWithoutLevelUpWindow(),
            MergeEvents::OnPlantsMergedWithoutLevelUpWindow().Subscribe([this] { TrySpawnBubble(); }));
        m_subscriptions.emplace_back(
            &MergeEvents::OnCloseMergeLevelUpWindow(),
            MergeEvents::OnCloseMergeLevelUpWindow().Subscribe([this] { TrySpawnBubble(); }));
    }

    // Saved plants stand on their cells; those without one fly in.
    const std::vector<std::string> arriving = m_board->PlaceSavedPlants();
    // The arriving ids are announced first, so that the sync starts their flights; the saved
    // plants are placed without sliding.
    if (GreenhouseGrid* grid = m_grid.Get()) {
        grid->FlyIn(arriving);
        grid->SyncPlants(true);
    }
    // A bubble still on offer comes back near its cell (after the saved plants, so none is moved off its
    // cell).
    if (m_rewardedPlant != nullptr && m_rewardedPlant->IsRewardedPlantPresent()) {
        SpawnBubble(m_rewardedPlant->PresentCell());
    }
    // Installed before OpenMergeGeneralLayout, which may already start the migration results that
    // use the hooks.
    InstallMigrationHooks();
    if (Sound::SoundModule* sound = m_sound.Get()) {
        sound->PlayMusic();
    }
    MergeEvents::OnMergeModuleInitialized().Send();
    OpenMergeGeneralLayout();
    for (const GreenhouseScreenMakers::Maker& maker : GreenhouseScreenMakers::Current().makers) {
        if (maker.opened) {
            maker.opened();
        }
    }
    MergeEvents::OnAllPlantSpawned().Send();
    if (const Data::PlayerData* profile = Profile()) {
        Analytics::FirstLevelsFunnel::TrackGalleryStart(*profile);
    }
    if (Game::MainMenu::ScreenFadeLayout* fade = Game::MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeOut(-1.0f);
    }
    // The levels' banner has no place under the greenhouse's tab bar.
    Ads::AdsModule::HideBanner();
    // The tutorial comes last, when the board, the layouts and the plants it may refer to are in
    // place.
    m_tutor = std::make_unique<TutorModule>();
    m_tutor->ModuleInit();
}

// The take-off sound is delayed through the sound module itself, and PlaySound asks for the module
// again when the time comes, so the lambda needs to hold nothing.
void MergeModule::PlayArrivalSounds()
{
    if (Sound::SoundModule* sound = m_sound.Get()) {
        sound->PlayNewFlowerFromLevel();
        sound->PlayDelay([] { PlaySound(&Sound::SoundModule::PlayFlowerFly); }, kFlowerFlySoundDelay);
    }
}

// Registers the scene's sound module with the global manager; ModuleDestroy ends it again. If
// there is none, the error is logged and the greenhouse goes on, as the other uses of m_sound
// check for null.
void MergeModule::FindSoundModule()
{
    Sound::SoundModule* sound = eng::World::Main().FindObjectOfType<Sound::SoundModule>();
    m_sound = sound;
    if (sound == nullptr) {
        eng::LogError("merge", "The greenhouse scene has no SoundModule: the greenhouse plays silently");
        return;
    }
    Core::GlobalManager::GlobalManager::AddModule(sound, true, true);
}

NavigationLayout* MergeModule::Navigation() const
{
    return m_navigation.Get();
}

// Returns the rooms of the gameplay record, or else ones made from the configuration on first use.
// Either way there is something to refer to, but the reference must not be kept past
// ModuleDestroy.
IGreenhouseRooms& MergeModule::Rooms()
{
    if (m_plantsFromLevels != nullptr) {
        return m_plantsFromLevels->Rooms();
    }
    if (!m_configRooms) {
        m_configRooms = std::make_unique<ConfigGreenhouseRooms>();
    }
    return *m_configRooms;
}

// Has the board work out which plants a room wants, then shows or hides their buttons. It runs
// after each sync, when the views are up to date.
void MergeModule::RefreshRoomButtons()
{
    GreenhouseGrid* grid = m_grid.Get();
    if (m_board == nullptr) {
        return;
    }
    // The rooms decide which plants they want; without them no plant is ready.
    IGreenhouseRooms* rooms = RoomsRecord();
    // Done before the grid is checked, so the board's list of ready plants is right even without a
    // grid to show it. With no rooms the empty list of spots clears it.
    RoomSending::UpdateReadyPlants(
        *m_board, rooms != nullptr ? BinRules::GetPlantSpots(*rooms) : std::vector<RoomPlantSpotConfig>{});
    if (grid == nullptr) {
        return;
    }
    for (const int cell : m_board->PlantCells()) {
        const std::string& id = m_board->PlantAt(cell)->plantId;
        eng::SceneObject* object = grid->PlantObject(id);
        const auto* plant = object != nullptr ? object->GetComponent<GreenhousePlant>() : nullptr;
        // The button stays hidden while its plant is dragged; it returns with the sync after the
        // drop.
        grid->SetRoomButton(id, m_board->IsReadyForRoom(id) && plant != nullptr && !plant->IsDragged());
    }
}

// Sends a ready plant to its room and flies its view to the tab bar. Nothing happens during a
// merge, without rooms or for a plant still flying in.
void MergeModule::MoveToRoom(const std::string& plantId)
{
    IGreenhouseRooms* rooms = RoomsRecord();
    if (m_board == nullptr || rooms == nullptr || m_board->isMergingPlants) {
        return;
    }
    // Only a plant a room took leaves the board and is reported collected.
    GreenhouseGrid* grid = m_grid.Get();
    if (grid != nullptr && grid->IsFlying(plantId)) {
        return;
    }
    MergeEvents::OnPlantMoveToCollectionClicked().Send(plantId);
    // False means no room took the plant. The click has been reported by then, but the board and
    // the view stay as they were.
    if (!RoomSending::SendToRoom(*m_board, *rooms, plantId)) {
        return;
    }
    MergeEvents::OnPlantDestroyedToCollection().Send(plantId);
    PlaySound(&Sound::SoundModule::PlayGemCount);
    // The target set first is a point above the grid, used when the tab's place on screen cannot
    // be worked out.
    if (grid != nullptr) {
        // The plant flies to the room-list tab, which pops when it arrives.
        glm::vec3 target = RoomFlight::kAbove + glm::vec3(0.0f, 3.0f, 0.0f);
        NavigationLayout* navigation = m_navigation.Get();
        const eng::Camera* camera = grid->camera();
        if (navigation != nullptr && camera != nullptr) {
            if (const auto* tab = navigation->collectionButton.Get()) {
                if (const auto* rect = tab->gameObject().GetComponent<eng::RectTransform>()) {
                    const eng::Rect r = rect->WorldRect();
                    // The centre of the tab in screen coordinates, turned into a ray, because the
                    // plant is a 3D object and the tab belongs to the canvas.
                    const eng::Ray3D ray =
                        ViewOf(*camera).ScreenPointToRay({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
                    const glm::vec3 forward = camera->transform().forward();
                    const float along = glm::dot(ray.direction, forward);
                    if (along > 1e-4f) {
                        // Dividing by the share of the ray that runs forward puts the point 10
                        // units deep in front of the camera: with along at 0.8 it lies 12.5 units
                        // down the ray. The check above keeps out rays running sideways or back.
                        target = ray.origin + ray.direction * (10.0f / along);
                    }
                }
            }
        }
        eng::Handle<NavigationLayout> bar = navigation;
        // The bar is held by handle, since it may be gone before the plant arrives.
        grid->FlyToRoom(plantId, target, [bar] {
            if (NavigationLayout* landedOn = bar.Get()) {
                landedOn->PunchCollectionIcon();
            }
        });
        // Follows FlyToRoom, which has taken the view out of the grid's list; a sync before it
        // would destroy the plant instead of letting it fly.
        grid->SyncPlants(false);
    }
    // A filled spot changes which of the remaining plants are surplus.
    if (GreenhouseBin* b = bin.Get()) {
        b->Refresh();
    }
}

// Offers a bubble after a merge if none is on the board and the record allows one at the player's
// level. It is reported as appeared only when it really found a cell; bubbles restored in
// ModuleInit go straight to SpawnBubble and are not reported.
void MergeModule::TrySpawnBubble()
{
    const Data::PlayerData* profile = Profile();
    if (m_rewardedPlant == nullptr || m_board == nullptr || m_bubble || profile == nullptr ||
        !m_rewardedPlant->CanOfferRewardedPlant(profile->UserLevel())) {
        return;
    }
    if (SpawnBubble(m_board->lastMergedPlantCell)) {
        eng::LogInfo("merge", "bubble_flower_appeared");
        TrackMergeEvent(Analytics::BubblePlantStateEvent("bubble_flower_appeared"));
    }
}

// Puts the bubble on the free cell closest to the one given and returns false if that is
// impossible. It serves new offers and those left from an earlier visit.
bool MergeModule::SpawnBubble(int nearCell)
{
    GreenhouseGrid* grid = m_grid.Get();
    if (m_bubble.Get() != nullptr) {
        // One bubble at a time: a second would be left on the board past its offer.
        eng::LogInfo("merge", "A bubble plant already waits on cell " + std::to_string(m_bubbleCell));
        return false;
    }
    const int cell = m_board != nullptr ? m_board->GetFreeCellClosestTo(nearCell) : -1;
    // A missing board also gives cell -1, so past this check the board is known to exist.
    if (m_rewardedPlant == nullptr || grid == nullptr || cell < 0) {
        return false;
    }
    // The record is told first, because the time left is read from it below. Occupying the cell
    // keeps plants and boxes off it until RemoveBubble frees it.
    m_rewardedPlant->SpawnRewardedPlant(cell);
    m_board->OccupyCell(cell, CellOccupant::RewardedPlant);
    m_bubbleCell = cell;
    eng::World& world = grid->gameObject().world();
    eng::SceneObject& bubble = world.CreateObject("RewardedPlant", &grid->transform());
    bubble.transform().SetPosition(grid->CellPosition(cell));
    auto& collider = bubble.AddComponent<eng::BoxCollider3D>();
    collider.SetSize({1.1f, 1.3f, 1.0f});
    collider.SetCenter({0.0f, 0.5f, 0.0f});
    auto& offer = bubble.AddComponent<GreenhouseBubble>();
    offer.cell = cell;
    offer.remaining = m_rewardedPlant->GetSecondsRemaining();
    Shape(world, "Bubble", bubble.transform(), eng::PrimitiveMeshes::Ring(0.86f, 40), 0x9FD8F5,
          {0.0f, 0.5f, -0.5f}, glm::vec3(1.25f));
    eng::SceneObject& plant = world.CreateObject("Preview", &bubble.transform());
    plant.transform().SetLocalPosition({0.0f, 0.18f, 0.0f});
    plant.transform().SetLocalScale(glm::vec3(0.72f));
    // The preview shows the next plant to unlock, the one a claim would give.
    if (m_plantsFromLevels != nullptr) {
        const RoomPlantData next = m_plantsFromLevels->GetNextUnlockingPlant();
        GreenhouseGrid::BuildPlantLook(world, plant.transform(), next.plantType, next.plantStage);
    }
    m_bubble = &bubble;
    return true;
}

// Returns -1 when there is no bubble, which the offer window takes as the signal to close.
double MergeModule::BubbleSecondsRemaining() const
{
    const eng::SceneObject* bubble = m_bubble.Get();
    const auto* offer = bubble != nullptr ? bubble->GetComponent<GreenhouseBubble>() : nullptr;
    return offer != nullptr ? offer->remaining : -1.0;
}

// May be called when no bubble is left: time running out, the record's signal and a claim all lead
// here, sometimes one after another. The second call finds an empty handle and cell -1 and changes
// nothing.
void MergeModule::RemoveBubble()
{
    if (eng::SceneObject* bubble = m_bubble.Get()) {
        bubble->world().Destroy(bubble);
    }
    m_bubble = {};
    // The occupant is checked, so that a cell meanwhile used for something else is not freed by
    // mistake.
    if (m_board != nullptr && m_bubbleCell >= 0 &&
        m_board->OccupantAt(m_bubbleCell) == CellOccupant::RewardedPlant) {
        m_board->DeoccupyCell(m_bubbleCell);
    }
    m_bubbleCell = -1;
}

// Gives the plant in the bubble to the player and puts it on the bubble's cell. The currency is a
// label for the log and the analytics; the payment is made by the caller.
void MergeModule::ClaimBubble(const std::string& currency)
{
    if (m_rewardedPlant == nullptr || m_plantsFromLevels == nullptr || m_board == nullptr) {
        return;
    }
    // The plant the player takes, named before the claim makes another the next one.
    const RoomPlantData taken = m_plantsFromLevels->GetNextUnlockingPlant();
    // Remembered before RemoveBubble, which resets m_bubbleCell to -1 and frees the cell so that
    // the plant can be placed there.
    const int cell = m_bubbleCell;
    RemoveBubble();
    m_rewardedPlant->ClaimRewardedPlant();
    const auto given = m_plantsFromLevels->InstantlyGiveNextPlant("bubble_plant");
    if (given && cell >= 0) {
        m_board->PlacePlant(given->plantId, cell);
    }
    // Also places other plants that wait, and its sync is what makes the new plant's view appear.
    PlacePending();
    eng::LogInfo("merge", "bubble_flower_claimed " + PlantTypeName(taken.plantType) + " " +
                              std::to_string(taken.plantStage) + " " + currency);
    TrackMergeEvent(
        Analytics::BubblePlantClaimEvent(PlantTypeName(taken.plantType), taken.plantStage, currency));
}

// Places waiting plants on free cells, reports them and lets them fly in. It answers the signal
// for newly given plants and ends a claim; the sync runs even if nothing was placed, as the board
// may have changed before the call.
void MergeModule::PlacePending()
{
    MergeBoard* board = Board();
    if (board == nullptr) {
        return;
    }
    // A plant in a box on the board waits for its box to open.
    const std::vector<std::string> placed =
        board->PlacePendingPlants([this](const std::string& id) { return IsBoxed(id); });
    for (const std::string& id : placed) {
        MergeEvents::OnPlantReceivedAsReward().Send(id);
    }
    if (GreenhouseGrid* grid = m_grid.Get()) {
        grid->FlyIn(placed);
        grid->SyncPlants(false);
    }
    if (!placed.empty()) {
        PlayArrivalSounds();
    }
    RefreshQueueCount();
}

// An entry pairs a cell with a plant's id. It lasts from SpawnBox to OpenBox, and in that time the
// plant belongs to the player but stands on no cell.
bool MergeModule::IsBoxed(const std::string& plantId) const
{
    return std::any_of(m_boxed.begin(), m_boxed.end(),
                       [&plantId](const auto& b) { return b.second == plantId; });
}

GreenhouseGrid* MergeModule::Grid() const
{
    return m_grid.Get();
}

// The number on the badge: with 7 plants pending, 2 of them in boxes and 1 still flying to the
// badge, it is 4. It is held at zero or above.
int MergeModule::WaitingCount() const
{
    // A plant flying into the badge counts once it is there.
    return m_board != nullptr
               ? std::max(0, m_board->PendingCount() - static_cast<int>(m_boxed.size()) - m_queueFlying)
               : 0;
}

// Sorts the plants without a cell into three groups: those that fly in, those that come back in a
// box and those that fly to the queue badge. It counts on an existing board, which ModuleUpdate
// has checked.
void MergeModule::BringWaitingPlants()
{
    // Plants granted while a cell is free fly in; plants that waited for a
    // cell come back as boxes.
    std::vector<std::string> arriving;
    std::vector<std::string> boxes;
    std::vector<std::string> toQueue;
    // Counted down in the loop as a budget, so boxes and arrivals together take no more than the
    // free cells. With 2 free and 5 waiting, two are brought and three stay in the queue.
    int free = m_board->GetNumberOfFreeCells();
    for (const UserPlantData& plant : m_board->Plants().GetUserPlantsData()) {
        // Skips plants that have a saved cell, stand on the board or sit in a box.
        if (plant.index >= 0 || m_board->CellOf(plant.plantId) >= 0 || IsBoxed(plant.plantId)) {
            continue;
        }
        if (free <= 0) {
            // The insertion succeeds the first time a plant finds the board full, so its flight to
            // the badge is asked for once. Being in this set is also what turns its later arrival
            // into a box.
            if (m_waitedForCell.insert(plant.plantId).second && !plant.queueDemonstrated) {
                toQueue.push_back(plant.plantId);
            }
            continue;
        }
        --free;
        (m_waitedForCell.count(plant.plantId) != 0 ? boxes : arriving).push_back(plant.plantId);
    }
    for (const std::string& id : boxes) {
        SpawnBox(id);
    }
    // A free cell is looked for again for each plant, because the boxes and the plants before it
    // have taken some.
    for (const std::string& id : arriving) {
        const int cell = m_board->GetFirstFreeCell();
        if (cell >= 0 && m_board->PlacePlant(id, cell)) {
            MergeEvents::OnPlantReceivedAsReward().Send(id);
        }
    }
    if (GreenhouseGrid* grid = m_grid.Get(); grid != nullptr && !arriving.empty()) {
        grid->FlyIn(arriving);
        grid->SyncPlants(false);
        PlayArrivalSounds();
    }
    // Collected first and flown after the loop, because FlyToQueue writes to the plant records the
    // loop was reading.
    for (const std::string& id : toQueue) {
        FlyToQueue(id);
    }
}

glm::vec3 MergeModule::QueueBadgePoint() const
{
    // The badge's centre on screen, 10 units in front of the camera; above
    // the board's top-left corner when the badge cannot be placed.
    glm::vec3 point{-2.5f, 4.0f, -6.0f};
    const GreenhouseGrid* grid = m_grid.Get();
    const eng::Camera* camera = grid != nullptr ? grid->camera() : nullptr;
    const auto* main = m_layouts.GetLayout<GreenhouseMainLayout>(kMainLayout);
    const eng::SceneObject* badge = main != nullptr ? main->plantsQueue.Get() : nullptr;
    const auto* rect = badge != nullptr ? badge->GetComponent<eng::RectTransform>() : nullptr;
    if (camera == nullptr || rect == nullptr) {
        return point;
    }
    const eng::Rect r = rect->WorldRect();
    // A rectangle without size has not been laid out yet, and its centre would mean nothing.
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return point;
    }
    const eng::Ray3D ray = ViewOf(*camera).ScreenPointToRay({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    const float along = glm::dot(ray.direction, camera->transform().forward());
    // The same depth rule as in MoveToRoom: the ray is lengthened until the point is 10 units in
    // front of the camera.
    return along > 1e-4f ? ray.origin + ray.direction * (10.0f / along) : point;
}

// Shows a plant that found no cell flying to the badge. Only the display changes: the plant was
// already pending before.
void MergeModule::FlyToQueue(const std::string& plantId)
{
    GreenhouseGrid* grid = m_grid.Get();
    UserPlantData* record = m_board->Plants().Find(plantId);
    if (grid == nullptr || record == nullptr) {
        return;
    }
    // Shown once: the next start, or the next full board, does not fly it again.
    record->queueDemonstrated = true;
    m_board->Plants().SavePlant(*record);
    // WaitingCount leaves flying plants out, so the badge goes up when the plant arrives and not
    // when it starts. The callback takes this back.
    ++m_queueFlying;
    eng::Handle<GreenhouseGrid> alive = grid;
    // The grid's handle and the instance are checked before a member is touched, because the
    // flight's callback holds a bare this.
    grid->FlyToQueue(*record, QueueBadgePoint(), [this, alive] {
        if (alive.Get() == nullptr || s_instance != this) {
            return;
        }
        m_queueFlying = std::max(0, m_queueFlying - 1);
        RefreshQueueCount();
        // Counted with the plant that has just landed: up to 98 waiting the usual sound is heard,
        // from 99 on the one for a full queue.
        PlaySound(WaitingCount() < kMaxQueueShown ? &Sound::SoundModule::PlayQueueIn
                                                  : &Sound::SoundModule::PlayQueueInNoSpace);
    });
}

// Drops a box with a bought plant on a random free cell. The plant must already be in the player's
// record and be waiting; otherwise the error is logged and false is returned without a change.
bool MergeModule::GeneratePurchasedPlantBox(const std::string& plantId)
{
    if (m_board == nullptr || m_grid.Get() == nullptr || m_board->GetNumberOfFreeCells() <= 0) {
        eng::LogError(
            "merge",
            "Should not be generating purchased plant boxes when there are no free cells on the merge grid!");
        return false;
    }
    const auto& plants = m_board->Plants().GetUserPlantsData();
    // Waiting means the record holds this plant with no saved cell, and the board has not put it
    // on one either.
    const bool waiting = std::any_of(plants.begin(), plants.end(), [&](const UserPlantData& plant) {
        return plant.plantId == plantId && plant.index < 0 && m_board->CellOf(plantId) < 0;
    });
    if (!waiting || IsBoxed(plantId)) {
        eng::LogError("merge", "A purchased box is asked for plant " + plantId + ", which waits for no cell");
        return false;
    }
    // False marks the box as bought: it gets other colours, and OpenBox reports it with another
    // event.
    SpawnBox(plantId, false);
    // The boxed plant no longer counts as waiting, so the badge is brought up to date at once.
    RefreshQueueCount();
    return true;
}

// Reserves a random free cell and lets a box fall on it. Occupying the cell keeps others off, and
// the entry in m_boxed keeps the plant from being placed elsewhere until OpenBox removes both.
void MergeModule::SpawnBox(const std::string& plantId, bool isRewardBox)
{
    GreenhouseGrid* grid = m_grid.Get();
    const int cell = m_board->GetRandomFreeCell();
    if (grid == nullptr || cell < 0) {
        return;
    }
    m_board->OccupyCell(cell, CellOccupant::PlantBox);
    m_boxed.emplace_back(cell, plantId);
    eng::World& world = grid->gameObject().world();
    eng::SceneObject& object = world.CreateObject("PlantBox", &grid->transform());
    auto& box = object.AddComponent<GreenhousePlantBox>();
    box.plantId = plantId;
    box.cell = cell;
    box.landing = grid->CellPosition(cell);
    box.isRewardBox = isRewardBox;
    // Starts kDropHeight above the landing point; the box's own Update brings it down and then
    // switches the collider on.
    object.transform().SetPosition(box.landing + glm::vec3(0.0f, GreenhousePlantBox::kDropHeight, 0.0f));
    auto& collider = object.AddComponent<eng::BoxCollider3D>();
    collider.SetSize({1.0f, 1.0f, 1.0f});
    collider.SetCenter({0.0f, 0.45f, 0.0f});
    collider.SetEnabled(false);
    // A cardboard box tied with a red ribbon; a bought one is a violet gift box with a gold ribbon.
    const std::uint32_t boxColour = isRewardBox ? 0xC8914E : 0x8E5BD0;
    const std::uint32_t ribbonColour = isRewardBox ? 0xE8483B : 0xF2C14E;
    Shape(world, "Box", object.transform(), eng::PrimitiveMeshes::RoundedBox({0.9f, 0.8f, 0.9f}, 0.08f),
          boxColour, {0.0f, 0.4f, 0.0f}, glm::vec3(1.0f));
    Shape(world, "RibbonUp", object.transform(), eng::PrimitiveMeshes::Cube(), ribbonColour,
          {0.0f, 0.4f, -0.46f}, {0.16f, 0.82f, 0.02f});
    Shape(world, "RibbonAcross", object.transform(), eng::PrimitiveMeshes::Cube(), ribbonColour,
          {0.0f, 0.4f, -0.46f}, {0.92f, 0.16f, 0.02f});
    Shape(world, "Bow", object.transform(), eng::PrimitiveMeshes::Sphere(12, 8), ribbonColour,
          {0.0f, 0.86f, 0.0f}, {0.3f, 0.14f, 0.3f});
}

// Replaces a box with its plant. The object is already being destroyed by then, so this deals with
// the board, the events and the badge.
void MergeModule::OpenBox(const std::string& plantId, int cell, bool isRewardBox)
{
    const auto boxed = std::find_if(m_boxed.begin(), m_boxed.end(),
                                    [&plantId](const auto& b) { return b.second == plantId; });
    // A plant without an entry is not in a box, so there is nothing to open and the cell is left
    // alone.
    if (m_board == nullptr || boxed == m_boxed.end()) {
        return;
    }
    m_boxed.erase(boxed);
    m_waitedForCell.erase(plantId);
    // The cell has to be freed before PlacePlant, since the box still occupies it. If something
    // else stands there, it stays.
    if (m_board->OccupantAt(cell) == CellOccupant::PlantBox) {
        m_board->DeoccupyCell(cell);
    }
    if (m_board->PlacePlant(plantId, cell)) {
        (isRewardBox ? MergeEvents::OnPlantReceivedAsReward() : MergeEvents::OnPlantBoxOpened())
            .Send(plantId);
        PlaySound(&Sound::SoundModule::PlayBoxOpen);
    }
    if (GreenhouseGrid* grid = m_grid.Get()) {
        grid->SyncPlants(false);
    }
    RefreshQueueCount();
}

// Remembers the number shown, so the badge is touched only when it changes. This makes it cheap to
// call on each update.
void MergeModule::RefreshQueueCount()
{
    const int count = WaitingCount();
    if (count == m_shownQueueCount) {
        return;
    }
    m_shownQueueCount = count;
    if (auto* main = m_layouts.GetLayout<GreenhouseMainLayout>(kMainLayout)) {
        main->SetQueueCount(count);
    }
}

// The tutorial runs first and also during a merge. The rest waits for the merge to end, because it
// would fill cells while the board is about to change.
void MergeModule::ModuleUpdate()
{
    if (m_tutor) {
        m_tutor->ModuleUpdate();
    }
    if (!m_board || m_board->isMergingPlants) {
        return;
    }
    // A plant given while the greenhouse is open flies in as soon as a cell
    // is free; one that found the board full comes back in a box.
    const int waiting = WaitingCount();
    // A free cell means plants can be brought. With a full board a changed count is enough, so
    // that newly given plants are noted as having waited and fly to the badge; otherwise nothing
    // is done each frame.
    if (waiting > 0 && (m_board->GetNumberOfFreeCells() > 0 || waiting != m_shownQueueCount)) {
        BringWaitingPlants();
    }
    RefreshQueueCount();
}

// Undoes ModuleInit, and a second call returns at the flag. The tutorial and the layouts end
// first, then the subscriptions whose callbacks use this module, and the board last.
void MergeModule::ModuleDestroy()
{
    if (!m_initialised) {
        return;
    }
    m_initialised = false;
    if (m_tutor) {
        m_tutor->ModuleDestroy();
        m_tutor.reset();
    }
    m_layouts.ControllerDestroy();
    for (auto& [signal, id] : m_subscriptions) {
        signal->Unsubscribe(id);
    }
    m_subscriptions.clear();
    MergeEvents::OnMaxUnlockedPlantLevelIncreased().Unsubscribe(m_maxStage);
    if (m_rewardedPlant != nullptr) {
        m_rewardedPlant->OnRewardedPlantCleared().Unsubscribe(m_bubbleCleared);
        m_rewardedPlant = nullptr;
    }
    m_bubble = {};
    m_bubbleCell = -1;
    if (m_plantsFromLevels != nullptr) {
        m_plantsFromLevels->OnPlantsGiven().Unsubscribe(m_plantsGiven);
        m_plantsFromLevels = nullptr;
    }
    m_waitingWindows.clear();
    m_hasActiveWindow = false;
    m_navigation = {};
    m_waitedForCell.clear();
    m_queueFlying = 0;
    // The routine runs on the grid, outside this module, so it is stopped explicitly.
    m_migrationRoutine.Stop();
    m_migrationRoutine = {};
    // The hooks are kept outside this module and would remain after it, so they are replaced by
    // empty ones.
    Greenhouse::Menu::MigrationResultLayout::GreenhouseHooks() = {};
    Greenhouse::Menu::NewMetaMigrationResultLayout::TutorHooks() = {};
    m_boxed.clear();
    m_shownQueueCount = -1;
    if (Sound::SoundModule* sound = m_sound.Get()) {
        Core::GlobalManager::GlobalManager::DestroyModule(sound);
    }
    m_sound = {};
    // The board goes before the record it may be working on, which is m_ownPlants when no saved
    // one was found.
    m_board.reset();
    m_ownPlants.reset();
    m_configRooms.reset();
    if (s_instance == this) {
        s_instance = nullptr;
    }
    BaseNonMonoModule::ModuleDestroy();
}

void MergeModule::InstallMigrationHooks()
{
    using Greenhouse::Menu::MigrationResultLayout;
    using Greenhouse::Menu::NewMetaMigrationResultLayout;
    // The hooks read the running greenhouse each time, so they do nothing once it has ended.
    MigrationResultLayout::GreenhouseHooks() = {
        [] {
            // The three hooks answer, in this order, whether plants were removed by the migration,
            // clear that mark, and tell whether some other window is open.
            MergeModule* module = Instance();
            return module != nullptr && module->m_board != nullptr &&
                   module->m_board->Plants().WerePlantsRemovedOnMigration();
        },
        [] {
            if (MergeModule* module = Instance(); module != nullptr && module->m_board != nullptr) {
                module->m_board->Plants().ResetPlantsRemovedOnMigrationFlag();
                // Written out at once, so that the cleared mark is stored and the result does not
                // come up again.
                eng::SettingsStore::Main().Flush();
            }
        },
        [] {
            MergeModule* module = Instance();
            return module != nullptr &&
                   (module->AnyWindowActive() || module->m_layouts.IsLayoutActive(kNoAdsLayout));
        },
    };
    NewMetaMigrationResultLayout::TutorHooks() = {
        [](std::string_view key) {
            // The message controller is looked up when a message is wanted, so the hook holds
            // nothing of the scene.
            if (auto* message = eng::World::Main().FindObjectOfType<TutorMessageController>()) {
                message->ShowTutorialMessage(key, 0.0f);
            }
        },
        [] {
            if (auto* message = eng::World::Main().FindObjectOfType<TutorMessageController>()) {
                message->Hide();
            }
        },
    };
}

void MergeModule::ShowMigrationResults()
{
    using Greenhouse::Menu::MigrationResultLayout;
    using Greenhouse::Menu::NewMetaMigrationResultLayout;
    // Only one of the two on a pass; each comes back until its collect button clears its record.
    if (m_board != nullptr && m_board->Plants().WerePlantsRemovedOnMigration()) {
        // This runs whenever the general layout opens, so a routine already running or a window
        // already shown must not be started again.
        if (m_migrationRoutine.IsRunning() ||
            m_layouts.IsLayoutActive(Core::Menu::LayoutNames::MIGRATION_RESULT_LAYOUT)) {
            return;
        }
        // The grid hosts the routine because the module is no scene object. The handle is kept so
        // that ModuleDestroy can stop it.
        if (GreenhouseGrid* host = m_grid.Get()) {
            m_migrationRoutine = host->StartRoutine(MigrationResultLayout::ShowLayoutRoutine());
        }
    } else if (NewMetaMigrationResultLayout::IsDue()) {
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(
            Core::Menu::LayoutNames::NEW_META_MIGRATION_RESULT_LAYOUT, true);
    }
}

// Brings back the normal view: the level-up window goes, the tab bar comes. It is used at the
// start and after the last level-up window has closed.
void MergeModule::OpenMergeGeneralLayout()
{
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLevelUpLayout, false);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kNavigationLayout, true);
    // The main screen belongs to the grid's tab.
    const NavigationLayout* navigation = m_navigation.Get();
    // On another tab the main screen would lie over that tab's page, so it is left off, and the
    // migration results wait for a later call.
    if (navigation != nullptr && navigation->ActiveTab() != Tab::Gallery) {
        return;
    }
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, true);
    if (auto* main = m_layouts.GetLayout<GreenhouseMainLayout>(kMainLayout)) {
        main->Refresh();
    }
    ShowMigrationResults();
}

// Shows the latest level-up, or puts it in line if a window is open. The name of the window and
// its plant go into two lists that have to stay in step, entry for entry.
void MergeModule::OpenMergeLevelUpLayout()
{
    if (m_hasActiveWindow) {
        m_waitingWindows.emplace_back(kLevelUpLayout);
        m_waitingLevelUps.push_back(m_lastLevelUp);
        return;
    }
    // Set before the window is shown, so that a further level-up from now on joins the line
    // instead of replacing the plant on display.
    m_hasActiveWindow = true;
    if (auto* window = m_layouts.GetLayout<MergeLevelUpLayout>(kLevelUpLayout)) {
        window->ShowPlant(m_lastLevelUp.first, m_lastLevelUp.second);
    }
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kLevelUpLayout, true);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, false);
    PlaySound(&Sound::SoundModule::PlayMergeBig);
    MergeEvents::OnMergeLevelUpWindowOpened().Send();
}

void MergeModule::CloseAnyMergeWindow()
{
    // Cleared before the next window is opened; with the flag still set, OpenMergeLevelUpLayout
    // would put the window back in line and show nothing.
    m_hasActiveWindow = false;
    std::string next;
    if (!m_waitingWindows.empty()) {
        next = m_waitingWindows.front();
        m_waitingWindows.pop_front();
    }
    if (next == kLevelUpLayout && !m_waitingLevelUps.empty()) {
        // The window reads m_lastLevelUp, so the plant saved for this entry is put back there
        // first.
        m_lastLevelUp = m_waitingLevelUps.front();
        m_waitingLevelUps.pop_front();
        OpenMergeLevelUpLayout();
    } else {
        OpenMergeGeneralLayout();
    }
}

// ------------------------------------------------------------------ scene

void BuildGalleryScene(eng::World& world)
{
    // Builds everything ModuleInit later looks for: camera, light, board, bin, menu and windows.
    // The order in the two containers matters, as later objects are meant to lie over earlier
    // ones.
    eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // The greenhouse's music and sounds: the greenhouse module registers this module.
    Sound::SoundModuleBuilder::Build(world.CreateObject("SoundModule"), eng::AssetCatalogue::Main());
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    camera.fieldOfView = 46.0f;
    camera.backgroundColor = Srgb(0xDFF3E4);
    // The board stands in the upper part of the window: the play button and
    // the tab bar keep the bottom.
    const glm::vec3 eye{0.0f, -5.6f, -17.5f};
    const glm::vec3 target{0.0f, -2.0f, 0.0f};
    cameraObject.transform().SetPosition(eye);
    // The eye is 3.6 units lower than the target and 17.5 in front of it, so the camera looks up
    // by about 12 degrees. It looks along positive z, which is why things meant to be in front
    // have a negative z.
    cameraObject.transform().SetRotation(
        glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0.0f, 1.0f, 0.0f)));

    eng::SceneObject& sun = world.CreateObject("Directional Light");
    sun.transform().SetRotation(glm::quat(glm::radians(glm::vec3(40.0f, 30.0f, 0.0f))));
    sun.AddComponent<eng::Light>();

    // The greenhouse: a glass back wall in a white frame, a wooden bench under the board.
    eng::SceneObject& house = world.CreateObject("Greenhouse");
    eng::Transform& h = house.transform();
    const auto cube = eng::PrimitiveMeshes::Cube();
    Shape(world, "Glass", h, eng::PrimitiveMeshes::Quad(), 0xCFEFE0, {0.0f, -1.5f, 1.2f},
          {44.0f, 24.0f, 1.0f});
    // Thirteen uprights 3.2 apart, from -19.2 to 19.2; the six crossbars below them run from y
    // -9.7 to 7.3 in steps of 3.4.
    for (int i = -6; i <= 6; ++i) {
        Shape(world, "Mullion", h, cube, 0xFFFFFF, {static_cast<float>(i) * 3.2f, -1.5f, 1.0f},
              {0.12f, 22.0f, 0.12f});
    }
    for (int i = -3; i <= 2; ++i) {
        Shape(world, "Transom", h, cube, 0xFFFFFF, {0.0f, static_cast<float>(i) * 3.4f + 0.5f, 1.0f},
              {44.0f, 0.1f, 0.1f});
    }
    Shape(world, "Bench", h, eng::PrimitiveMeshes::RoundedBox({6.3f, 7.6f, 0.3f}, 0.3f), 0xF5EBDD,
          {0.0f, -0.35f, 0.35f}, glm::vec3(1.0f));
    Shape(world, "BenchEdge", h, eng::PrimitiveMeshes::RoundedBox({6.5f, 0.35f, 0.8f}, 0.15f), 0xD9C7B0,
          {0.0f, -4.25f, 0.1f}, glm::vec3(1.0f));

    eng::SceneObject& gridObject = world.CreateObject("MergeGrid");
    gridObject.transform().SetPosition({0.0f, -0.35f, 0.0f});
    auto& grid = gridObject.AddComponent<GreenhouseGrid>();
    // The grid needs the camera for the pointer and for dragging; without one WorldPointUnder
    // returns false and no drag can start.
    grid.SetCamera(camera);
    grid.BuildCells(PlantsData::kCellCount);

    // The bin stands left of the play button, in front of the bench.
    eng::SceneObject& binObject = world.CreateObject("Bin");
    binObject.transform().SetPosition({-2.55f, -5.35f, -0.4f});
    auto& bin = binObject.AddComponent<GreenhouseBin>();
    bin.grid = &grid;
    // The visible parts hang under a child of their own, so Refresh can hide them while the bin's
    // object stays active.
    eng::SceneObject& binView = world.CreateObject("BinView", &binObject.transform());
    bin.view = &binView;
    eng::SceneObject& binBody = world.CreateObject("Body", &binView.transform());
    binBody.transform().SetLocalScale({0.9f, 0.5f, 0.9f});
    // The body has a material of its own because Highlight recolours it; the lid and the handle
    // keep shared ones.
    bin.body = &binBody.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cylinder(20),
                                                        LitMaterial(0x8A8F98, "Bin"));
    Shape(world, "Lid", binView.transform(), eng::PrimitiveMeshes::Cylinder(20), 0xC9CED6,
          {0.0f, 0.52f, 0.0f}, {0.98f, 0.06f, 0.98f});
    Shape(world, "Handle", binView.transform(), eng::PrimitiveMeshes::RoundedBox({0.36f, 0.1f, 0.1f}, 0.04f),
          0xC9CED6, {0.0f, 0.62f, 0.0f}, glm::vec3(1.0f));

    eng::SceneObject& menu = eng::CreateUiObject(world, std::string(kMenuContainer));
    auto& menuCanvas = menu.AddComponent<eng::Canvas>();
    // The windows' canvas further down has 20, so windows are drawn over the menu and its tab bar.
    menuCanvas.sortingOrder = 10;
    menu.AddComponent<Game::MainMenu::PortraitColumn>();
    // The tab bar's pages under the main screen and the bar.
    for (const std::string_view page : kPages) {
        // A page nobody has registered a maker for is replaced by an empty one of the same name,
        // because ModuleInit asks for each page by name.
        if (const auto* make = GreenhousePageMakers::Current().Find(page)) {
            (*make)(menu);
        } else {
            GreenhouseEmptyPage::Create(menu, std::string(page));
        }
    }
    GreenhouseMainLayout::Create(menu);
    // Over the main screen, so its tooltip is never hidden.
    NavigationLayout::Create(menu);
    // The helper hand's finger, over everything of the menu; its tip is the point it shows.
    eng::Text& finger = ScreenBuilder::Finger(menu, "HelperHandFinger", 130);
    auto& fingerRect = eng::RectTransform::Ensure(finger.gameObject());
    // Anchored to the lower left corner, so the finger's position is measured from there.
    fingerRect.anchorMin = fingerRect.anchorMax = {0.0f, 0.0f};
    finger.gameObject().SetActive(false);
    // The tutorial's message over the board, under the coins.
    eng::Text& message = ScreenBuilder::Label(menu, "TutorMessage", "gallery_label_tutor_merge", 52, true);
    message.color = eng::Color::White();
    message.outlineColor = Look::kText;
    message.outlineWidth = 4.0f;
    // The text lies over the board and must not catch the touches meant for the plants beneath it.
    message.raycastTarget = false;
    auto& messageRect = eng::RectTransform::Ensure(message.gameObject());
    messageRect.anchorMin = messageRect.anchorMax = {0.5f, 1.0f};
    messageRect.pivot = {0.5f, 1.0f};
    messageRect.sizeDelta = {920.0f, 150.0f};
    messageRect.anchoredPosition = {0.0f, -Look::kSafeMargin - 170.0f};
    message.gameObject().SetActive(false);
    auto& tutorMessage = menu.AddComponent<TutorMessageController>();
    tutorMessage.tutorMessageText = &message;
    tutorMessage.galleryBackgroundLight = sun.GetComponent<eng::Light>();
    eng::SceneObject& handObject = world.CreateObject("HelperHand");
    handObject.AddComponent<GreenhouseHelperHand>().finger = &finger;

    eng::SceneObject& windows = eng::CreateUiObject(world, std::string(kMergeContainer));
    auto& windowCanvas = windows.AddComponent<eng::Canvas>();
    windowCanvas.sortingOrder = 20;
    windows.AddComponent<Game::MainMenu::PortraitColumn>();
    MergeLevelUpLayout::Create(windows);
    RewardedPlantLayout::Create(windows);
    for (const GreenhouseScreenMakers::Maker& maker : GreenhouseScreenMakers::Current().makers) {
        if (maker.build) {
            // The makers also get the main screen's object, so GreenhouseMainLayout::Create has to
            // have run before this loop.
            maker.build(windows, menu.transform().Find(kMainLayout)->gameObject());
        }
    }
    // The results of an old save's migration, shown once on entry.
    Greenhouse::Menu::MigrationResultLayout::Create(world, &windows.transform());
    Greenhouse::Menu::NewMetaMigrationResultLayout::Create(world, &windows.transform());
    // The toast over every window.
    GreenhouseMessageBox::Create(windows);
}

}  // namespace Game::Merge
