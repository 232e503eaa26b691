/*
 * Contains the riddle event's screens: the intro, the page of nine slots with its progress bar and
 * chest, and the win panel. They share progress through RiddleSaveData. A tap on a slot goes
 * through its callback to RiddleLayout::PlayLevel, which stores the slot and loads the level.
 * RiddleWinLayout::Show then marks that stored slot completed and raises the flag that makes the
 * page animate its bar next time. A full page draws a chest, and claiming it moves the record to
 * the next page.
 */
#include "game/rooms/RiddleScreens.h"
#include "game/economy/OfferUtility.h"

#include "game/rooms/RiddleSaveData.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/RiddlePageCompleteEvent.h"
#include "game/core/CoreScenes.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LocalizedText.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/ScreenFadeLayout.h"
#include "game/core/SoftIncomeType.h"
#include "game/core/SoundModule.h"
#include "game/level/BackgroundLoaderModule.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/Routine.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game::Rooms {

using Data::RiddleSaveData;
using Data::RiddleState;
using Events::LayoutEvents::LayoutEvents;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

constexpr float kSlotSide = 260.0f;

// The handle makes late clicks harmless once the owner is gone, and a result of 0 means that no
// subscription was made.
template <class T>
std::uint64_t OnClick(const eng::Handle<eng::Button>& button, T* owner, void (T::*handler)())
{
    eng::Button* b = button.Get();
    if (b == nullptr) {
        return 0;
    }
    eng::Handle<T> self = owner;
    return b->onClick().Subscribe([self, handler] {
        if (T* o = self.Get()) {
            (o->*handler)();
        }
    });
}

// Resets the id so that a repeated call has nothing to remove.
void Unclick(const eng::Handle<eng::Button>& button, std::uint64_t& id)
{
    if (eng::Button* b = button.Get(); b != nullptr && id != 0) {
        b->onClick().Unsubscribe(id);
    }
    id = 0;
}

void Click()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
}

// Without a configuration the prize is 0, and RiddleWinLayout::Close then pays nothing.
int CompletePrize()
{
    const auto config = Config::RiddleEventConfig::FromConfig(Config::LumenoConfig::Current());
    return config ? config->completePrize : 0;
}

Data::PlayerData* Profile()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

// Coins and Hard show their amount, so 50 coins read "+50" and a dot. The other kinds show a fixed
// "+1" and do not use Value.
std::string PrizeText(const Offers::RewardData& prize)
{
    switch (prize.Key) {
        case Offers::OfferRewardType::Coins:
            return "+" + prize.Value + " \u25CF";
        case Offers::OfferRewardType::Hard:
            return "+" + prize.Value + " \u25C6";
        default:
            return "+1 \u2740";
    }
}

}  // namespace

// Null without a data module, so the screens check it before reading or writing progress.
Data::RiddleSaveData* RiddleRecord()
{
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<RiddleSaveData>(Data::DataModule::Record::RiddleSaveData) : nullptr;
}

// --- RiddleLayoutItem -------------------------------------------------------------

