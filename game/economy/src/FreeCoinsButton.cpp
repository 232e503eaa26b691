/*
 * Shows a button that pays free coins for a rewarded advertisement. Build creates the views and
 * stores handles to them, and Init connects the click. Update then polls the shared
 * FreeCoinsController and the advertisement gate to choose what the button shows and whether it
 * can be pressed. OnClick asks for the advertisement, and its callback leaves the claim to the
 * controller, so the cooldown is held there and not in the button.
 */
#include "game/economy/FreeCoinsButton.h"

#include "game/core/DataModule.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/RewardedVideoButton.h"
#include "game/core/SoundModule.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/FreeCoins.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/ui/Button.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>

namespace Game::Offers {

namespace {

using Game::Greenhouse::Menu::FreeCoinsController;
using Game::MainMenu::ScreenBuilder;

// Used to reach the row that holds the coin picture and the amount, so both are hidden together.
eng::SceneObject* ParentOf(eng::Text* text)
{
    eng::Transform* parent = text != nullptr ? text->gameObject().transform().parent() : nullptr;
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

}  // namespace

FreeCoinsButtonController& FreeCoinsButtonController::Build(eng::SceneObject& parent)
{
    eng::SceneObject& root = ScreenBuilder::Column(parent, "FreeCoinsButton", 6.0f);
    auto& controller = root.AddComponent<FreeCoinsButtonController>();
    MainMenu::RewardedVideoButton& button = ScreenBuilder::RewardedButton(root, "Button", "", 320.0f);
    controller.freeCoinsButton = &button;
    eng::SceneObject& coins = ScreenBuilder::Row(button.gameObject(), "Coins", 8.0f);
    ScreenBuilder::Coin(coins, "Coin", 56.0f);
    controller.coinText = &ScreenBuilder::Text(coins, "Text", "", 44, true);
    controller.timerText = &ScreenBuilder::Text(button.gameObject(), "Timer", "", 40, true);
    eng::Image& spinner =
        ScreenBuilder::Block(button.gameObject(), "Spinner", {48.0f, 48.0f}, eng::Color(1, 1, 1, 0.6f));
    spinner.sprite = ScreenBuilder::CircleSprite();
    controller.spinner = &spinner.gameObject();
    // The button's own label is switched off because the coins row and the timer take its place.
    if (eng::Transform* label = button.gameObject().transform().Find("Label")) {
        label->gameObject().SetActive(false);
    }
    return controller;
}

void FreeCoinsButtonController::Init()
{
    // Called for its side effect: the controller is created and its cooldown is set going before
    // the first Update.
    FreeCoinsController::Shared();
    if (MainMenu::RewardedVideoButton* button = freeCoinsButton.Get()) {
        const eng::Handle<FreeCoinsButtonController> self(this);
        button->SetRewardedListener(FreeCoinsController::kPlacement, [self] {
            if (FreeCoinsButtonController* c = self.Get()) {
                c->OnClick();
            }
        });
    }
}

// A negative result means the button is not to be offered. The level counts from one here: with a
// threshold of 5, UserLevel() 4 gives 5 and passes, while 3 gives 4 and returns -1.
int FreeCoinsButtonController::EvalCurrentPriority() const
{
    const Config::LumenoConfig& config = Config::LumenoConfig::Current();
    const Data::DataModule* data = Core::Modules::DataModule();
    if (config.newHardShopEnabled || data == nullptr ||
        data->PlayerData().UserLevel() + 1 < config.enableFreeCoinsFromLevel) {
        return -1;
    }
    return kPriority;
}

void FreeCoinsButtonController::Show()
{
    gameObject().SetActive(true);
    if (eng::Text* t = coinText.Get()) {
        t->text =
            Core::NumberParsing::ParseNumberForCoinsAmount(FreeCoinsController::EvalFreeCoinsIncomeAmount());
    }
}

void FreeCoinsButtonController::Hide()
{
    gameObject().SetActive(false);
}

// There are three states. During the cooldown the timer shows and the button is locked; when ready
// without an advertisement the coins and spinner show, still locked; when both are ready the coins
// show alone and the button works.
void FreeCoinsButtonController::Update()
{
    const FreeCoinsController* shared = FreeCoinsController::Shared();
    // A missing controller counts as one second left, which keeps the button locked.
    const int left = shared != nullptr ? shared->GetLeftTime() : 1;
    const bool ready = left <= 0;
    const bool adReady =
        Core::Ads::RewardedAdsGate::IsDisableAds() || Core::Ads::RewardedAdsGate::IsRewardedAdReady();
    if (eng::SceneObject* coins = ParentOf(coinText.Get())) {
        coins->SetActive(ready);
    }
    if (eng::Text* t = timerText.Get()) {
        t->gameObject().SetActive(!ready);
        t->text = Core::TimeFormatUtils::FormatTwoNumbersHours(std::max(0, left));
    }
    if (MainMenu::RewardedVideoButton* button = freeCoinsButton.Get()) {
        button->SetInteractable(ready && adReady);
    }
    if (eng::SceneObject* s = spinner.Get()) {
        s->SetActive(ready && !adReady);
    }
}

void FreeCoinsButtonController::OnClick()
{
    if (Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
    MainMenu::RewardedVideoButton* button = freeCoinsButton.Get();
    if (button == nullptr) {
        return;
    }
    const eng::Handle<FreeCoinsButtonController> self(this);
    // The claim goes through the shared controller, so it is still paid if this button is
    // destroyed during the advertisement. Only the flying coins need the button.
    button->ShowRewarded([self] {
        FreeCoinsController* shared = FreeCoinsController::Shared();
        // Only a watched advertisement after the cooldown pays.
        if (shared == nullptr || !shared->ClaimAfterAd(true)) {
            return;
        }
        if (FreeCoinsButtonController* c = self.Get(); c != nullptr && c->flyCoins) {
            c->flyCoins();
        }
    });
}

}  // namespace Game::Offers
