/*
 * Shows the player's coin and gem balances as shortened text and counts them up in steps when
 * coins arrive. The two counters subscribe to the balance events of PlayerData and redraw at once,
 * while CurrencyField keeps its old amount until UpdateCurrency is called. ControllerInit starts
 * the listening and ControllerDestroy ends it. Count-ups run as routines from the remembered
 * amount to the current balance, with a sound at each step.
 */
#include "game/economy/CurrencyCounters.h"

#include "game/core/DataModule.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/economy/CurrencyShopLayout.h"
#include "game/economy/HardShopLayout.h"
#include "game/economy/PackBlocks.h"
#include "game/menus/LevelFlowHooks.h"

#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"

namespace Game::Merge {

namespace {

void Tick()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayGemCount();
    }
}

// Null while there is no data module; the counters then show 0 instead of failing.
const Data::PlayerData* Profile()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? &data->PlayerData() : nullptr;
}

}  // namespace

std::string CurrencyCounterText(double amount)
{
    return Core::NumberParsing::GetNumberWithSuffix(amount, 1, false, -1.0f,
                                                    Core::NumberParsing::RoundingType::Default);
}

// --- SoftCurrencyCounterUI ------------------------------------------------------

void SoftCurrencyCounterUI::ControllerInit()
{
    // Dropping an earlier subscription first lets ControllerInit run twice without the counter
    // hearing each change twice.
    ControllerDestroy();
    // The callback holds a handle, not a bare pointer, so an event arriving after the counter is
    // gone does nothing.
    eng::Handle<SoftCurrencyCounterUI> self = this;
    m_subscription.id = Data::PlayerData::Events().softCurrencyAmountUpdated.Subscribe([self] {
        if (SoftCurrencyCounterUI* counter = self.Get()) {
            counter->UpdateUI();
        }
    });
    UpdateUI();
}

void SoftCurrencyCounterUI::ControllerDestroy()
{
    // An id of 0 stands for "not subscribed", which makes a second call do nothing.
    if (m_subscription.id != 0) {
        Data::PlayerData::Events().softCurrencyAmountUpdated.Unsubscribe(m_subscription.id);
        m_subscription.id = 0;
    }
}

void SoftCurrencyCounterUI::UpdateUI()
{
    const Data::PlayerData* profile = Profile();
    currentCurrencyAmount = profile != nullptr ? profile->SoftCurrency() : 0.0;
    Show(currentCurrencyAmount);
}

// Starts from currentCurrencyAmount, which UpdateUI and a finished count set. If UpdateUI has
// already taken over the new balance, both ends are equal and the number stands still.
void SoftCurrencyCounterUI::AnimateCurrency()
{
    const Data::PlayerData* profile = Profile();
    m_count.Start(Id(),
                  CurrencyUpdater(currentCurrencyAmount, profile != nullptr ? profile->SoftCurrency() : 0.0));
}

eng::Routine SoftCurrencyCounterUI::CurrencyUpdater(double from, double to)
{
    // One sixteenth of the way per step: from 100 to 260 the text goes 110, 120, 130 and so on.
    // The closing Show(to) sets the exact amount, whatever rounding the additions left.
    const double step = (to - from) * 0.0625;
    double shown = from;
    for (int i = 0; i < CurrencyCountUp::kSteps; ++i) {
        shown += step;
        Tick();
        Show(shown);
        co_await eng::WaitSeconds(CurrencyCountUp::kStepSeconds);
    }
    co_await eng::WaitSeconds(CurrencyCountUp::kStepSeconds);
    // Remembered only at the end, so a count that is cut short still has its old starting amount.
    currentCurrencyAmount = to;
    Show(to);
}

void SoftCurrencyCounterUI::Show(double amount)
{
    if (eng::Text* text = softCurrencyText.Get()) {
        text->text = CurrencyCounterText(amount);
    }
}

void SoftCurrencyCounterUI::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(softCurrencyText);
}

// --- HardCurrencyCounterUI -----------------------------------------------------

namespace {

// The stored level is compared one higher: with hardShopShowFromLevel at 5, a UserLevel of 4 is
// enough.
bool HardShopReached()
{
    return MainMenu::LevelFlow::UserLevel() + 1 >= Config::LumenoConfig::Current().hardShopShowFromLevel;
}

}  // namespace

