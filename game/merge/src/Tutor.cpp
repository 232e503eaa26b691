/*
 * Runs the tutorial as a fixed sequence of steps, one at a time, and stores the index of the
 * current one so that a new controller resumes there. TutorModule updates TutorController, which
 * polls CanBeStarted until the step may begin, calls Activate, polls IsDone, then calls Deactivate
 * and moves on. Steps notice progress through event subscriptions or by asking the scene, and some
 * leave interface parts hidden or locked for a later step to give back. TutorMessageController
 * fades the hint text that steps request by key.
 */
#include "game/merge/Tutor.h"

#include "game/merge/Greenhouse.h"
#include "game/merge/HelperHand.h"
#include "game/merge/MergeEvents.h"
#include "game/merge/MergeHints.h"
#include "game/merge/NavigationLayout.h"
#include "game/merge/RoomSceneTutor.h"

#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/TutorialStep.h"
#include "game/core/DataEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Light.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <string>

namespace Game::Merge {

namespace {

using Analytics::TutorialStep;
using Events::LayoutEvents::LayoutEvents;

constexpr std::string_view kMainLayout = "GreenhouseMainLayout";
constexpr std::string_view kNavigationLayout = "NavigationLayout";
// Light intensity while a message is fully visible; without a message the intensity is 1.
constexpr float kDimmedLight = 0.35f;

void Track(TutorialStep step)
{
    Analytics::AnalyticsMediator::Instance().TrackTutorialStep(step);
}

MergeModule* Module()
{
    return MergeModule::Instance();
}

// Null when there is no merge module. The helpers that use it then do nothing, so steps can call
// them without checks of their own.
GreenhouseMainLayout* MainLayout()
{
    MergeModule* module = Module();
    return module != nullptr ? module->Layouts().GetLayout<GreenhouseMainLayout>(kMainLayout) : nullptr;
}

NavigationLayout* Navigation()
{
    MergeModule* module = Module();
    return module != nullptr ? module->Navigation() : nullptr;
}

TutorMessageController* Message()
{
    return eng::World::Main().FindObjectOfType<TutorMessageController>();
}

void ShowMessage(std::string_view key, float delay)
{
    if (TutorMessageController* message = Message()) {
        message->ShowTutorialMessage(key, delay);
    }
}

void HideMessage()
{
    if (TutorMessageController* message = Message()) {
        message->Hide();
    }
}

void SetPlayButtonVisible(bool visible)
{
    if (GreenhouseMainLayout* main = MainLayout()) {
        main->SetPlayButtonVisibleForTutor(visible);
    }
}

void SetNavigationLocked(bool locked)
{
    if (NavigationLayout* navigation = Navigation()) {
        navigation->SetTutorLocked(locked);
    }
}

// Merge two plants.
class StepMergePlants final : public TutorStep {
public:
    // The subscriptions start when the controller builds its steps, not on activation. A merge
    // made while the step is still waiting to start therefore counts, and the step ends on the
    // first poll after it is activated.
    explicit StepMergePlants(TutorController& parent) : TutorStep(parent)
    {
        m_merged =
            MergeEvents::OnPlantDestroyedByMerge().Connect([this](const std::string&) { m_isDone = true; });
        m_levelUp = MergeEvents::OnOpenMergeLevelUpWindow().Connect([this] { m_isDone = true; });
    }
    bool CanBeStarted() override
    {
        MergeModule* module = Module();
        const MergeBoard* board = module != nullptr ? module->Board() : nullptr;
        // An empty first id means that the board has no pair to merge, so the step waits until
        // there is one.
        return board != nullptr && !MergePlantsTools::PlantsPairWithLowerLevel(*board).first.empty();
    }
    void Activate() override
    {
        Track(TutorialStep::MergePlants);
        SetPlayButtonVisible(false);
        LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, false);
        SetNavigationLocked(true);
        ShowMessage("gallery_label_tutor_merge", 1.0f);
    }
    bool IsDone() override { return m_isDone; }
    // Gives back the play button and the navigation that Activate took away. The main layout, also
    // hidden there, is not shown again here.
    void Deactivate() override
    {
        m_merged.Reset();
        m_levelUp.Reset();
        SetPlayButtonVisible(true);
        SetNavigationLocked(false);
        HideMessage();
    }

private:
    bool m_isDone = false;
    eng::Subscription m_merged;
    eng::Subscription m_levelUp;
};

// Go and play: the helper hand stops for the rest of the visit.
class StepClickPlay final : public TutorStep {
public:
    using TutorStep::TutorStep;
    bool CanBeStarted() override { return true; }
    void Activate() override
    {
        Track(TutorialStep::ClickPlay);
        if (auto* hand = eng::World::Main().FindObjectOfType<GreenhouseHelperHand>()) {
            hand->HideMergeTutorial();
            eng::World::Main().Destroy(&hand->gameObject());
        }
        SetPlayButtonVisible(true);
    }
    // The whole effect of this step is in Activate, so it is passed on the next update without
    // waiting for the player.
    bool IsDone() override { return true; }
    void Deactivate() override {}
};

// Send a grown plant to its room.
class StepCollectFlower final : public TutorStep {
public:
    explicit StepCollectFlower(TutorController& parent) : TutorStep(parent)
    {
        m_collected = MergeEvents::OnPlantDestroyedToCollection().Connect(
            [this](const std::string&) { m_isDone = true; });
        m_clicked = MergeEvents::OnPlantMoveToCollectionClicked().Connect([](const std::string&) {
            HideMessage();
            // StepOpenRoom cannot start before the navigation layout is active, so the click that
            // sends the plant off also asks for that layout.
            LayoutEvents::SendSetLayoutActiveEvent(kNavigationLayout, true);
        });
    }
    bool CanBeStarted() override
    {
        MergeModule* module = Module();
        const MergeBoard* board = module != nullptr ? module->Board() : nullptr;
        if (board == nullptr) {
            return false;
        }
        const std::vector<int> cells = board->PlantCells();
        return std::any_of(cells.begin(), cells.end(), [board](int cell) {
            return board->IsReadyForRoom(board->PlantAt(cell)->plantId);
        });
    }
    void Activate() override
    {
        Track(TutorialStep::CollectFlower);
        ShowMessage("gallery_label_tutor_collect", 0.3f);
        SetPlayButtonVisible(false);
        LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, false);
        SetNavigationLocked(true);
    }
    bool IsDone() override { return m_isDone; }
    // Leaves the play button hidden and the navigation locked on purpose of the sequence:
    // StepOpenRoom unlocks the navigation when it activates and shows the button when it ends.
    void Deactivate() override
    {
        m_collected.Reset();
        m_clicked.Reset();
    }

private:
    bool m_isDone = false;
    eng::Subscription m_collected;
    eng::Subscription m_clicked;
};

