/*
 * Shows an idle player what to do next, with a finger that taps or drags, or with a beating play
 * button. Update counts down while nothing is touched, open or arriving, then StartHandHelper asks
 * HelperHandRules::Choose for a hint and prepares it. From then on Animate steps the hint through
 * its phases each frame, until a touch, a window, an arriving plant or a board event leads to
 * HideMergeTutorial. The choice, phase, phase time and m_showing are shared by these methods, and
 * a drag also uses the look-alike object in m_dummy.
 */
#include "game/merge/HelperHand.h"

#include "game/merge/Bin.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/MergeHints.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/PlantTypes.h"

#include "game/core/ButtonScaleAnimator.h"
#include "game/core/DataEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/SaveStrings.h"

#include "eng/core/Time.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/CameraView.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Button.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace Game::Merge {

namespace {

// The greenhouse's heads-up screens: the hand may show over them.
constexpr std::array<std::string_view, 5> kHudLayouts = {
    "HandLayout", "GreenhouseMainLayout", "NavigationLayout", "RoomMenuLayout", "RoomStashLayout"};
constexpr float kTapWait = 0.3f;
// Used for three rests: before the finger starts toward a tap, and at the start and the end of
// each drag.
constexpr float kRestSeconds = 0.25f;
constexpr float kTapSeconds = 1.0f;
constexpr float kTapPause = 0.4f;
// The finger starts this far right of and below what it taps.
constexpr glm::vec2 kTapApproach{150.0f, -150.0f};

MergeBoard* Board()
{
    MergeModule* module = MergeModule::Instance();
    return module != nullptr ? module->Board() : nullptr;
}

}  // namespace

// Picks the first hint that applies, in this order: open a box, collect a plant ready for its
// room, merge a pair, sell a plant because the board is full, press play. Boxes win even when a
// plant is ready, and play is suggested only while there is a free cell and no booster among the
// plants on the board.
HandChoice HelperHandRules::Choose(const MergeBoard& board,
                                   const std::vector<std::pair<int, std::string>>& boxes,
                                   const std::vector<RoomPlantSpotConfig>& spots)
{
    HandChoice choice;
    const UserPlantData* lowest = nullptr;
    for (const auto& [cell, boxedId] : boxes) {
        // A plain reference to the binding: clang 14 cannot capture structured bindings in lambdas.
        const std::string& id = boxedId;
        const auto& list = board.Plants().GetUserPlantsData();
        const auto found =
            std::find_if(list.begin(), list.end(), [&id](const UserPlantData& p) { return p.plantId == id; });
        const UserPlantData* plant = found != list.end() ? &*found : nullptr;
        // The strict comparison keeps the first box among equals: with boxed stages 3, 2 and 2 the
        // second box is chosen. A box whose plant id isn't in the data is passed over.
        if (plant != nullptr && (lowest == nullptr || plant->currentStage < lowest->currentStage)) {
            lowest = plant;
            choice = HandChoice{HandHint::Box, id, {}, cell};
        }
    }
    if (lowest != nullptr) {
        return choice;
    }
    bool booster = false;
    for (const int cell : board.PlantCells()) {
        const UserPlantData* plant = board.PlantAt(cell);
        if (plant != nullptr && board.IsReadyForRoom(plant->plantId)) {
            return HandChoice{HandHint::Collect, plant->plantId, {}, cell};
        }
        // The flag is complete once the loop ends, since the only early way out returns a hint of
        // its own.
        booster = booster || (plant != nullptr && plant->plantType == kPlantBooster);
    }
    const auto pair = MergePlantsTools::PlantsPairWithLowerLevel(board);
    if (!pair.first.empty()) {
        return HandChoice{HandHint::Merge, pair.first, pair.second, board.CellOf(pair.first)};
    }
    if (board.GetNumberOfFreeCells() == 0) {
        // With nothing to sell the hint is still Bin, but with an empty id and cell -1.
        const auto sell = BinRules::GetPlantToDestroy(board, spots);
        return HandChoice{HandHint::Bin, sell.value_or(std::string()), {}, sell ? board.CellOf(*sell) : -1};
    }
    if (!booster) {
        return HandChoice{HandHint::Play, {}, {}, -1};
    }
    return choice;
}

