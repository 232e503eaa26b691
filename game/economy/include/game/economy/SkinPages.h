#pragma once

#include "game/core/DateTime.h"
#include "game/economy/BallsData.h"
#include "game/economy/PinsData.h"

#include "eng/core/Signal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Config {
class LumenoConfig;
}
namespace Game::Data {
class PlayerData;
}

namespace Game::Skins {

class BallEffectsData;
class PinAndBallsShopData;

// What one skin block of the ball or pin page shows: an owned skin (tap to
// make it active) or the offer of the next skin, locked until a level or
// priced in coins.
struct HardShopBallPinBlock {
    int myId = 0;
    bool selected = false;
    bool selectShown = true;
    bool buyShown = false;
    bool lockedShown = false;
    int level = 0;       // the level number shown on a locked offer
    double price = 0.0;  // the coins shown on an open offer

    void Init(int id, bool isSelected, bool newHardShop);
    void Select(bool isSelected, bool newHardShop);
    void SetLevel(int levelNumber, bool newHardShop);
    void SetPrice(double coins, bool newHardShop);
    // The offer's price text (short number form, "10K").
    std::string PriceText() const;
};

// How a press of the offer's buy button ended.
struct SkinPurchase {
    enum class Outcome {
        Bought,          // skin holds the skin now owned and active
        NeedCoins,       // the gems-for-coins exchange is to open for missingCoins
        NotEnoughCoins,  // the not-enough-coins notice is to show
        Unavailable,     // no offer, or locked by level: nothing happened
    };
    Outcome outcome = Outcome::Unavailable;
    int skin = -1;
    double missingCoins = 0.0;
    std::string_view exchangeSource;
};

// The ball page: the owned skins and the offer of one random unowned shop
// skin for coins, once per block of levels. The price is fixed when the
// offer is set up and that price is the one charged. Main thread only.
class HardShopBallPageController {
public:
    HardShopBallPageController(BallsData& balls, PinAndBallsShopData& shop, Data::PlayerData& player,
                               const Config::LumenoConfig& config);

    void Init();
    void SelectBall(int id);
    SkinPurchase BuyRandomBall();
    // A ball won for a rewarded ad (the super ball).
    void UnlockRewardBlock(int ball) { UnlockNewBall(ball, true); }
    void UnlockNewBall(int ball, bool isReward);
    // A random shop ball neither owned nor the next rewarded one; -1 when none.
    int GetRandomBallId() const;

    const std::vector<HardShopBallPinBlock>& Blocks() const { return m_blocks; }
    // The offer block; none while no skin is left to offer.
    const std::optional<HardShopBallPinBlock>& NextBall() const { return m_nextBall; }
    // Raised with the skin when one is unlocked on the page (the new-skin popup).
    eng::Signal<int> OnNewSkin;

    // Balls of the view database kept out of the shop's random offer.
    std::vector<int> notFromShop;

private:
    void SetNextBall();

    BallsData& m_balls;
    PinAndBallsShopData& m_shop;
    Data::PlayerData& m_player;
    const Config::LumenoConfig& m_config;
    std::vector<HardShopBallPinBlock> m_blocks;
    std::optional<HardShopBallPinBlock> m_nextBall;
};

// The pin page: the same for pins; when no pin is left to offer, the offer
// is gone for the rest of the page's life.
class HardShopPinPageController {
public:
    HardShopPinPageController(PinsData& pins, PinAndBallsShopData& shop, Data::PlayerData& player,
                              const Config::LumenoConfig& config);

    void Init();
    void SelectPin(int id);
    SkinPurchase BuyRandomPin();
    // A pin won for a rewarded ad (the super pin): unlocked like a purchase.
    void UnlockRewardBlock(const PinData& pin) { UnlockNewPin(pin); }
    void UnlockNewPin(const PinData& pin);

