/*
 * Builds and runs the win streak window, which shows the current chain as a row of points. On
 * opening it takes a snapshot from the win streak record and goes one of two ways. After a win, a
 * timed sequence fills the next point, then either lets a tap close the window or opens the
 * chain's rewards. After a loss, it offers to save the streak through a rewarded video or to let
 * it go. Every way out goes through Close, and input stays paused from the transition in to the
 * transition out.
 */
#include "game/events/WinStreakLayout.h"
#include "game/events/EventScreenParts.h"
#include "game/events/RewardedClick.h"

#include "game/events/WinStreakData.h"

#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/RewardedVideoButton.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Time.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>

namespace Game::Data {

using Events::LayoutEvents::LayoutEvents;
using EventScreens::kGem;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
namespace Look = MainMenu::Look;

namespace {

const eng::Color kRed{0.91f, 0.28f, 0.23f, 1.0f};
const eng::Color kSelected{0.97f, 0.77f, 0.19f, 1.0f};

void SetScale(eng::Image* image, float scale)
{
    if (image != nullptr) {
        image->transform().SetLocalScale({scale, scale, 1.0f});
    }
}

// A BallEffect value holds two parts split by a comma, and the part after it is shown as minutes:
// "2,45" becomes "+45 min". For the kinds handled by default, an empty value reads as "+1".
std::string RewardText(const Offers::RewardData& reward)
{
    switch (reward.Key) {
        case Offers::OfferRewardType::Coins:
        case Offers::OfferRewardType::Hard:
            return "+" + reward.Value;
        case Offers::OfferRewardType::BallEffect: {
            const auto comma = reward.Value.find(',');
            return comma == std::string::npos ? "+" : "+" + reward.Value.substr(comma + 1) + " min";
        }
        default:
            return "+" + (reward.Value.empty() ? std::string("1") : reward.Value);
    }
}

}  // namespace

// Builds the object tree and stores the parts that later change. The reward and lose panels both
// start inactive; WinSequence opens the first and OnTransitionIn the second.
WinStreakLayout& WinStreakLayout::Create(eng::SceneObject& container)
{
    const EventScreens::EventWindow window =
        EventScreens::MakeEventWindow(container, kLayoutName, "Title", "win_streak_title");
    auto& layout = window.root.AddComponent<WinStreakLayout>();
    layout.backgroundButton = &window.root.AddComponent<eng::Button>();
    eng::SceneObject& panel = window.panel;
    layout.progressText = &ScreenBuilder::Text(panel, "ProgressText", "0/0", Look::kButtonTextSize, true);
    eng::SceneObject& liana = ScreenBuilder::Row(panel, "Liana", 28.0f, 170.0f);
    for (int i = 0; i < kPoints; ++i) {
        eng::Image& point =
            ScreenBuilder::Block(liana, "Point" + std::to_string(i), {120.0f, 120.0f}, Look::kTrack);
        point.sprite = ScreenBuilder::CircleSprite();
        point.type = eng::Image::Type::Simple;
        eng::Text& label =
            ScreenBuilder::Text(point.gameObject(), "Label", std::to_string(i + 1), Look::kBodySize, true);
        ScreenBuilder::SetPreferredSize(label.gameObject(), {120.0f, 120.0f});
        label.color = eng::Color::White();
        layout.lianaPoints[static_cast<std::size_t>(i)] = &point;
        layout.lianaTexts[static_cast<std::size_t>(i)] = &label;
    }
    eng::SceneObject& rewards = ScreenBuilder::Column(panel, "RewardLayoutPanel", 16.0f);
    EventScreens::ChestPicture(rewards, 220.0f, 150.0f);
    layout.rewardsList = &ScreenBuilder::Row(rewards, "RewardsList", 24.0f, 90.0f);
    layout.claimRewardsButton = &ScreenBuilder::Button(rewards, "ClaimRewardsButton", "events_button_claim");
    layout.rewardPanel = &rewards;
    rewards.SetActive(false);
    eng::SceneObject& lose = ScreenBuilder::Column(panel, "LoseStreakPanel", 20.0f);
    ScreenBuilder::Label(lose, "Text", "win_streak_lose_text", Look::kBodySize);
    layout.saveStreak = &ScreenBuilder::RewardedButton(lose, "SaveStreak", "win_streak_save");
    layout.looseStreak = &ScreenBuilder::Button(lose, "LooseStreak", "win_streak_lose", ButtonStyle::Quiet);
    layout.loseStreakPanel = &lose;
    lose.SetActive(false);
    eng::Text& bottom = ScreenBuilder::Label(panel, "BottomText", "win_streak_continue", Look::kBodySize);
    // Starts invisible; Update fades it in once m_showBottomText is set.
    bottom.color.a = 0.0f;
    layout.bottomText = &bottom;
    return layout;
}

// Returns null when there is no data module, so callers check the result before use.
WinStreakData* WinStreakLayout::Record() const
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<WinStreakData>(DataModule::Record::WinStreakData) : nullptr;
}