void GreenhouseHelperHand::Awake()
{
    // The events carry different arguments, so the handler accepts any and ignores them.
    // HideMergeTutorial returns at once when no hint is showing, so these events cost nothing
    // then.
    const auto hide = [this](auto&&...) { HideMergeTutorial(); };
    m_subscriptions.push_back(MergeEvents::OnPlantDestroyedToCollection().Connect(hide));
    m_subscriptions.push_back(MergeEvents::OnPlantDestroyedByMerge().Connect(hide));
    m_subscriptions.push_back(MergeEvents::OnPlantReceivedAsReward().Connect(hide));
    m_subscriptions.push_back(MergeEvents::OnPlantBoxOpened().Connect(hide));
    m_subscriptions.push_back(MergeEvents::OnStoppedDraggingPlant().Connect(hide));
    m_subscriptions.push_back(
        Events::DataEvents::DataEvents::OnPlantsDataChanged().Connect([this] { ResetTimer(); }));
}

void GreenhouseHelperHand::OnDestroy()
{
    // The handlers capture this, so the connections are dropped along with the object.
    m_subscriptions.clear();
    if (eng::SceneObject* dummy = m_dummy.Get()) {
        dummy->world().Destroy(dummy);
    }
}

// Layouts are matched by name against kHudLayouts, so a new heads-up screen has to be added there
// or it will count as a window and keep the hand away.
bool GreenhouseHelperHand::AnyWindowOpen()
{
    MergeModule* module = MergeModule::Instance();
    if (module == nullptr) {
        return false;
    }
    for (const auto& [name, layout] : module->Layouts().GetAllLayouts()) {
        const Core::Menu::BaseLayout* shown = layout.Get();
        if (shown != nullptr && shown->IsLayoutActive() &&
            std::find(kHudLayouts.begin(), kHudLayouts.end(), name) == kHudLayouts.end()) {
            return true;
        }
    }
    return false;
}

void GreenhouseHelperHand::Update()
{
    MergeModule* module = MergeModule::Instance();
    GreenhouseGrid* grid = module != nullptr ? module->Grid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    const auto touches = eng::TouchFeed::Main().touches();
    const bool pressed = std::any_of(touches.begin(), touches.end(), [](const eng::Touch& t) {
        return t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled;
    });
    // A grid was found above, so module can't be null from here on.
    const bool window = AnyWindowOpen() || module->AnyWindowActive();
    const bool arriving = grid->RunningFlights() > 0 || module->WaitingCount() > 0;
    const float dt = eng::Time::deltaTime;
    // While a hint shows, the idle timer stands still and this branch ends the frame, so hiding
    // and starting again never fall in the same Update.
    if (m_showing) {
        if (window || pressed || arriving) {
            HideMergeTutorial();
        } else {
            Animate(dt);
        }
        return;
    }
    if (pressed || window || arriving) {
        return;
    }
    // Runs only on quiet frames, so a touch pauses the countdown rather than restarting it. It
    // also keeps running on tabs other than the gallery, and the hand may then start on the first
    // quiet frame after the return.
    m_idleTimer -= dt;
    const NavigationLayout* bar = module->Navigation();
    const bool roomShown = bar != nullptr && bar->ActiveTab() != Tab::Gallery;
    if (!roomShown && m_idleTimer < 0.0f) {
        StartHandHelper();
    }
}