RiddleLayoutItem& RiddleLayoutItem::Create(eng::SceneObject& parent, int slot)
{
    // The slot's background doubles as its header, the image that UpdateView tints by state.
    eng::Image& body =
        ScreenBuilder::Block(parent, "Riddle" + std::to_string(slot), {kSlotSide, kSlotSide}, Look::kTrack);
    auto& item = body.gameObject().AddComponent<RiddleLayoutItem>();
    item.myIndex = slot;
    item.header = &body;
    eng::SceneObject& column = ScreenBuilder::Column(body.gameObject(), "Content", 6.0f);
    eng::RectTransform::Ensure(column).StretchToParent();
    item.levelText = &ScreenBuilder::Text(column, "LevelText", "1", Look::kTitleSize, true);
    // Made as a label because UpdateView switches it between a translated text and raw text
    // through LocalizedText.
    item.stateText = &ScreenBuilder::Label(column, "StateText", "gameplay_label_level", 32, false);
    item.playButton = &ScreenBuilder::IconButton(column, "PlayButton", "\u25B6", ButtonStyle::Main, 96.0f);
    item.rewardedButton = &ScreenBuilder::RewardedButton(column, "RetryButton", "riddle_level_retry", 240.0f);
    // A button of the slot's size: a smaller caption on one line.
    ScreenBuilder::SetPreferredSize(item.rewardedButton->gameObject(), {240.0f, 110.0f});
    // The caption is found by its child name; if it is not there, the button keeps its default
    // text size.
    if (eng::Transform* caption = item.rewardedButton->transform().Find("Label")) {
        if (auto* text = caption->gameObject().GetComponent<eng::Text>()) {
            text->fontSize = 40;
            text->horizontalOverflow = eng::Text::HorizontalOverflow::Overflow;
        }
    }
    // UpdateView indexes this list with the number of the RiddleState, so the order of the colours
    // has to follow the enum.
    item.stateColors = {eng::Color::FromHex(0xDDE2E7), eng::Color::FromHex(0xFFFFFF),
                        eng::Color::FromHex(0xF6D2C6), eng::Color::FromHex(0xCDEBD2)};
    return item;
}

// The play button gets a click subscription and the retry button a rewarded listener, so just the
// first leaves an id for OnDestroy to release.
void RiddleLayoutItem::Start()
{
    m_playClick = OnClick(playButton, this, &RiddleLayoutItem::PlayClicked);
    eng::Handle<RiddleLayoutItem> self = this;
    if (MainMenu::RewardedVideoButton* retry = rewardedButton.Get()) {
        retry->SetRewardedListener(std::string(kRetryRewarded), [self] {
            if (RiddleLayoutItem* item = self.Get()) {
                item->RetryClicked();
            }
        });
    }
}

void RiddleLayoutItem::OnDestroy()
{
    Unclick(playButton, m_playClick);
}

// Redraws the slot from the saved record. Play shows when the slot is unlocked and retry when it
// has failed, so a locked or completed slot has no button to start it.
void RiddleLayoutItem::UpdateView()
{
    const RiddleSaveData* record = RiddleRecord();
    if (record == nullptr) {
        return;
    }
    const Data::RiddleData data = record->GetRiddleData(myIndex);
    const int state = static_cast<int>(data.state);
    if (eng::Image* image = header.Get()) {
        // GetRiddleData turns unknown stored numbers into locked, which keeps this index within
        // the known states.
        image->color = stateColors[static_cast<std::size_t>(state)];
    }
    if (eng::Text* text = levelText.Get()) {
        text->text = std::to_string(record->RiddleNumber(myIndex));
    }
    if (eng::Text* text = stateText.Get()) {
        // Locked: the level that opens it; won: a tick; open: the coins it pays.
        auto* label = text->gameObject().GetComponent<Core::I18n::LocalizedText>();
        // A failed slot hides this text and leaves its place to the retry button.
        text->gameObject().SetActive(data.state != RiddleState::failed);
        if (label != nullptr && data.state == RiddleState::locked) {
            label->SetKey("gameplay_label_level");
            label->SetVal1(std::to_string(data.unlockLevel));
        } else if (label != nullptr) {
            // Raw text replaces the translated one here, and the SetKey call above brings the
            // translation back for a locked slot.
            label->SetRawText(data.state == RiddleState::completed ? "\u2714"
                                                                   : "+" + std::to_string(CompletePrize()));
        }
    }
    if (eng::Button* play = playButton.Get()) {
        play->gameObject().SetActive(data.state == RiddleState::unlocked);
    }
    if (MainMenu::RewardedVideoButton* retry = rewardedButton.Get()) {
        retry->gameObject().SetActive(data.state == RiddleState::failed);
    }
}

