// Pictures flown into the counters and the coin burst: when copies leave and
// land, when the callers hear of it, and that no copy is left behind.
#include "EconomyTestRig.h"

#include "game/economy/CurrencyCounters.h"
#include "game/economy/CurrencyFly.h"

#include "eng/app/Engine.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

namespace {

using Game::Merge::CurrencyFlyAnimator;
using Game::Merge::FlyingObjectsManager;

// The manager's flights and the coin burst are watched in frames of 0.01 s. Run rounds to the
// nearest whole frame, since a quotient like 1.22 / 0.01 may land just under 122 and lose a frame
// when cut.
class CurrencyFlyTest : public pbtest::EconomyTestRig {
protected:
    CurrencyFlyTest() { eng::Time::Reset(); }
    ~CurrencyFlyTest() override
    {
        eng::World::Main().Clear();
        // Tweens and the time scale are global and would outlive the fixture. One test sets the
        // scale to 0, which would freeze the tests after it.
        eng::TweenManager::Main().KillAll();
        eng::Time::timeScale = 1.0f;
    }

    eng::Image& MakeImage(const char* name, glm::vec3 at, eng::Transform* parent = nullptr)
    {
        eng::SceneObject& object = eng::CreateUiObject(eng::World::Main(), name, parent);
        object.transform().SetPosition(at);
        return object.AddComponent<eng::Image>();
    }
    FlyingObjectsManager& MakeManager()
    {
        eng::SceneObject& object = eng::CreateUiObject(eng::World::Main(), "FlyingObjects");
        return object.AddComponent<FlyingObjectsManager>();
    }
    // Runs frames of 0.01 s for `seconds`.
    void Run(double seconds) { engine.RunFrames(static_cast<int>(seconds / 0.01 + 0.5), 0.01); }

    eng::Engine engine;
};

TEST_F(CurrencyFlyTest, CopiesLeaveAFifthOfASecondApartInRealTimeAndTheLastOneCallsBack)
{
    FlyingObjectsManager& manager = MakeManager();
    EXPECT_EQ(FlyingObjectsManager::Instance(), &manager);
    eng::Image& from = MakeImage("Pack", {0, 0, 0});
    eng::Image& to = MakeImage("Counter", {300, 800, 0});
    int called = 0;
    manager.FlyFromUiElementMultiple(3, &from, &to, [&called] { ++called; });
    // The first copy leaves within the call itself; the others follow at 0.2 s and 0.4 s, and each
    // check comes one frame late to be past the mark.
    EXPECT_EQ(manager.FlyingCount(), 1);
    Run(0.21);
    EXPECT_EQ(manager.FlyingCount(), 2);
    Run(0.2);
    EXPECT_EQ(manager.FlyingCount(), 3);
    // The third copy left at 0.4 s: the callback comes 1.3 s later, once.
    Run(1.25);
    // 1.66 s have passed here and the callback is due at 0.4 + 1.3 = 1.7 s; the next run ends at
    // 1.76 s.
    EXPECT_EQ(called, 0);
    Run(0.1);
    EXPECT_EQ(called, 1);
    // Every copy fades and goes back to the pool; a second flight reuses them.
    Run(1.0);
    EXPECT_EQ(manager.FlyingCount(), 0);
    EXPECT_EQ(manager.PooledCount(), 3);
    manager.FlyFromUiElementMultiple(2, &from, &to, nullptr);
    Run(0.3);
    EXPECT_EQ(manager.FlyingCount(), 2);
    // Two of the three pooled copies are in the air again, so one is left. The null callback is
    // allowed, and the earlier one is not called a second time.
    EXPECT_EQ(manager.PooledCount(), 1);
    EXPECT_EQ(called, 1);

    // With the game paused the copies still leave on time.
    eng::Time::timeScale = 0.0f;
    Run(3.0);
    manager.FlyFromUiElementMultiple(2, &from, &to, nullptr);
    Run(0.25);
    // The two copies from before the pause are still in the air after 3 s, since a flight stands
    // still with the game time. Only the departures go by real time, which adds two more.
    EXPECT_EQ(manager.FlyingCount(), 4);
}

TEST_F(CurrencyFlyTest, NoCopiesAndNoCallbackForNothingToFlyAndASecondManagerStaysAside)
{
    FlyingObjectsManager& manager = MakeManager();
    eng::Image& from = MakeImage("Pack", {0, 0, 0});
    eng::Image& to = MakeImage("Counter", {300, 800, 0});
    int called = 0;
    for (int count : {0, -2}) {
        manager.FlyFromUiElementMultiple(count, &from, &to, [&called] { ++called; });
    }
    // Longer than the 1.3 s a flight needs, so a callback sent by mistake would show up.
    Run(2.0);
    EXPECT_EQ(called, 0);
    // Pooled copies are counted too, to show that none was even created.
    EXPECT_EQ(manager.FlyingCount() + manager.PooledCount(), 0);

    FlyingObjectsManager& second = MakeManager();
    // The manager that came first stays the instance and the second is reported as an error. When
    // the first is destroyed the second does not move up: Instance is null.
    EXPECT_EQ(FlyingObjectsManager::Instance(), &manager);
    EXPECT_FALSE(errors.empty());
    eng::World::Main().DestroyImmediate(&manager.gameObject());
    EXPECT_EQ(FlyingObjectsManager::Instance(), nullptr);
    eng::World::Main().DestroyImmediate(&second.gameObject());
}

TEST_F(CurrencyFlyTest, ACopyLandsOnItsTargetAtTheTargetsSize)
{
    FlyingObjectsManager& manager = MakeManager();
    eng::Image& from = MakeImage("Pack", {-200, -100, 0});
    eng::RectTransform::Ensure(from.gameObject()).sizeDelta = {200, 200};
    eng::Image& to = MakeImage("Counter", {300, 800, 0});
    eng::RectTransform::Ensure(to.gameObject()).sizeDelta = {80, 60};
    manager.FlyFromUiElement(&from, &to, nullptr);
    // One frame past the 1.3 s flight. Start and target differ in place, width and height, so a
    // value that was never animated would fail.
    Run(1.31);
    eng::Transform* copy = manager.transform().Find("FlyingCopy0");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->position().x, 300.0f, 0.5f);
    EXPECT_NEAR(copy->position().y, 800.0f, 0.5f);
    const glm::vec2 size = eng::RectTransform::Ensure(copy->gameObject()).sizeDelta;
    EXPECT_NEAR(size.x, 80.0f, 0.5f);
    EXPECT_NEAR(size.y, 60.0f, 0.5f);
}

