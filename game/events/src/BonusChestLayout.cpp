/*
 * Runs the lucky box screen from offer to close. A completed advertisement leads to OpenChest,
 * which draws the gift, pays it and then shows it; the claim button merely closes the screen after
 * a pause. Declining closes it without a draw. Three values reset on each showing, m_gift,
 * m_claimed and m_closing, keep late or repeated taps from drawing twice or closing twice.
 * Callbacks and routines hold handles instead of raw pointers, because the screen or its objects
 * may be gone when they run.
 */
#include "game/events/BonusChestLayout.h"
#include "game/events/EventScreenParts.h"
#include "game/events/RewardedClick.h"

#include "game/core/DataModule.h"
#include "game/core/InputModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedVideoButton.h"
#include "game/economy/RewardSinks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/core/Random.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game::Data {

using Events::LayoutEvents::LayoutEvents;
using MainMenu::ButtonStyle;
using MainMenu::ScreenBuilder;
using namespace EventScreens;
namespace Look = MainMenu::Look;

namespace {

// Looks the skin records up when a gift is formed, not when the sources are built. Both lambdas
// ignore the configured gift id and ask for a random unopened skin. If the data module or the
// expected interface is missing they return -1, which FormGiftData turns into coins.
ChestGiftSources SkinSources()
{
    ChestGiftSources sources;
    sources.lockedPin = [](int) {
        const DataModule* data = Core::Modules::DataModule();
        const auto* pins =
            data != nullptr
                ? dynamic_cast<const Offers::IPinSkinRewards*>(&data->Get(DataModule::Record::PinsData))
                : nullptr;
        return pins != nullptr ? pins->RandomUnopenedPin() : -1;
    };
    sources.lockedBall = [](int) {
        const DataModule* data = Core::Modules::DataModule();
        const auto* balls =
            data != nullptr
                ? dynamic_cast<const Offers::IBallSkinRewards*>(&data->Get(DataModule::Record::BallsData))
                : nullptr;
        return balls != nullptr ? balls->RandomUnopenedBall() : -1;
    };
    return sources;
}

}  // namespace

BonusChestLayout& BonusChestLayout::Create(eng::SceneObject& container)
{
    const EventWindow window = MakeEventWindow(container, kLayoutName, "Header", "lucky_box_title");
    auto& layout = window.root.AddComponent<BonusChestLayout>();
    eng::SceneObject& panel = window.panel;
    layout.header = window.title;
    layout.chest = &ChestPicture(panel, 320.0f, 240.0f);
    eng::SceneObject& prize = ScreenBuilder::Column(panel, "Prize", 12.0f);
    layout.prizeIcon = &ScreenBuilder::Coin(prize, "Icon", 160.0f);
    layout.amountText = &ScreenBuilder::Text(prize, "AmountText", "", Look::kTitleSize, true);
    layout.prize = &prize;
    // The prize stays hidden until ShowPrize, and the claim button below until GrowIn activates
    // it.
    prize.SetActive(false);
    layout.openChestButton = &ScreenBuilder::RewardedButton(panel, "OpenChestButton", "lucky_box_open");
    layout.noThanksButton =
        &ScreenBuilder::Button(panel, "NoThanksButton", "levelshop_button_skip", ButtonStyle::Quiet);
    layout.claimButton = &ScreenBuilder::Button(panel, "ClaimButton", "events_button_claim");
    layout.claimButton->gameObject().SetActive(false);
    return layout;
}

BonusChestData* BonusChestLayout::Record() const
{
    const DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<BonusChestData>(DataModule::Record::BonusChestData) : nullptr;
}

void BonusChestLayout::LayoutInit()
{
    eng::Handle<BonusChestLayout> self = this;
    // The stored click keeps just the handle and the method pointer, so a click that arrives after
    // the layout is destroyed does nothing.
    auto bind = [this, self](const eng::Handle<eng::Button>& button, void (BonusChestLayout::*action)()) {
        Bind(m_clicks, button, [self, action] {
            if (BonusChestLayout* layout = self.Get()) {
                (layout->*action)();
            }
        });
    };
    bind(noThanksButton, &BonusChestLayout::OnNoThanksClick);
    bind(claimButton, &BonusChestLayout::OnClaimClicked);
    if (MainMenu::RewardedVideoButton* open = openChestButton.Get()) {
        OnRewardedWatched(*open, std::string(kPlacement), [self] {
            if (BonusChestLayout* layout = self.Get()) {
                layout->OpenChest();
            }
        });
    }
    // Back declines while the box is closed and claims once it is open.
    Core::Menu::OnBackKey(*this, {noThanksButton, claimButton});
    BaseLayout::LayoutInit();
}

void BonusChestLayout::ControllerDestroy()
{
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

void BonusChestLayout::OnTransitionIn()
{
    // State left from an earlier showing would make OpenChest and the buttons refuse to act.
    m_gift.reset();
    m_claimed = false;
    m_closing = false;
    BaseLayout::OnTransitionIn();
    const eng::Handle<eng::SceneObject> noThanks = ObjectOf(noThanksButton);
    if (eng::SceneObject* o = noThanks.Get()) {
        // Flattened to nothing here so that GrowIn can bring the button in after the delay.
        o->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    // The configured delay is held to 0 to 30 seconds, so 45 becomes 30. The finite test comes
    // first because clamp would let a NaN through; such a value gives 3 seconds.
    const float timeout = Config::LumenoConfig::Current().luckyBoxNoThanksTimeout;
    StartRoutine(GrowIn(noThanks, std::isfinite(timeout) ? std::clamp(timeout, 0.0f, 30.0f) : 3.0f));
    // Paired with StartInput in OnTransitionOut.
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
    }
    // Showing counts, whether or not the box is opened.
    if (BonusChestData* record = Record()) {
        const DataModule* data = Core::Modules::DataModule();
        // This level is what NeedShowBonusChest compares against, so declining the box does not
        // bring it back on the same level.
        record->SetLastSeen(data != nullptr ? data->PlayerData().UserLevel() : 0);
    }
}

void BonusChestLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    if (auto* input = Core::Modules::InputModule()) {
        input->StartInput();
    }
}