// Open the room the plant went to.
class StepOpenRoom final : public TutorStep {
public:
    explicit StepOpenRoom(TutorController& parent) : TutorStep(parent)
    {
        // Once true, the flag stays true: a later event with shown false, when the room is hidden
        // again, must not undo the step.
        m_room =
            GreenhouseEvents::OnRoomActivate().Connect([this](bool shown) { m_isDone = m_isDone || shown; });
    }
    bool CanBeStarted() override
    {
        const NavigationLayout* navigation = Navigation();
        // A plant still in flight holds the step back, so the arrow and the message do not appear
        // until it has landed.
        return !TutorModule::IsPlantFlying() && navigation != nullptr && navigation->IsLayoutActive() &&
               navigation->IsRoomUnlocked();
    }
    void Activate() override
    {
        Track(TutorialStep::OpenRoom);
        ShowMessage("gallery_label_tutor_open_room", 0.5f);
        LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, false);
        if (NavigationLayout* navigation = Navigation()) {
            navigation->ShowRoomNotificationArrow();
            navigation->SetTutorLocked(false);
        }
    }
    bool IsDone() override { return m_isDone; }
    void Deactivate() override
    {
        m_room.Reset();
        HideMessage();
        LayoutEvents::SendSetLayoutActiveEvent(kMainLayout, false);
        SetPlayButtonVisible(true);
    }