// The slot does not start the level itself; RiddleLayout::LayoutInit supplies the callback, and
// without it a tap just clicks.
void RiddleLayoutItem::PlayClicked()
{
    Click();
    if (OnPlayClick) {
        OnPlayClick(myIndex);
    }
}

// The level starts from the reward callback, not from the tap. The slot's stored state is left
// alone, so it still counts as failed until something else changes it.
void RiddleLayoutItem::RetryClicked()
{
    Click();
    eng::Handle<RiddleLayoutItem> self = this;
    if (MainMenu::RewardedVideoButton* retry = rewardedButton.Get()) {
        retry->ShowRewarded([self] {
            if (RiddleLayoutItem* item = self.Get(); item != nullptr && item->OnPlayClick) {
                item->OnPlayClick(item->myIndex);
            }
        });
    }
}

// --- RiddleIntroLayout ------------------------------------------------------------

RiddleIntroLayout& RiddleIntroLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<RiddleIntroLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    ScreenBuilder::Label(panel, "Header", "riddle_intro_title", Look::kTitleSize, true);
    ScreenBuilder::Text(panel, "Mark", "?", 160, true).color = Look::kBlue;
    eng::Text& body = ScreenBuilder::Label(panel, "Message", "riddle_intro_text", Look::kBodySize);
    ScreenBuilder::SetPreferredSize(body.gameObject(), {720.0f, 160.0f});
    body.alignment = eng::TextAnchor::MiddleCenter;
    // The intro's single button, so leaving through it also leads on to the riddle page.
    layout.playButton = &ScreenBuilder::Button(panel, "PlayButton", "riddle_intro_play");
    return layout;
}

void RiddleIntroLayout::LayoutInit()
{
    m_click = OnClick(playButton, this, &RiddleIntroLayout::Close);
    BaseLayout::LayoutInit();
}

void RiddleIntroLayout::ControllerDestroy()
{
    Unclick(playButton, m_click);
    BaseLayout::ControllerDestroy();
}

// Stores that the intro was seen, then swaps this screen for the riddle page: it closes itself
// before it opens the other.
void RiddleIntroLayout::Close()
{
    if (RiddleSaveData* record = RiddleRecord()) {
        record->SetIntroShown(true);
    }
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    LayoutEvents::SendSetLayoutActiveEvent(RiddleLayout::kLayoutName, true);
}

// --- RiddleLayout -----------------------------------------------------------------

RiddleLayout& RiddleLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<RiddleLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 940.0f);
    ScreenBuilder::Label(panel, "Header", "riddle_title", Look::kTitleSize, true);
    // The bar is two blocks side by side with no gap. SetBar gives them widths that add up to
    // kBarWidth, so the bar as a whole keeps its length.
    eng::SceneObject& bar = ScreenBuilder::Row(panel, "ProgressBar", 0.0f, 44.0f);
    layout.progressFill = &ScreenBuilder::Block(bar, "Fill", {0.0f, 44.0f}, Look::kMint);
    layout.progressRest = &ScreenBuilder::Block(bar, "Rest", {kBarWidth, 44.0f}, Look::kTrack);
    layout.progressText = &ScreenBuilder::Text(panel, "ProgressText", "0/9", Look::kBodySize, true);
    eng::SceneObject& grid = ScreenBuilder::Column(panel, "Levels", 16.0f);
    for (int row = 0; row < 3; ++row) {
        eng::SceneObject& line = ScreenBuilder::Row(grid, "Row" + std::to_string(row), 16.0f);
        for (int column = 0; column < 3; ++column) {
            // Numbers the slots row by row, so row 1, column 2 is slot 5. The record works out a
            // slot's row from the same order when it computes unlock levels.
            const int slot = row * 3 + column;
            layout.levels[static_cast<std::size_t>(slot)] = &RiddleLayoutItem::Create(line, slot);
        }
    }
    eng::SceneObject& reward = ScreenBuilder::Column(panel, "RewardPanel", 12.0f);
    // UpdateView hides this panel, and PageCompleteCheck shows it once the page is full and a
    // chest is drawn.
    layout.rewardPanel = &reward;
    ScreenBuilder::Label(reward, "ChestTitle", "riddle_chest_title", Look::kBodySize, true);
    layout.rewardText = &ScreenBuilder::Text(reward, "Prizes", "", Look::kTitleSize, true);
    layout.claimButton = &ScreenBuilder::Button(reward, "ClaimButton", "riddle_claim");
    layout.closeButton = &ScreenBuilder::IconButton(panel, "CloseButton", "\u2715", ButtonStyle::Quiet);
    return layout;
}