void GreenhouseHelperHand::StartHandHelper()
{
    if (eng::SettingsStore::Main().GetInt(Core::Save::SaveStrings::MERGE_HELPER_HAND_ENABLED, 1) == 0) {
        return;
    }
    MergeModule* module = MergeModule::Instance();
    MergeBoard* board = Board();
    if (module == nullptr || board == nullptr) {
        return;
    }
    auto* main = module->Layouts().GetLayout<GreenhouseMainLayout>("GreenhouseMainLayout");
    eng::Button* play = main != nullptr ? main->playButton.Get() : nullptr;
    auto* heartbeat =
        play != nullptr ? play->gameObject().GetComponent<Core::UI::ButtonScaleAnimator>() : nullptr;
    // HideMergeTutorial doesn't stop the heartbeat of an earlier Play hint, so it is stopped here
    // before a new choice is made.
    if (heartbeat != nullptr) {
        heartbeat->StopAnimations();
    }
    m_choice = HelperHandRules::Choose(*board, module->Boxes(), BinRules::GetPlantSpots(module->Rooms()));
    m_phase = Phase::Wait;
    m_phaseTime = 0.0f;
    switch (m_choice.hint) {
        case HandHint::None:
            // Nothing to show: asked again a second later, or once the plants change.
            m_idleTimer = 1.0f;
            return;
        case HandHint::Play:
            if (heartbeat != nullptr) {
                heartbeat->PlayHeartbeatAnimation();
            }
            m_showing = true;
            return;
        case HandHint::Box:
        case HandHint::Collect:
            m_showing = true;
            return;
        case HandHint::Merge:
        case HandHint::Bin: {
            m_showing = true;
            GreenhouseGrid* grid = module->Grid();
            glm::vec3 a;
            if (grid == nullptr || !PlantPosition(m_choice.first, a)) {
                return;
            }
            glm::vec3 b = a;
            if (m_choice.hint == HandHint::Merge) {
                if (!PlantPosition(m_choice.second, b)) {
                    return;
                }
                // The look-alike starts at the plant nearer the camera.
                if (a.z > b.z) {
                    // The ids are swapped with the positions because the look-alike is built below
                    // from m_choice.first, which must be the plant at the starting point.
                    std::swap(a, b);
                    std::swap(m_choice.first, m_choice.second);
                }
            } else if (GreenhouseBin* bin = module->bin.Get()) {
                // Without a bin object b stays equal to a, and the finger just rests over the
                // plant. The z given here is replaced below by the lift depth.
                b = bin->transform().position() + glm::vec3(0.0f, 0.2f, -0.2f);
            }
            const UserPlantData* plant = board->Plants().Find(m_choice.first);
            if (plant == nullptr) {
                return;
            }
            // The look-alike floats just in front of the board, as a lifted plant does.
            a.z = b.z = GreenhousePlant::kLiftZ;
            m_from = a;
            m_to = b;
            eng::World& world = grid->gameObject().world();
            eng::SceneObject& dummy = world.CreateObject("HandDummy", &grid->transform());
            dummy.transform().SetPosition(a);
            // For a booster the object stays without a look, but it is still moved, because the
            // finger takes its place from it.
            if (plant->plantType != kPlantBooster) {
                GreenhouseGrid::BuildPlantLook(world, dummy.transform(), plant->plantType,
                                               plant->currentStage);
            }
            m_dummy = &dummy;
            return;
        }
    }
}

void GreenhouseHelperHand::HideMergeTutorial()
{
    if (!m_showing) {
        return;
    }
    m_showing = false;
    SetTapping(false);
    if (eng::SceneObject* dummy = m_dummy.Get()) {
        dummy->world().Destroy(dummy);
    }
    m_dummy = {};
    if (eng::Text* f = finger.Get()) {
        f->gameObject().SetActive(false);
    }
    // At zero, the next quiet frame takes the timer below zero, so a fresh hint can start without
    // another wait.
    m_idleTimer = 0.0f;
}

bool GreenhouseHelperHand::PlantPosition(const std::string& plantId, glm::vec3& world) const
{
    MergeModule* module = MergeModule::Instance();
    GreenhouseGrid* grid = module != nullptr ? module->Grid() : nullptr;
    const eng::SceneObject* plant = grid != nullptr ? grid->PlantObject(plantId) : nullptr;
    if (plant == nullptr) {
        return false;
    }
    world = plant->transform().position();
    return true;
}

bool GreenhouseHelperHand::TapTarget(glm::vec3& world) const
{
    MergeModule* module = MergeModule::Instance();
    GreenhouseGrid* grid = module != nullptr ? module->Grid() : nullptr;
    if (grid == nullptr) {
        return false;
    }
    if (m_choice.hint == HandHint::Box) {
        world = grid->CellPosition(m_choice.cell) + glm::vec3(0.0f, 0.45f, -0.5f);
        return true;
    }
    if (!PlantPosition(m_choice.first, world)) {
        return false;
    }
    // The move-to-room button over the plant.
    world += glm::vec3(0.0f, 1.35f, -0.7f);
    return true;
}