    const std::vector<HardShopBallPinBlock>& Blocks() const { return m_blocks; }
    const std::optional<HardShopBallPinBlock>& NextPin() const { return m_nextPin; }
    eng::Signal<int> OnNewSkin;

private:
    void SetNextPin();

    PinsData& m_pins;
    PinAndBallsShopData& m_shop;
    Data::PlayerData& m_player;
    const Config::LumenoConfig& m_config;
    std::vector<HardShopBallPinBlock> m_blocks;
    std::optional<HardShopBallPinBlock> m_nextPin;
    bool m_offerDestroyed = false;
};

// The rewarded "super" skin beside each page: nothing left, a timer to the
// next one, or ready to be won for a rewarded ad.
enum class SuperSkinState { ComingSoon, Waiting, Ready };

// The super ball: the next rewarded ball of the ball records, every
// shopSuperBallMinutesInterval minutes after the last one won.
class SuperBallController {
public:
    SuperBallController(BallsData& balls, const Config::LumenoConfig& config);

    static constexpr std::string_view kPlacement = "ad_rewarded_super_ball";

    void SetupItem();
    // Per frame: the timer's text, and ready once the time has come.
    void Update();
    // The rewarded ad ended; a completed view with a ball on offer wins it
    // (OnUnlock, then the notification reschedule) and sets up the next.
    void OnRewardedFinished(bool completed);

    SuperSkinState State() const { return m_state; }
    int NextSuperBall() const { return m_nextSuperBall; }
    const std::string& TimerText() const { return m_timerText; }

    eng::Signal<int> OnUnlock;
    std::function<void()> rescheduleNotifications;

private:
    BallsData& m_balls;
    const Config::LumenoConfig& m_config;
    int m_nextSuperBall = 0;
    Core::DateTime m_openBallTime;
    SuperSkinState m_state = SuperSkinState::ComingSoon;
    std::string m_timerText;
};

// The super pin: one random unowned pin, kept across restarts until won or
// owned another way, every shopSuperPinMinutesInterval minutes.
class SuperPinController {
public:
    SuperPinController(PinsData& pins, PinAndBallsShopData& shop, const Config::LumenoConfig& config);

    static constexpr std::string_view kPlacement = "ad_rewarded_super_pin";

    void SetupItem();
    void Update();
    void OnRewardedFinished(bool completed);

    SuperSkinState State() const { return m_state; }
    const std::optional<PinData>& SuperPin() const { return m_superPin; }
    const std::string& TimerText() const { return m_timerText; }

    eng::Signal<const PinData&> OnUnlock;
    std::function<void()> rescheduleNotifications;

private:
    PinsData& m_pins;
    PinAndBallsShopData& m_shop;
    const Config::LumenoConfig& m_config;
    std::optional<PinData> m_superPin;
    Core::DateTime m_openPinTime;
    SuperSkinState m_state = SuperSkinState::ComingSoon;
    std::string m_timerText;
};

// One effect block of the effects page.
struct HardShopEffectBlock {
    int id = 0;
    bool activateShown = false;
    bool pauseShown = false;
    bool timerShown = false;
    bool lockedShown = true;
    bool selectedShown = false;
    bool isDisabled = true;
    std::string timerText;
    float tickTimer = 0.0f;

    void UpdateState(BallEffectsData& effects);
    // Per frame: the timer text changes once a second while the effect runs.
    void Tick(BallEffectsData& effects, float deltaTime);
};

// The effects page: every effect with its time left; a tap switches to it,
// pauses or resumes it.
class HardShopEffectPageController {
public:
    explicit HardShopEffectPageController(BallEffectsData& effects);

    void Init();
    void SelectEffect(int id);
    void UpdateView();
    void Tick(float deltaTime);

    const std::vector<HardShopEffectBlock>& Blocks() const { return m_blocks; }

private:
    BallEffectsData& m_effects;
    std::vector<HardShopEffectBlock> m_blocks;
};

}  // namespace Game::Skins