void WinStreakLayout::LayoutInit()
{
    // The callbacks hold a handle instead of a bare pointer, so one that fires after the layout is
    // gone finds null and does nothing.
    eng::Handle<WinStreakLayout> self = this;
    auto bind = [this, self](const eng::Handle<eng::Button>& button, void (WinStreakLayout::*action)()) {
        EventScreens::Bind(m_clicks, button, [self, action] {
            if (WinStreakLayout* layout = self.Get()) {
                (layout->*action)();
            }
        });
    };
    bind(backgroundButton, &WinStreakLayout::Continue);
    bind(claimRewardsButton, &WinStreakLayout::ClaimRewards);
    bind(looseStreak, &WinStreakLayout::LooseStreakClicked);
    if (MainMenu::RewardedVideoButton* save = saveStreak.Get()) {
        OnRewardedWatched(*save, std::string(kSaveStreakPlacement), [self] {
            if (WinStreakLayout* layout = self.Get()) {
                layout->SaveStreakClicked();
            }
        });
    }
    // Back goes on where a tap would: the claim, letting the streak go, or on.
    Core::Menu::OnBackKey(*this, [self] {
        WinStreakLayout* layout = self.Get();
        if (layout == nullptr || layout->m_closing) {
            return;
        }
        // The lose panel is tested first, then the rewards. With neither open, Continue still
        // ignores the key until the win sequence has allowed a tap to close.
        if (const eng::SceneObject* lose = layout->loseStreakPanel.Get();
            lose != nullptr && lose->activeSelf()) {
            layout->LooseStreakClicked();
        } else if (const eng::SceneObject* rewards = layout->rewardPanel.Get();
                   rewards != nullptr && rewards->activeSelf()) {
            layout->ClaimRewards();
        } else {
            layout->Continue();
        }
    });
    BaseLayout::LayoutInit();
}

void WinStreakLayout::ControllerDestroy()
{
    // Drops the button bindings made through bind in LayoutInit.
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

// Paints the first filled points green and enlarges the marked one, which turns red on a loss. A
// marked value of -1 enlarges none. Labels keep counting across chains: with five points per
// chain, the second chain (m_chain 1) shows 6 to 10.
void WinStreakLayout::ShowPoints(int filled, int marked, bool lost)
{
    for (int i = 0; i < kPoints; ++i) {
        eng::Image* point = lianaPoints[static_cast<std::size_t>(i)].Get();
        if (point == nullptr) {
            continue;
        }
        point->color = i < filled ? Look::kGreen : Look::kTrack;
        if (lost && i == marked) {
            point->color = kRed;
        }
        SetScale(point, i == marked ? 1.2f : 1.0f);
        if (eng::Text* label = lianaTexts[static_cast<std::size_t>(i)].Get()) {
            label->text = std::to_string(i + 1 + kPoints * m_chain);
        }
    }
}

void WinStreakLayout::ShowRewards(int chain)
{
    eng::SceneObject* list = rewardsList.Get();
    const WinStreakData* record = Record();
    if (list == nullptr || record == nullptr) {
        return;
    }
    // Rows from an earlier showing are hidden, not removed, and the new rows are added after them.
    for (eng::Transform* child : list->transform().children()) {
        child->gameObject().SetActive(false);
    }
    const std::vector<Offers::RewardData>& rewards = record->ChainRewards(chain);
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        eng::SceneObject& row = ScreenBuilder::Row(*list, "Reward" + std::to_string(i), 10.0f, 90.0f);
        if (rewards[i].Key == Offers::OfferRewardType::Coins) {
            ScreenBuilder::Coin(row, "Icon", 80.0f);
        } else {
            eng::Image& icon =
                ScreenBuilder::Block(row, "Icon", {70.0f, 70.0f},
                                     rewards[i].Key == Offers::OfferRewardType::Hard ? kGem : Look::kBlue);
            // A square block turned by 45 degrees serves as a diamond icon for everything but
            // coins.
            icon.transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 45.0f))));
        }
        eng::Text& amount =
            ScreenBuilder::Text(row, "Amount", RewardText(rewards[i]), Look::kButtonTextSize, true);
        ScreenBuilder::SetPreferredSize(amount.gameObject(), {200.0f, 90.0f});
    }
}