// Waits, activates the target and grows it from nothing to full size in half a second. Callers set
// the scale to zero first, or the target would appear at its old size before the tween starts. The
// handle is looked up again after the wait and on each tween step, since the object may have been
// destroyed meanwhile.
eng::Routine BonusChestLayout::GrowIn(eng::Handle<eng::SceneObject> target, float delay)
{
    co_await eng::WaitSeconds(delay);
    if (eng::SceneObject* o = target.Get()) {
        o->SetActive(true);
        eng::TweenManager::Main()
            .To([] { return 0.0f; },
                [target](float k) {
                    if (eng::SceneObject* t = target.Get()) {
                        t->transform().SetLocalScale({k, k, 1.0f});
                    }
                },
                1.0f, 0.5f)
            .SetLink(o->Id());
    }
}

// Runs when the advertisement has been watched. A gift already drawn or a screen already closing
// stops it, so a view that ends after the player declined draws and pays nothing. The record is
// checked before anything is hidden, which leaves the offer usable if there is none.
void BonusChestLayout::OpenChest()
{
    BonusChestData* record = Record();
    if (m_gift || m_closing || record == nullptr) {
        return;
    }
    Show(ObjectOf(openChestButton), false);
    Show(ObjectOf(noThanksButton), false);
    Show(ObjectOf(header), false);
    Show(ObjectOf(chest), false);
    const LuckyBoxConfig config = LuckyBoxConfig::From(Config::LumenoConfig::Current());
    const ChestGiftGenerator generator(config, SkinSources());
    // The draw can advance the saved position in the opening gifts, so it must run once per opened
    // box; keeping the result in m_gift ensures that.
    m_gift = generator.GenerateGift(*record, eng::Random::Shared());
    // Granted as it shows, before any animation.
    ChestGiftGenerator::Grant(*m_gift, record->pay);
    ShowPrize(*m_gift);
    const eng::Handle<eng::SceneObject> claim = ObjectOf(claimButton);
    if (eng::SceneObject* o = claim.Get()) {
        o->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    // The claim button starts to grow after 1.5 seconds and reaches full size at 2, leaving the
    // prize alone on screen first.
    StartRoutine(GrowIn(claim, 1.5f));
}

void BonusChestLayout::ShowPrize(const ChestGiftData& gift)
{
    Show(prize, true);
    eng::Image* icon = prizeIcon.Get();
    eng::Text* amount = amountText.Get();
    const bool currency =
        gift.giftType == ChestGiftType::GIFT_INCOME || gift.giftType == ChestGiftType::GIFT_HARD;
    if (amount != nullptr) {
        // Coins and hard currency read like "+60", a ball effect like "+10 min", and a plant, pin
        // or ball "+1". The cast drops fractions just as Grant does, so the figure matches the sum
        // paid.
        amount->text = currency ? "+" + std::to_string(static_cast<long long>(gift.incomeAmount))
                       : gift.giftType == ChestGiftType::GIFT_BALLEFFECT
                           ? "+" + std::to_string(static_cast<long long>(gift.incomeAmount)) + " min"
                           : std::string("+1");
    }
    if (icon != nullptr) {
        // Coins have a sprite of their own; the other gifts share the rounded tile and differ by
        // color alone.
        if (gift.giftType == ChestGiftType::GIFT_INCOME) {
            icon->sprite = ScreenBuilder::CoinSprite();
            icon->color = eng::Color::White();
        } else {
            icon->sprite = ScreenBuilder::RoundedSprite();
            icon->color = gift.giftType == ChestGiftType::GIFT_HARD    ? kGem
                          : gift.giftType == ChestGiftType::GIFT_PLANT ? Look::kGreen
                                                                       : Look::kBlue;
        }
    }
}

// Pays nothing, since OpenChest already has. m_claimed is needed beside m_closing because the
// latter is set only when the wait in CloseAfter ends, and a second tap in between would start
// another close.
void BonusChestLayout::OnClaimClicked()
{
    if (!m_gift || m_claimed || m_closing) {
        return;
    }
    m_claimed = true;
    if (eng::Button* claim = claimButton.Get()) {
        claim->interactable = false;
    }
    const bool currency =
        m_gift->giftType == ChestGiftType::GIFT_INCOME || m_gift->giftType == ChestGiftType::GIFT_HARD;
    // Currency prizes stay on screen longer, 2.8 seconds against 1.
    StartRoutine(CloseAfter(currency ? 2.8f : 1.0f));
}

eng::Routine BonusChestLayout::CloseAfter(float seconds)
{
    co_await eng::WaitSeconds(seconds);
    m_closing = true;
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

// Declining is refused once a gift exists. Setting m_closing also blocks OpenChest if an
// advertisement finishes during the close.
void BonusChestLayout::OnNoThanksClick()
{
    if (m_gift || m_closing) {
        return;
    }
    m_closing = true;
    LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
}

}  // namespace Game::Data
