#pragma once

#include "eng/core/Object.h"
#include "eng/core/Random.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>

#include <functional>
#include <vector>

namespace eng {
class Image;
class RectTransform;
class World;
}  // namespace eng

namespace Game::Merge {

class CurrencyCanvas;
class CurrencyField;
class SoftCurrencyCounterUI;

// Flies copies of interface pictures between elements of the screen (bought
// gems and coins into their counters). One per scene: the first becomes
// Instance, a second logs an error and stays aside. Copies are taken from a
// pool under the manager and go back to it, hidden, once they have faded,
// so repeated flights create nothing new. Main thread only.
class FlyingObjectsManager : public eng::Component {
public:
    ENG_COMPONENT(FlyingObjectsManager)
    static constexpr float kGapSeconds = 0.2f;     // between copies, real time
    static constexpr float kFlightSeconds = 1.3f;  // one copy's flight
    static constexpr float kGrowInSeconds = 0.3f;  // a hidden picture's copy grows in

    static FlyingObjectsManager* Instance();
    // The scene's manager, made when there is none: on its own screen canvas
    // drawn over every menu (sorting order kSortingOrder).
    static FlyingObjectsManager& Ensure(eng::World& world);
    // Takes the counters' icons as the coin and gem targets.
    void AimAt(const CurrencyCanvas& counters);
    static constexpr int kSortingOrder = 40;
    static eng::Image* TargetSoftCurrency();
    static eng::Image* TargetHardCurrency();

    // count copies of `from` fly to `to`, one every kGapSeconds of real time;
    // only the last carries done, which runs kFlightSeconds after that copy
    // leaves. A count of 0 or less does nothing and never calls done.
    void FlyFromUiElementMultiple(int count, eng::Image* from, eng::Image* to, std::function<void()> done);
    // One copy: it moves to `to` with an in-out ease while it grows to 1.5
    // times the larger scale of the two and shrinks to the target's scale and
    // size, then fades out and returns to the pool. done runs when the
    // flight time is over.
    void FlyFromUiElement(eng::Image* from, eng::Image* to, std::function<void()> done);

    // Copies flying now, and copies waiting in the pool.
    int FlyingCount() const;
    int PooledCount() const;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<eng::Image> targetSoftCurrency;
    eng::Handle<eng::Image> targetHardCurrency;

private:
    eng::Image& TakeCopy(const eng::Image& from);
    void Return(const eng::Handle<eng::Image>& copy);

    std::vector<eng::Handle<eng::Image>> m_copies;
};

// The coin burst into a coin counter: coins spring out of a point, scatter,
// then fly together into the counter's icon; the first to land starts the
// counter's count-up (a CurrencyField or a SoftCurrencyCounterUI on the
// same object), every landing pulses the icon. The coins are kept under the
// container and reused by the next burst. Main thread only.
class CurrencyFlyAnimator : public eng::Component {
public:
    ENG_COMPONENT(CurrencyFlyAnimator)
    static constexpr float kSpreadRange = 400.0f;
    static constexpr float kDriftSeconds = 20.0f;

    // Starts the burst of coinsCount coins from the world point
    // initialPosition and returns spreadDuration + flyDuration +
    // delayBetweenCoinsFlight x coinsCount, how long callers wait before
    // going on. Every coin scatters over spreadDuration, waits
    // delayBetweenCoinsFlight (the same for all) and flies over flyDuration.
    float AnimateCurrencyFly(glm::vec2 initialPosition, int coinsCount, float spreadDuration,
                             float flyDuration, float delayBetweenCoinsFlight);
    // A coin has landed.
    void UpdateCurrencyField();

    // Coins of the bursts now flying.
    int FlyingCount() const;
    bool playFieldAnimation() const { return m_playFieldAnimation; }
    int coinsCount() const { return m_coinsCount; }

    void RemapReferences(const eng::ReferenceMap& map) override;

    // The counter's icon (where coins land), its text, the coin picture and
    // the parent of the flying coins.
    eng::Handle<eng::RectTransform> currencySymbol;
    eng::Handle<eng::Image> coinTemplate;
    eng::Handle<eng::RectTransform> currencyContainer;

private:
    eng::Image& TakeCoin();

    std::vector<eng::Handle<eng::Image>> m_coins;
    // Its own stream: a burst during a level leaves the level's random
    // stream alone.
    eng::RandomGenerator m_random{20};
    bool m_playFieldAnimation = false;
    int m_coinsCount = 0;
    unsigned m_burst = 0;
};

// The persistent canvas of the coin counter: one per scene, Instance while
// it lives; a second destroys its own object at once.
class CurrencyCanvas : public eng::Component {
public:
    ENG_COMPONENT(CurrencyCanvas)
    // Drawn under the menus' popups (which carry their own counters).
    static constexpr int kSortingOrder = 5;
    static CurrencyCanvas* Instance();
    // Coin and gem counters at the top right, below the top bar; coin bursts
    // fly in burstParent (over the menus). The scene's flying-objects
    // manager takes them as its targets.
    static CurrencyCanvas& Build(eng::World& world, eng::SceneObject& burstParent);
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    eng::Handle<CurrencyFlyAnimator> SoftFlyAnimator;
};

}  // namespace Game::Merge