private:
    bool m_isDone = false;
    eng::Subscription m_room;
};

// A room scene is loaded, shown and not covered by its plant-fact popup.
IRoomSceneTutor* RoomInView()
{
    IRoomSceneTutor* room = RoomSceneTutor();
    return room != nullptr && room->IsRoomLoaded() && room->IsRoomShown() && !room->IsPlantFactShown()
               ? room
               : nullptr;
}

// Buy a decor item in the room, once every plant of the room has its place.
class StepBuyDecor final : public TutorStep {
public:
    // The variant the step asks the player to buy.
    static constexpr int kVariant = 2;

    using TutorStep::TutorStep;
    bool CanBeStarted() override
    {
        const IRoomSceneTutor* room = RoomInView();
        // The test for placed plants matters because a room without plants also has zero unplaced
        // ones and would otherwise pass.
        return room != nullptr && room->PlacedPlants() > 0 && room->UnplacedPlants() == 0;
    }
    void Activate() override
    {
        Track(TutorialStep::BuyDecor);
        LayoutEvents::SendSetLayoutActiveEvent(kNavigationLayout, false);
        if (IRoomSceneTutor* room = RoomSceneTutor()) {
            m_decorToBuy = room->StartDecorTutor();
        }
        if (m_decorToBuy.empty()) {
            eng::LogWarning("merge", "The room has no decor item to buy: the decor step is passed");
        }
    }
    bool IsDone() override
    {
        // The id is empty when Activate found no room or the room named no item. Passing the step
        // then keeps the tutorial from waiting for a purchase that cannot happen.
        if (m_decorToBuy.empty()) {
            return true;
        }
        const IRoomSceneTutor* room = RoomSceneTutor();
        // The purchase is looked up on each poll instead of being reported by an event. While no
        // room is loaded the answer is no, and the step keeps waiting.
        return room != nullptr && room->IsRoomLoaded() && room->IsDecorBought(m_decorToBuy, kVariant);
    }
    // The tab bar comes back: the next step leads through it to the room list.
    void Deactivate() override { LayoutEvents::SendSetLayoutActiveEvent(kNavigationLayout, true); }

private:
    std::string m_decorToBuy;
};

// Open the second room from the room list.
class StepOpenSecondRoom final : public TutorStep {
public:
    using TutorStep::TutorStep;
    bool CanBeStarted() override
    {
        const IRoomSceneTutor* room = RoomSceneTutor();
        const NavigationLayout* navigation = Navigation();
        // Unlike RoomInView, this does not ask for the room to be shown; a loaded room without its
        // plant-fact popup is enough.
        return room != nullptr && room->IsRoomLoaded() && !room->IsPlantFactShown() &&
               navigation != nullptr && navigation->IsLayoutActive() && navigation->IsCollectionUnlocked();
    }
    void Activate() override
    {
        const std::vector<GreenhouseRoom> rooms =
            Module() != nullptr ? Module()->Rooms().ProgressRooms() : std::vector<GreenhouseRoom>{};
        // The size test must come first because it guards rooms[1]. On this path nothing is
        // tracked, no arrow is shown and m_secondRoom stays empty.
        if (rooms.size() < 2 || !rooms[1].plantsInRoom.empty()) {
            // The second room is already under way (or there is none): nothing to show.
            m_isDone = true;
            return;
        }
        m_secondRoom = rooms[1].roomId;
        Track(TutorialStep::OpenSecondRoom);
        if (IRoomSceneTutor* room = RoomSceneTutor()) {
            room->ShowRoomMenuTutorFade();
        }
        m_layouts = LayoutEvents::OnSetLayoutActive().Connect([](std::string_view name, bool shown) {
            if (!shown || name != kRoomListLayout) {
                return;
            }
            if (IRoomSceneTutor* room = RoomSceneTutor()) {
                room->EnableRoomListTutorMode();
                room->ShowRoomMenuTutorFade();
            }
        });
        if (NavigationLayout* navigation = Navigation()) {
            navigation->ShowCollectionNotificationArrow();
        }
    }
    bool IsDone() override
    {
        // The id of the loaded room decides, so it does not matter by which way the player got
        // there. The result is kept, and loading another room afterwards does not take it back.
        if (!m_isDone && !m_secondRoom.empty()) {
            const IRoomSceneTutor* room = RoomSceneTutor();
            m_isDone = room != nullptr && room->LoadedRoomId() == m_secondRoom;
        }
        return m_isDone;
    }
    void Deactivate() override { m_layouts.Reset(); }

private:
    static constexpr std::string_view kRoomListLayout = "RoomCollectionLayout";
    bool m_isDone = false;
    std::string m_secondRoom;
    eng::Subscription m_layouts;
};

}  // namespace