void WinStreakLayout::OnTransitionIn()
{
    m_closing = false;
    m_tapToCloseAvailable = false;
    m_showBottomText = false;
    WinStreakData* record = Record();
    // Opening the window in the record also takes the snapshot that ClaimChest needs; without this
    // call a later claim is refused.
    const WinStreakData::WindowState window =
        record != nullptr ? record->OpenWindow() : WinStreakData::WindowState{};
    const bool lost = record != nullptr && record->ShouldShowLooseStreakPanel();
    m_chain = std::max(0, window.chain);
    const int chains = record != nullptr ? std::max(1, record->ChainsCount()) : 1;
    // After a loss the stored count has already been deleted, so the wins come from the copy that
    // LevelFailed set aside.
    const int wins = lost ? record->LostProgressLevelsInChain() : window.wins;
    // The stored count can be -1 right after a chest claim; the clamp shows that as no points.
    m_point = std::clamp(wins, 0, kPoints);
    // On a loss the marked point is the one after the last win: with 3 wins, points 0 to 2 are
    // green and point 3 is red. Otherwise the last filled point is enlarged.
    ShowPoints(m_point, lost ? m_point : m_point - 1, lost);
    if (eng::Text* text = progressText.Get()) {
        // With five points per chain, 3 wins on the second of three chains read as "8/15".
        text->text = std::to_string(m_point + kPoints * m_chain) + "/" + std::to_string(kPoints * chains);
    }
    if (eng::SceneObject* rewards = rewardPanel.Get()) {
        rewards->SetActive(false);
    }
    if (eng::SceneObject* lose = loseStreakPanel.Get()) {
        lose->SetActive(lost);
    }
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
    BaseLayout::OnTransitionIn();
    // After a loss no sequence starts; the window waits for one of the two buttons or the back
    // key.
    if (!lost) {
        m_sequence = StartRoutine(WinSequence(m_point, m_chain, chains));
    }
}

// Plays the win that the snapshot doesn't count yet, so text and points move one step past it.
// With five points per chain, 2 wins on the second of three chains go from "7/15" to "8/15".
eng::Routine WinStreakLayout::WinSequence(int point, int chain, int chains)
{
    co_await eng::WaitSeconds(0.5f);
    if (eng::Text* text = progressText.Get()) {
        text->text = std::to_string(point + kPoints * chain + 1) + "/" + std::to_string(kPoints * chains);
    }
    if (point < kPoints) {
        ShowPoints(point + 1, point, false);
        if (eng::Image* selected = lianaPoints[static_cast<std::size_t>(point)].Get()) {
            // Set after ShowPoints, which has just painted this point green.
            selected->color = kSelected;
        }
    }
    co_await eng::WaitSeconds(0.5f);
    if (point >= kPoints - 1) {
        // The chain's fifth win: its chest opens.
        co_await eng::WaitSeconds(1.0f);
        ShowRewards(chain);
        if (eng::SceneObject* rewards = rewardPanel.Get()) {
            rewards->SetActive(true);
        }
        // Leaves before tapping is allowed, so a tap on the background can't close the window over
        // an unclaimed chest.
        co_return;
    }
    m_tapToCloseAvailable = true;
    m_showBottomText = true;
}

void WinStreakLayout::Update()
{
    if (eng::Text* bottom = bottomText.Get()) {
        const float target = m_showBottomText ? 1.0f : 0.0f;
        // Alpha changes by one per second, so a full fade takes a second. The min and max stop it
        // from overshooting the target.
        const float step = eng::Time::deltaTime;
        bottom->color.a = bottom->color.a < target ? std::min(target, bottom->color.a + step)
                                                   : std::max(target, bottom->color.a - step);
    }
}

void WinStreakLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// Only the first call counts until OnTransitionIn clears m_closing. With raise set, listeners are
// told whether the streak was kept; the claim and continue paths close without that message.
void WinStreakLayout::Close(bool raise, bool kept)
{
    if (m_closing) {
        return;
    }
    m_closing = true;
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    if (raise) {
        FeatureRecords::OnWinStreakLayoutClose().Send(kept);
    }
}

void WinStreakLayout::Continue()
{
    if (m_tapToCloseAvailable) {
        Close(false, false);
    }
}

void WinStreakLayout::ClaimRewards()
{
    WinStreakData* record = Record();
    if (m_closing || record == nullptr) {
        return;
    }
    // The record pays the chain from its snapshot, so the player gets the rewards that were on
    // show even if the day has changed since. The window closes whatever the claim returns.
    record->ClaimChest(record->pay);
    Close(false, false);
}

void WinStreakLayout::SaveStreakClicked()
{
    WinStreakData* record = Record();
    // SaveProgress clears this flag, so a repeated or late video callback can't restore the wins
    // twice.
    if (m_closing || record == nullptr || !record->ShouldShowLooseStreakPanel()) {
        return;
    }
    record->SaveProgress();
    Close(true, true);
}

void WinStreakLayout::LooseStreakClicked()
{
    WinStreakData* record = Record();
    if (m_closing || record == nullptr || !record->ShouldShowLooseStreakPanel()) {
        return;
    }
    // Read before the record drops the progress, because the length of the closing wait depends on
    // it.
    const int lost = record->LostProgressLevelsInChain();
    record->SkipSavingProgress();
    ShowPoints(0, -1, false);
    if (eng::SceneObject* lose = loseStreakPanel.Get()) {
        // With this panel hidden, the back key falls through to Continue, which does nothing here
        // because a loss never allows tapping to close.
        lose->SetActive(false);
    }
    m_sequence = StartRoutine(LoseSequence(lost));
}

eng::Routine WinStreakLayout::LoseSequence(int lost)
{
    // The wait grows with the streak: losing 3 wins takes 3 * 0.6 + 0.6 = 2.4 seconds.
    co_await eng::WaitSeconds(static_cast<float>(lost) * 0.6f + 0.6f);
    Close(true, false);
}

}  // namespace Game::Data