// Rescales a screen point from the parent's on-screen rectangle to its own units, measured from
// the rectangle's x and y. With area.x 100, area.width 800 and size.x 400, a screen x of 500 gives
// (500 - 100) * 400 / 800 = 200. An empty rectangle is refused, as it would divide by zero.
bool GreenhouseHelperHand::CanvasPointOfWorld(const glm::vec3& world, glm::vec2& canvas) const
{
    const eng::Text* f = finger.Get();
    const eng::Camera* camera = eng::Camera::main();
    const auto* rect = f != nullptr ? f->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    const eng::RectTransform* parent = rect != nullptr ? rect->parentRect() : nullptr;
    if (camera == nullptr || parent == nullptr) {
        return false;
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const eng::Rect area = parent->WorldRect();
    const glm::vec2 size = parent->size();
    if (area.width <= 0.0f || area.height <= 0.0f) {
        return false;
    }
    canvas = {(screen.x - area.x) * size.x / area.width, (screen.y - area.y) * size.y / area.height};
    return true;
}

void GreenhouseHelperHand::PlaceFinger(const glm::vec2& canvas)
{
    // Remembered because the tap animation moves on from this point in the next frame.
    m_fingerAt = canvas;
    if (eng::Text* f = finger.Get()) {
        eng::RectTransform::Ensure(f->gameObject()).anchoredPosition = canvas;
        f->gameObject().SetActive(true);
    }
}

void GreenhouseHelperHand::PlaceFingerAtWorld(const glm::vec3& world)
{
    glm::vec2 canvas;
    if (CanvasPointOfWorld(world, canvas)) {
        PlaceFinger(canvas);
    }
}

void GreenhouseHelperHand::SetTapping(bool tapping)
{
    // The finger presses in while it taps.
    if (eng::Text* f = finger.Get()) {
        f->transform().SetLocalScale(glm::vec3(tapping ? 0.85f : 1.0f));
    }
}

void GreenhouseHelperHand::Animate(float dt)
{
    m_phaseTime += dt;
    switch (m_choice.hint) {
        case HandHint::Box:
        case HandHint::Collect: {
            glm::vec3 target;
            glm::vec2 end;
            // The target is worked out anew each frame, so the finger follows a plant that moves,
            // and the hint ends when the plant or the canvas is gone.
            if (!TapTarget(target) || !CanvasPointOfWorld(target, end)) {
                HideMergeTutorial();
                return;
            }
            if (m_phase == Phase::Wait && m_phaseTime >= kTapWait) {
                PlaceFinger(end + kTapApproach);
                SetTapping(false);
                m_phase = Phase::Move;
                // Starting below zero makes the finger rest for a quarter of a second at its
                // starting point, since Move does nothing until the time reaches 0.
                m_phaseTime = -kRestSeconds;
            } else if (m_phase == Phase::Move && m_phaseTime >= 0.0f) {
                const glm::vec2 to = end - m_fingerAt;
                const float step = uiHintMoveSpeed * dt;
                // A last step that would overshoot lands on the target instead. The floor of 0.01
                // also keeps a zero-length vector away from normalize when the finger is already
                // there.
                PlaceFinger(
                    glm::length(to) <= std::max(step, 0.01f) ? end : m_fingerAt + glm::normalize(to) * step);
                if (glm::length(end - m_fingerAt) <= 0.01f) {
                    SetTapping(true);
                    m_phase = Phase::Tap;
                    m_phaseTime = 0.0f;
                }
            } else if (m_phase == Phase::Tap && m_phaseTime >= kTapSeconds) {
                SetTapping(false);
                if (eng::Text* f = finger.Get()) {
                    f->gameObject().SetActive(false);
                }
                m_phase = Phase::Pause;
                m_phaseTime = 0.0f;
            } else if (m_phase == Phase::Pause && m_phaseTime >= kTapPause) {
                m_phase = Phase::Wait;
                // Starts with the wait already used up, so a repeated tap follows the pause on the
                // next frame; the full kTapWait applies to the first tap alone.
                m_phaseTime = kTapWait;
            }
            return;
        }
        case HandHint::Merge:
        case HandHint::Bin: {
            eng::SceneObject* dummy = m_dummy.Get();
            if (dummy == nullptr) {
                return;
            }
            eng::Transform& t = dummy->transform();
            if (m_phase == Phase::Wait) {
                t.SetPosition(m_from);
                if (m_phaseTime >= kRestSeconds) {
                    // The finger presses in for a merge drag only; toward the bin it keeps its
                    // normal size.
                    SetTapping(m_choice.hint == HandHint::Merge);
                    m_phase = Phase::Move;
                    m_phaseTime = 0.0f;
                }
            } else if (m_phase == Phase::Move) {
                const glm::vec3 to = m_to - t.position();
                const float step = mergeHintMoveSpeed * dt;
                // Snaps to the end when one step would reach it, which also covers a distance of
                // zero, where normalize has no answer.
                t.SetPosition(glm::length(to) <= step ? m_to : t.position() + glm::normalize(to) * step);
                if (glm::length(m_to - t.position()) <= 0.05f) {
                    SetTapping(false);
                    m_phase = Phase::Pause;
                    m_phaseTime = 0.0f;
                }
            } else if (m_phaseTime >= kRestSeconds) {
                // Back in Wait, the look-alike is set to m_from again on the next frame, so the
                // drag repeats until the hint is hidden.
                m_phase = Phase::Wait;
                m_phaseTime = 0.0f;
            }
            // Runs in all phases, so the finger stays just above the look-alike, also during the
            // rests.
            PlaceFingerAtWorld(t.position() + glm::vec3(0.0f, 0.35f, 0.0f));
            return;
        }
        case HandHint::None:
        case HandHint::Play:
            return;
    }
}

}  // namespace Game::Merge