// ----------------------------------------------------------------- message

void TutorMessageController::ShowTutorialMessage(std::string_view messageLocKey, float delay)
{
    eng::Text* text = tutorMessageText.Get();
    if (text == nullptr) {
        return;
    }
    // Update ignores an inactive text, so the object has to be switched on for the delay and the
    // fade to run.
    text->gameObject().SetActive(true);
    if (auto* localized = text->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
        localized->SetKey(std::string(messageLocKey));
    }
    // A new message starts again from transparent, even if another is on screen. With a delay of 1
    // second it is fully visible after about 2: one of waiting and one of fading. A negative delay
    // counts as none.
    m_delay = std::max(0.0f, delay);
    m_alpha = 0.0f;
    m_target = 1.0f;
    text->color.a = 0.0f;
}

// Only sets the goal; Update does the fading and switches the object off. Clearing the delay lets
// a message that is still waiting vanish on the next update without ever appearing.
void TutorMessageController::Hide()
{
    m_delay = 0.0f;
    m_target = 0.0f;
}

bool TutorMessageController::IsShown() const
{
    const eng::Text* text = tutorMessageText.Get();
    // Reads the target and not the opacity, so a message waiting out its delay counts as shown and
    // one that is fading out does not.
    return text != nullptr && text->gameObject().activeSelf() && m_target > 0.0f;
}

void TutorMessageController::Update()
{
    eng::Text* text = tutorMessageText.Get();
    if (text == nullptr || !text->gameObject().activeSelf()) {
        return;
    }
    const float dt = eng::Time::deltaTime;
    if (m_delay > 0.0f) {
        // The frame that uses up the delay returns as well, so the fade begins one frame later and
        // the time left over is not carried into it.
        m_delay -= dt;
        return;
    }
    // The text fades in over a second and out over a second; the light dims with it.
    m_alpha = m_target > m_alpha ? std::min(m_target, m_alpha + dt) : std::max(m_target, m_alpha - dt);
    text->color.a = m_alpha;
    if (eng::Light* light = galleryBackgroundLight.Get()) {
        // Opacity 0 gives intensity 1, opacity 0.5 gives 0.675 and opacity 1 gives 0.35.
        light->intensity = 1.0f - (1.0f - kDimmedLight) * m_alpha;
    }
    // Comes after the light is set, so the last update of a fade-out leaves the intensity at 1
    // before the inactive text stops further updates.
    if (m_target <= 0.0f && m_alpha <= 0.0f) {
        text->gameObject().SetActive(false);
    }
}

// -------------------------------------------------------------- controller