// Gives the slots their way back to PlayLevel. The callback holds a handle, so a slot that
// outlives the layout does nothing when tapped.
void RiddleLayout::LayoutInit()
{
    eng::Handle<RiddleLayout> self = this;
    for (const auto& item : levels) {
        if (RiddleLayoutItem* view = item.Get()) {
            view->OnPlayClick = [self](int slot) {
                if (RiddleLayout* layout = self.Get()) {
                    layout->PlayLevel(slot);
                }
            };
            view->UpdateView();
        }
    }
    m_closeClick = OnClick(closeButton, this, &RiddleLayout::Close);
    m_claimClick = OnClick(claimButton, this, &RiddleLayout::ClaimRewards);
    BaseLayout::LayoutInit();
}

void RiddleLayout::ControllerDestroy()
{
    Unclick(closeButton, m_closeClick);
    Unclick(claimButton, m_claimClick);
    BaseLayout::ControllerDestroy();
}

// Clears m_starting, which a successful start leaves set, so levels can be started again when the
// page reopens. Input is paused here and resumed in OnTransitionOut or LoadFinished.
void RiddleLayout::OnTransitionIn()
{
    m_starting = false;
    UpdateView();
    BaseLayout::OnTransitionIn();
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
}

void RiddleLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// Share and count are separate because the animation moves the bar while the number still shows
// the old count. A share of 4 / 9 gives the fill four ninths of kBarWidth and the rest block the
// other five.
void RiddleLayout::SetBar(float share, int shownCount)
{
    m_barShare = std::clamp(share, 0.0f, 1.0f);
    if (eng::Image* fill = progressFill.Get()) {
        ScreenBuilder::SetPreferredSize(fill->gameObject(), {kBarWidth * m_barShare, 44.0f});
        // A block with no width is switched off; at share 0 just the rest block shows, and at 1
        // just the fill.
        fill->gameObject().SetActive(m_barShare > 0.0f);
    }
    if (eng::Image* rest = progressRest.Get()) {
        ScreenBuilder::SetPreferredSize(rest->gameObject(), {kBarWidth * (1.0f - m_barShare), 44.0f});
        rest->gameObject().SetActive(m_barShare < 1.0f);
    }
    if (eng::Text* text = progressText.Get()) {
        text->text = std::to_string(std::clamp(shownCount, 0, RiddleSaveData::kSlots)) + "/9";
    }
}

// Redraws the page from the record, then either animates the newest win or checks at once whether
// the page is full. The chest panel is hidden first, since it has to wait for that check.
void RiddleLayout::UpdateView()
{
    if (eng::SceneObject* panel = rewardPanel.Get()) {
        panel->SetActive(false);
    }
    for (const auto& item : levels) {
        if (RiddleLayoutItem* view = item.Get()) {
            view->UpdateView();
        }
    }
    RiddleSaveData* record = RiddleRecord();
    const int complete = record != nullptr ? record->CompleteCount() : 0;
    SetBar(static_cast<float>(complete) / 9.0f, complete);
    // Read before the flags are cleared below, which makes the animation play once for a win and
    // not on each redraw.
    const bool animate = record != nullptr && record->NeedAnimateProgress;
    if (record != nullptr) {
        record->NeedOpenRiddle = false;
        record->NeedAnimateProgress = false;
    }
    // The animation starts from one fewer than the count, so it needs at least one completed slot.
    if (animate && complete > 0) {
        AnimateProgressBar(complete);
    } else {
        PageCompleteCheck(1.0f);
    }
}