TEST_F(CurrencyFlyTest, ACoinBurstWaitsForTheSpreadAndTheDelayAndTheFirstCoinStartsTheCount)
{
    player().AddSoftCurrency(5000, Game::Analytics::SoftIncomeType::INCOME_DEBUG);
    eng::SceneObject& counterObject = eng::CreateUiObject(eng::World::Main(), "CoinCounter");
    counterObject.transform().SetPosition({400, 900, 0});
    auto& text = counterObject.AddComponent<eng::Text>();
    auto& counter = counterObject.AddComponent<Game::Merge::SoftCurrencyCounterUI>();
    counter.softCurrencyText = &text;
    counter.ControllerInit();
    // Puts the counter back to 1000 while the profile already holds 6000, so that there is
    // something to count up.
    counter.currentCurrencyAmount = 1000;
    auto& animator = counterObject.AddComponent<CurrencyFlyAnimator>();
    eng::Image& symbol = MakeImage("Symbol", {400, 900, 0}, &counterObject.transform());
    animator.currencySymbol = &eng::RectTransform::Ensure(symbol.gameObject());
    eng::SceneObject& container =
        eng::CreateUiObject(eng::World::Main(), "Coins", &counterObject.transform());
    animator.currencyContainer = &eng::RectTransform::Ensure(container);

    // The returned wait is the spread, the flight and one delay for each coin: 0.5 + 0.7 + 10 *
    // 0.05 = 1.7 s.
    EXPECT_FLOAT_EQ(animator.AnimateCurrencyFly({0, 0}, 10, 0.5f, 0.7f, 0.05f), 1.7f);
    EXPECT_EQ(animator.FlyingCount(), 10);
    // Before 0.5 + 0.05 + 0.7 s nothing has landed; just after, the count runs.
    Run(1.22);
    // The first landing is due at 1.25 s; the two checks sit at 1.22 s and 1.28 s, on either side
    // of it.
    EXPECT_FALSE(animator.playFieldAnimation());
    Run(0.06);
    EXPECT_TRUE(animator.playFieldAnimation());
    Run(1.0);
    EXPECT_EQ(animator.FlyingCount(), 0) << "landed coins are hidden";
    EXPECT_DOUBLE_EQ(counter.currentCurrencyAmount, 6000.0) << "the counter counted up to the balance";
    // The next burst reuses the coins.
    animator.AnimateCurrencyFly({0, 0}, 4, 0.1f, 0.1f, 0.0f);
    // A burst of four leaves the container at ten children, so no new coin was made.
    EXPECT_EQ(container.transform().children().size(), 10u);
    // Without a container nothing flies, but the wait is still given.
    animator.currencyContainer = {};
    // The same sum as above with two coins: 1.0 + 1.0 + 2 * 0.5 = 3.0 s.
    EXPECT_FLOAT_EQ(animator.AnimateCurrencyFly({0, 0}, 2, 1.0f, 1.0f, 0.5f), 3.0f);
}

}  // namespace