void HardCurrencyCounterUI::ControllerInit()
{
    ControllerDestroy();
    eng::Handle<HardCurrencyCounterUI> self = this;
    m_subscription.id = Data::PlayerData::Events().hardCurrencyAmountUpdated.Subscribe([self] {
        if (HardCurrencyCounterUI* counter = self.Get()) {
            counter->UpdateUI();
        }
    });
    if (eng::Button* button = addButton.Get()) {
        m_subscription.click = button->onClick().Subscribe([self] {
            if (HardCurrencyCounterUI* counter = self.Get()) {
                counter->OpenHardShop();
            }
        });
    }
    if (eng::SceneObject* plus = plusIcon.Get()) {
        // Decided when the counter is initialised; a level gained later shows once ControllerInit
        // runs again.
        plus->SetActive(HardShopReached());
    }
    UpdateUI();
}

void HardCurrencyCounterUI::ControllerDestroy()
{
    if (m_subscription.id != 0) {
        Data::PlayerData::Events().hardCurrencyAmountUpdated.Unsubscribe(m_subscription.id);
        m_subscription.id = 0;
    }
    // The button may be gone before the counter, so it is tested first; the id is cleared either
    // way.
    if (eng::Button* button = addButton.Get(); button != nullptr && m_subscription.click != 0) {
        button->onClick().Unsubscribe(m_subscription.click);
    }
    m_subscription.click = 0;
}

void HardCurrencyCounterUI::UpdateUI()
{
    const Data::PlayerData* profile = Profile();
    if (eng::Text* text = hardCurrencyText.Get()) {
        text->text = CurrencyCounterText(profile != nullptr ? profile->HardCurrency() : 0);
    }
}

// The new shop opens at any level, the old one only from its level on. Below that level a press
// gives the click sound and nothing else, even though the button stays active while its plus icon
// is hidden.
void HardCurrencyCounterUI::OpenHardShop()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayClick();
    }
    if (Config::LumenoConfig::Current().newHardShopEnabled) {
        Greenhouse::Menu::CurrencyShopLayout::Show(
            Greenhouse::Menu::ShopLook::InGameplay() ? "GameplayCounter" : "GalleryCounter");
    } else if (HardShopReached()) {
        Greenhouse::Menu::HardShopLayout::Show("GalleryCounter", "currency", "hard", false);
    }
}

void HardCurrencyCounterUI::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(hardCurrencyText);
    map.Remap(addButton);
    map.Remap(plusIcon);
}

// --- CurrencyField --------------------------------------------------------------

void CurrencyField::ControllerInit()
{
    fieldCurrencyAmount = Balance();
    Show(fieldCurrencyAmount);
}

// Anything other than CURRENCY_HARD reads the coin balance.
double CurrencyField::Balance() const
{
    const Data::PlayerData* profile = Profile();
    if (profile == nullptr) {
        return 0.0;
    }
    return currencyType == CurrencyTypes::CURRENCY_HARD ? profile->HardCurrency() : profile->SoftCurrency();
}

// A count still running is stopped and the text put back to the last settled amount, so the new
// count starts from a number that matches its first step.
void CurrencyField::UpdateCurrency()
{
    m_count.Stop();
    Show(fieldCurrencyAmount);
    m_count.Start(Id(), CurrencyUndater(fieldCurrencyAmount, Balance()));
}

eng::Routine CurrencyField::CurrencyUndater(double from, double to)
{
    const double step = (to - from) * 0.0625;
    double shown = from;
    for (int i = 0; i < CurrencyCountUp::kSteps; ++i) {
        shown += step;
        Tick();
        Show(shown);
        co_await eng::WaitSeconds(CurrencyCountUp::kStepSeconds);
    }
    // One more pause leaves the last step on view before the exact amount is written.
    co_await eng::WaitSeconds(CurrencyCountUp::kStepSeconds);
    fieldCurrencyAmount = to;
    Show(to);
}

void CurrencyField::Show(double amount)
{
    if (eng::Text* text = currencyText.Get()) {
        text->text = CurrencyCounterText(amount);
    }
}

void CurrencyField::RemapReferences(const eng::ReferenceMap& map)
{
    map.Remap(currencyText);
}

}  // namespace Game::Merge