// Steps back to the previous count and fills up to the new one. With 5 completed, the bar moves
// from 4/9 to 5/9 while the text keeps "4/9" until the end.
void RiddleLayout::AnimateProgressBar(int completedCount)
{
    SetBar(static_cast<float>(completedCount - 1) / 9.0f, completedCount - 1);
    // The claim uses the same handle, so starting one sequence ends the other.
    StopRoutine(m_sequence);
    // Layout and count are passed as parameters because they must outlive the temporary lambda
    // while the routine waits.
    m_sequence = StartRoutine([](eng::Handle<RiddleLayout> self, int count) -> eng::Routine {
        co_await eng::WaitSeconds(0.7f);
        constexpr float kFill = 0.7f;
        const float from = static_cast<float>(count - 1) / 9.0f;
        const float to = static_cast<float>(count) / 9.0f;
        for (float t = 0.0f; t < kFill; t += eng::Time::deltaTime) {
            RiddleLayout* layout = self.Get();
            if (layout == nullptr) {
                co_return;
            }
            layout->SetBar(from + (to - from) * (t / kFill), count - 1);
            co_await eng::NextFrame();
        }
        if (RiddleLayout* layout = self.Get()) {
            layout->SetBar(to, count);
            // The chest check waits for the bar, so the reward does not appear before the ninth
            // slot has been counted on screen.
            layout->PageCompleteCheck(0.7f);
        }
    }(this, completedCount));
}

// On a full page, draws a random chest, stores it in m_chest for ClaimRewards and shows its panel
// after the delay. On any other page it does nothing.
void RiddleLayout::PageCompleteCheck(float delaySeconds)
{
    const RiddleSaveData* record = RiddleRecord();
    if (record == nullptr || !record->IsPageComplete()) {
        return;
    }
    const auto config = Config::RiddleEventConfig::FromConfig(Config::LumenoConfig::Current());
    // Without a chest the page stays complete and m_chest stays empty, so there is nothing to
    // claim.
    if (!config || config->chests.empty()) {
        eng::LogError("riddle", "The riddle page is complete but no chest is configured; the page stays");
        return;
    }
    // The chest is copied out because config is a local that ends with this call. The draw relies
    // on Range leaving out its upper bound: with two chests it has to give 0 or 1.
    m_chest = config->chests[static_cast<std::size_t>(
        eng::Random::Range(0, static_cast<int>(config->chests.size())))];
    std::string shown;
    // The text has room for three prizes, but ClaimRewards gives the whole chest.
    for (std::size_t i = 0; i < m_chest->prizes.size() && i < 3; ++i) {
        shown += (i > 0 ? "  " : "") + PrizeText(m_chest->prizes[i]);
    }
    if (eng::Text* text = rewardText.Get()) {
        text->text = shown;
    }
    // Not kept in m_sequence, because the call can come from the routine that m_sequence holds.
    StartRoutine([](eng::Handle<RiddleLayout> self, float delay) -> eng::Routine {
        co_await eng::WaitSeconds(delay);
        if (RiddleLayout* layout = self.Get()) {
            if (eng::SceneObject* panel = layout->rewardPanel.Get()) {
                panel->SetActive(true);
            }
        }
    }(this, delaySeconds));
}

