// The currency counters: what they show while the balance changes and while
// they count up, on the fixed-step clock.
#include "EconomyTestRig.h"

#include "game/economy/CurrencyCounters.h"

#include "eng/app/Engine.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

namespace {

using Game::Merge::CurrencyField;
using Game::Merge::SoftCurrencyCounterUI;

class CurrencyCountersTest : public pbtest::EconomyTestRig {
protected:
    CurrencyCountersTest() { eng::Time::Reset(); }
    ~CurrencyCountersTest() override { eng::World::Main().Clear(); }

    eng::Text& MakeText(const char* name)
    {
        eng::SceneObject& object = eng::World::Main().CreateObject(name);
        eng::RectTransform::Ensure(object);
        return object.AddComponent<eng::Text>();
    }
    void SetCoins(double coins)
    {
        player().RemoveSoftCurrency(player().SoftCurrency(), Game::Analytics::SoftPurchaseType::PLANT);
        player().AddSoftCurrency(coins, Game::Analytics::SoftIncomeType::INCOME_DEBUG);
    }
    // Runs frames of 0.01 s until `seconds` of game time have passed, writing
    // down every new text shown.
    std::vector<std::string> Watch(const eng::Text& text, double seconds)
    {
        std::vector<std::string> shown{text.text};
        const int frames = static_cast<int>(seconds / 0.01 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.RunFrames(1, 0.01);
            if (text.text != shown.back()) {
                shown.push_back(text.text);
            }
        }
        return shown;
    }

    eng::Engine engine;
};

TEST_F(CurrencyCountersTest, TheCoinCounterShowsChangesAtOnceAndCountsUpInSixteenStepsOnAFlight)
{
    SetCoins(20);
    eng::Text& text = MakeText("Coins");
    auto& counter = text.gameObject().AddComponent<SoftCurrencyCounterUI>();
    counter.softCurrencyText = &text;
    counter.ControllerInit();
    EXPECT_EQ(text.text, "20");
    SetCoins(95);
    EXPECT_EQ(text.text, "95") << "a change shows at once";
    SetCoins(20);

    // Coins that fly in: the counter still shows 20 when the profile holds 84.
    player().AddSoftCurrency(64, Game::Analytics::SoftIncomeType::INCOME_DEBUG);
    counter.currentCurrencyAmount = 20;
    text.text = "20";
    counter.AnimateCurrency();
    const auto shown = Watch(text, 1.2);
    EXPECT_EQ(shown, (std::vector<std::string>{"24", "28", "32", "36", "40", "44", "48", "52", "56", "60",
                                               "64", "68", "72", "76", "80", "84"}));
    EXPECT_DOUBLE_EQ(counter.currentCurrencyAmount, 84);

    counter.ControllerDestroy();
    SetCoins(5);
    EXPECT_EQ(text.text, "84") << "a released counter does not listen";
}

TEST_F(CurrencyCountersTest, ACountLastsSeventeenWaitsAndANewCountStartsFromTheStoredAmount)
{
    SetCoins(0);
    eng::Text& text = MakeText("Gems");
    auto& field = text.gameObject().AddComponent<CurrencyField>();
    field.currencyText = &text;
    field.currencyType = CurrencyField::CurrencyTypes::CURRENCY_HARD;
    player().AddHardCurrency(10, "test");
    field.ControllerInit();
    EXPECT_EQ(text.text, "10");
    player().AddHardCurrency(32, "test");
    EXPECT_EQ(text.text, "10") << "a field changes only through UpdateCurrency";

    field.UpdateCurrency();
    EXPECT_EQ(text.text, "12") << "the first step shows at once";
    const auto first = Watch(text, 0.4);
    EXPECT_LT(first.size(), 16u);
    // A second count before the first ends starts again from the stored 10.
    player().AddHardCurrency(48, "test");
    field.UpdateCurrency();
    EXPECT_EQ(text.text, "15");
    EXPECT_DOUBLE_EQ(field.fieldCurrencyAmount, 10);
    // Sixteen steps and a last wait of 0.05 s each (a frame more apiece on a
    // 0.01 s clock): not over at 0.8 s, over by 1.05 s.
    auto shown = Watch(text, 0.8);
    EXPECT_DOUBLE_EQ(field.fieldCurrencyAmount, 10);
    const auto rest = Watch(text, 0.25);
    shown.insert(shown.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"15", "20", "25", "30", "35", "40", "45", "50", "55", "60",
                                               "65", "70", "75", "80", "85", "90"}));
    EXPECT_DOUBLE_EQ(field.fieldCurrencyAmount, 90);
}

}  // namespace