TutorController::TutorController()
{
    // Clamping keeps a stored value that is out of range from indexing outside m_steps.
    // STEPS_COUNT itself is allowed and means that the tutorial is finished.
    m_currentStep =
        std::clamp(eng::SettingsStore::Main().GetInt(std::string(CURRENT_STEP_KEY), 0), 0, STEPS_COUNT);
    // The stored index refers to this order, so inserting or moving a step changes where a saved
    // tutorial resumes. The number of steps must agree with STEPS_COUNT, which is used as the end
    // of the sequence.
    m_steps.push_back(std::make_unique<StepMergePlants>(*this));
    m_steps.push_back(std::make_unique<StepClickPlay>(*this));
    m_steps.push_back(std::make_unique<StepCollectFlower>(*this));
    m_steps.push_back(std::make_unique<StepOpenRoom>(*this));
    m_steps.push_back(std::make_unique<StepBuyDecor>(*this));
    m_steps.push_back(std::make_unique<StepOpenSecondRoom>(*this));
    // The handlers only raise a flag. The check itself waits for UpdateController, so a step is
    // not started from inside an event.
    m_plantsChanged =
        Events::DataEvents::DataEvents::OnPlantsDataChanged().Connect([this] { m_changed = true; });
    m_layoutsChanged =
        LayoutEvents::OnSetLayoutActive().Connect([this](std::string_view, bool) { m_changed = true; });
    if (!IsDone()) {
        TutorStep& step = *m_steps[static_cast<std::size_t>(m_currentStep)];
        m_stepStarted = step.CanBeStarted();
        if (m_stepStarted) {
            step.Activate();
        }
    }
}

TutorController::~TutorController() = default;

bool TutorController::IsTutorDone()
{
    // Reads the store directly, so it can be asked without a controller. A key that was never
    // written reads as 0, which is not done.
    return eng::SettingsStore::Main().GetInt(std::string(CURRENT_STEP_KEY), 0) == STEPS_COUNT;
}

void TutorController::UpdateController()
{
    if (IsDone()) {
        return;
    }
    TutorStep* step = m_steps[static_cast<std::size_t>(m_currentStep)].get();
    if (!m_stepStarted) {
        m_recheckIn -= eng::Time::deltaTime;
        // CanBeStarted runs only after a plant or layout event or when the recheck time is up. The
        // timer catches conditions that neither event reports.
        if (!m_changed && m_recheckIn > 0.0f) {
            return;
        }
        // Lowered before the check, so a change raised while the step is tested or activated is
        // not lost.
        m_changed = false;
        m_recheckIn = kRecheckSeconds;
        if (step->CanBeStarted()) {
            step->Activate();
            m_stepStarted = true;
        }
        return;
    }
    if (!step->IsDone()) {
        return;
    }
    // Must run before the next step activates, since both set the same layouts and buttons and the
    // new step's settings have to be the last ones.
    step->Deactivate();
    ++m_currentStep;
    eng::SettingsStore::Main().SetInt(std::string(CURRENT_STEP_KEY), m_currentStep);
    if (IsDone()) {
        Track(TutorialStep::Finished);
        m_stepStarted = false;
        return;
    }
    step = m_steps[static_cast<std::size_t>(m_currentStep)].get();
    // The next step is tried in the same call, without waiting for the recheck. After a merge, for
    // example, the index goes from 0 to 1 and StepClickPlay activates at once; the following call
    // finds it done and moves to 2.
    m_stepStarted = step->CanBeStarted();
    if (m_stepStarted) {
        step->Activate();
    }
}

// ------------------------------------------------------------------ module

void TutorModule::ModuleInit()
{
    BaseNonMonoModule::ModuleInit();
    m_controller = std::make_unique<TutorController>();
}

void TutorModule::ModuleUpdate()
{
    if (m_controller && !m_controller->IsDone()) {
        m_controller->UpdateController();
    }
}

void TutorModule::ModuleDestroy()
{
    // Undoes ModuleInit in reverse: the controller and its steps go before the base module is shut
    // down.
    m_controller.reset();
    BaseNonMonoModule::ModuleDestroy();
}

bool TutorModule::IsPlantFlying()
{
    MergeModule* module = MergeModule::Instance();
    const GreenhouseGrid* grid = module != nullptr ? module->Grid() : nullptr;
    // A missing module or grid counts as no flight, so it does not by itself hold back
    // StepOpenRoom.
    return grid != nullptr && grid->RoomFlights() > 0;
}

}  // namespace Game::Merge