// Pays out the drawn chest, moves the record to the next page and redraws after a second. The
// record changes at once, so the step to the next page does not depend on the routine finishing.
void RiddleLayout::ClaimRewards()
{
    RiddleSaveData* record = RiddleRecord();
    // One claim per complete page and drawn chest, however fast the taps come.
    if (m_claiming || record == nullptr || !record->IsPageComplete() || !m_chest) {
        return;
    }
    m_claiming = true;
    Click();
    // The chest's prizes go through the economy's applier, which gives every
    // kind (skins, effects and plants too) and refuses what it cannot read.
    Offers::OfferUtility::ApplyRewards(m_chest->prizes, "riddle_page_complete",
                                       Analytics::SoftIncomeType::RIDDLE_PAGE);
    // Taken before SetNextPage raises the index, so the analytics event names the page that was
    // finished.
    const int page = record->PageIndex();
    record->SetNextPage();
    // With no chest stored, another claim is refused until PageCompleteCheck draws a new one.
    m_chest.reset();
    // A bar animation still running would go on drawing the old page's count over the new one.
    StopRoutine(m_sequence);
    m_sequence = StartRoutine([](eng::Handle<RiddleLayout> self, int finishedPage) -> eng::Routine {
        // The finished page stays on view for this second; UpdateView then shows the new page and
        // hides the chest panel.
        co_await eng::WaitSeconds(1.0f);
        if (RiddleLayout* layout = self.Get()) {
            layout->m_claiming = false;
            layout->UpdateView();
        }
        // Reported last and inside a try block, so an exception from analytics costs the event and
        // not the reward or the new page. It runs even when the layout has gone.
        try {
            Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(
                Analytics::RiddlePageCompleteEvent(finishedPage));
        } catch (const std::exception&) {
            eng::LogWarning("riddle", "The finished riddle page is not reported: analytics is not ready");
        }
    }(this, page));
}

// Covers the screen, stores the slot and asks the loader for its level; the two callbacks end in
// LoadFinished or LoadFailed. m_starting drops further taps while the load runs.
void RiddleLayout::PlayLevel(int slot)
{
    RiddleSaveData* record = RiddleRecord();
    auto* loader = Core::Modules::BackgroundLoaderModule();
    if (m_starting || record == nullptr || loader == nullptr) {
        return;
    }
    m_starting = true;
    if (auto* fade = MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeIn(-1.0f);
    }
    // RiddleWinLayout::Show reads this index to know which slot was won, so it has to be stored
    // before the level starts.
    record->SetCurrentLevelIndex(slot);
    eng::Handle<RiddleLayout> self = this;
    loader->SetRiddleLevel(
        slot,
        [self](const LevelModule::Data::LoadedLevelInfo&) {
            if (RiddleLayout* layout = self.Get()) {
                layout->LoadFinished();
            } else {
                // The page has gone but the level is loaded, so the state is reloaded without it.
                Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
            }
        },
        [self] {
            if (RiddleLayout* layout = self.Get()) {
                layout->LoadFailed();
            }
        });
}

// Input was paused when the page opened, so it is resumed before play. If the gameplay scene is
// already active its state is reloaded; from any other scene, or with none active, gameplay is
// entered.
void RiddleLayout::LoadFinished()
{
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
    const eng::Scene* scene = eng::World::Main().activeScene();
    if (scene != nullptr && scene->name() == Core::CoreScenes::GameplaySceneName) {
        Events::GameStateEvents::GameStateEvents::SendReloadStateEvent();
    } else {
        Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent();
    }
}

// Undoes what PlayLevel did to the screen, and clearing m_starting lets the player tap a slot
// again. The stored level index stays at the slot that failed to load.
void RiddleLayout::LoadFailed()
{
    // The player stays on the page with the screen uncovered; the slot keeps its state.
    m_starting = false;
    if (auto* fade = MainMenu::ScreenFadeLayout::Instance()) {
        fade->FadeOut(-1.0f);
    }
    eng::LogError("riddle", "The riddle level could not be started; the page stays open");
}

void RiddleLayout::Close()
{
    Click();
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

// --- RiddleWinLayout --------------------------------------------------------------

RiddleWinLayout& RiddleWinLayout::Ensure(eng::SceneObject& container)
{
    // Reuses the panel if the container already has one, so repeated calls do not stack panels or
    // subscriptions. The lookup goes by object name, which must match the name given to Screen
    // below.
    if (eng::Transform* existing = container.transform().Find("RiddleWinLayout")) {
        if (auto* panel = existing->gameObject().GetComponent<RiddleWinLayout>()) {
            return *panel;
        }
    }
    eng::SceneObject& root = ScreenBuilder::Screen(container, "RiddleWinLayout", false);
    auto& layout = root.AddComponent<RiddleWinLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window");
    layout.levelText =
        &ScreenBuilder::Label(panel, "LevelText", "riddle_label_level", Look::kTitleSize, true);
    ScreenBuilder::Label(panel, "Solved", "riddle_win_text", Look::kBodySize);
    eng::SceneObject& row = ScreenBuilder::Row(panel, "Reward", 16.0f);
    ScreenBuilder::Coin(row, "Coin", 96.0f);
    layout.rewardText = &ScreenBuilder::Text(row, "RewardText", "+0", Look::kTitleSize, true);
    layout.claimButton = &ScreenBuilder::Button(panel, "ClaimButton", "migration_button_collect");
    eng::Handle<RiddleWinLayout> self = &layout;
    // Subscribed while building, because this panel has no LayoutInit step here; OnDestroy
    // releases it.
    layout.m_click = layout.claimButton->onClick().Subscribe([self] {
        if (RiddleWinLayout* win = self.Get()) {
            win->Close();
        }
    });
    return layout;
}

// Records the win as soon as the panel appears, before the prize is claimed, so a player who
// leaves now still keeps the completed slot.
void RiddleWinLayout::Show()
{
    // The panel is reused between wins, so the guard from the last claim has to be lifted.
    m_claimed = false;
    gameObject().SetActive(true);
    RiddleSaveData* record = RiddleRecord();
    const int slot = record != nullptr ? record->CurrentLevelIndex() : -1;
    // With no valid slot stored, for example the default of -1, the panel still shows but no
    // progress is written.
    if (record != nullptr && slot >= 0 && slot < RiddleSaveData::kSlots) {
        record->SetRiddleState(slot, RiddleState::completed);
        // RiddleLayout::UpdateView clears both flags, and the second one makes it animate the bar.
        record->NeedOpenRiddle = true;
        record->NeedAnimateProgress = true;
    }
    if (eng::Text* text = rewardText.Get()) {
        text->text = "+" + std::to_string(CompletePrize());
    }
    if (eng::Text* label = levelText.Get()) {
        if (auto* localized = label->gameObject().GetComponent<Core::I18n::LocalizedText>()) {
            // Without a stored slot the label falls back to the number of slot 0, and without a
            // record to 1.
            localized->SetVal1(
                std::to_string(record != nullptr ? record->RiddleNumber(std::max(slot, 0)) : 1));
        }
    }
}

// Pays the prize once and moves on to the next level. The coins are added before the interstitial
// is requested, so they do not depend on how the ad ends.
void RiddleWinLayout::Close()
{
    if (m_claimed) {
        return;
    }
    m_claimed = true;
    Click();
    // The amount is read from the configuration again, and a prize of zero or less adds nothing.
    if (Data::PlayerData* profile = Profile(); profile != nullptr && CompletePrize() > 0) {
        profile->AddSoftCurrency(static_cast<double>(CompletePrize()),
                                 Analytics::SoftIncomeType::INCOME_LEVEL_COMPLETE);
    }
    MainMenu::LevelFlow::ClearEventLevels();
    // The next level is sent from the callback, so it waits for the interstitial step to finish.
    MainMenu::LevelFlow::ShowInterstitial(kNextInterstitial,
                                          [] { MainMenu::LevelFlow::SendPlayNextLevel(); });
}

void RiddleWinLayout::OnDestroy()
{
    if (eng::Button* b = claimButton.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

}  // namespace Game::Rooms
