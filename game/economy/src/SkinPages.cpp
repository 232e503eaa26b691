/*
 * Keeps the state of the shop pages for balls, pins, timed super skins and ball effects as blocks
 * of flags, prices and timer texts. The ball and pin pages hold one block per opened skin plus a
 * single offer with no fixed skin: the random pick is made only when the offer is bought. Buying
 * charges the player, records the level in the shared shop data, unlocks and selects the skin,
 * then builds the next offer from that updated data. The super skin controllers wait for a stored
 * time plus a configured interval, and announce the unlock through OnUnlock once a rewarded ad
 * completes. Init or SetupItem has to run before the other calls, since it fills the state they
 * read.
 */
#include "game/economy/SkinPages.h"

#include "game/core/LumenoConfig.h"
#include "game/core/NumberParsing.h"
#include "game/core/PlayerData.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/BallEffectsData.h"
#include "game/economy/PinAndBallsShopData.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"

#include <algorithm>
#include <cmath>

namespace Game::Skins {

namespace {

constexpr std::string_view kChannel = "Skins";

Core::DateTime PlusMinutes(const Core::DateTime& date, int minutes)
{
    // The cast widens to 64 bits before multiplying, so a long interval cannot overflow int. The
    // result is stamped Utc whatever the kind of the input, to match the UtcNow comparisons below.
    return Core::DateTime(
        date.Ticks() + static_cast<std::int64_t>(minutes) * 60 * Core::DateTime::kTicksPerSecond,
        Core::DateTimeKind::Utc);
}

// Whole seconds from now to the date (negative once it has passed).
std::int64_t SecondsUntil(const Core::DateTime& date)
{
    const std::int64_t ticks = date.Ticks() - Core::DateTime::UtcNow().Ticks();
    // Rounds down on both sides of zero. Plain integer division would turn half a second past the
    // date into 0, but here it gives -1, so a test for a negative result succeeds as soon as the
    // date has passed. Half a second before the date gives 0.
    return ticks >= 0 ? ticks / Core::DateTime::kTicksPerSecond
                      : -((-ticks + Core::DateTime::kTicksPerSecond - 1) / Core::DateTime::kTicksPerSecond);
}

std::string WeeksText(std::int64_t seconds)
{
    // Clamped because SecondsUntil goes negative after the date; an overdue timer reads as zero.
    return Core::TimeFormatUtils::FormatTwoNumbersWeeks(
        Core::TimeFormatUtils::Span(std::chrono::seconds(std::max<std::int64_t>(seconds, 0))));
}

}  // namespace

// ------------------------------------------------------------------ blocks

void HardShopBallPinBlock::Init(int id, bool isSelected, bool newHardShop)
{
    myId = id;
    Select(isSelected, newHardShop);
}

void HardShopBallPinBlock::Select(bool isSelected, bool newHardShop)
{
    selected = isSelected;
    // With the new shop, the select button is the inverse of the selection. Otherwise selectShown
    // keeps its previous value.
    if (newHardShop) {
        selectShown = !isSelected;
    }
}

// Turns the block into a locked offer that names the level needed. It undoes what SetPrice shows,
// so whichever of the two is called last decides whether the block is locked or buyable.
void HardShopBallPinBlock::SetLevel(int levelNumber, bool newHardShop)
{
    level = levelNumber;
    lockedShown = true;
    buyShown = false;
    if (newHardShop) {
        selectShown = false;
        selected = false;
    }
}

void HardShopBallPinBlock::SetPrice(double coins, bool newHardShop)
{
    price = coins;
    lockedShown = false;
    buyShown = true;
    if (newHardShop) {
        selectShown = false;
        selected = false;
    }
}

std::string HardShopBallPinBlock::PriceText() const
{
    return Core::NumberParsing::GetNumberWithSuffix(price, 1, false, -1.0f,
                                                    Core::NumberParsing::RoundingType::Default);
}

// -------------------------------------------------------------- ball page

HardShopBallPageController::HardShopBallPageController(BallsData& balls, PinAndBallsShopData& shop,
                                                       Data::PlayerData& player,
                                                       const Config::LumenoConfig& config)
    : m_balls(balls), m_shop(shop), m_player(player), m_config(config)
{
}

void HardShopBallPageController::Init()
{
    // Cleared first, so a repeated Init rebuilds the list instead of doubling it.
    m_blocks.clear();
    for (BallTypes ball : m_balls.GetOpenedBalls()) {
        HardShopBallPinBlock block;
        block.Init(static_cast<int>(ball), static_cast<int>(ball) == m_balls.ActiveBall(),
                   m_config.newHardShopEnabled);
        m_blocks.push_back(block);
    }
    SetNextBall();
}

// Collects the catalogue balls that the shop may sell, then draws one. Opened balls, the ball next
// in line as a reward and the ids in notFromShop are left out, so a purchase cannot use up the
// super ball's reward. Returns -1 if nothing remains.
int HardShopBallPageController::GetRandomBallId() const
{
    const int nextReward = m_balls.NextOpenByReward();
    std::vector<int> candidates;
    for (const BallData& ball : m_balls.GetBallsList()) {
        const int type = static_cast<int>(ball.ballType);
        if (m_balls.IsBallOpened(ball.ballType) || type == nextReward ||
            std::find(notFromShop.begin(), notFromShop.end(), type) != notFromShop.end()) {
            continue;
        }
        candidates.push_back(type);
    }
    if (candidates.empty()) {
        return -1;
    }
    return candidates[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

void HardShopBallPageController::SetNextBall()
{
    // The draw serves only as a test that something is left to sell, and its id is dropped.
    // BuyRandomBall draws again, so the offer can't tell which ball will come.
    if (GetRandomBallId() <= 0) {
        m_nextBall.reset();
        return;
    }
    HardShopBallPinBlock offer;
    offer.myId = -1;
    const int level = PinsAndBallsBuyController::GetNextValidForBuyLevelBall(m_shop, m_config);
    // The offer opens one level early: for a required level of 10, a player at level 8 sees it
    // locked (9 < 10), while one at level 9 already gets a price.
    if (m_player.UserLevel() + 1 < level) {
        offer.SetLevel(level, m_config.newHardShopEnabled);
    } else {
        // The price is worked out from the coins held now and stays frozen in the offer until
        // SetNextBall runs again.
        offer.SetPrice(PinsAndBallsBuyController::GetPriceBalls(m_player.SoftCurrency(), m_config),
                       m_config.newHardShopEnabled);
    }
    m_nextBall = offer;
}

SkinPurchase HardShopBallPageController::BuyRandomBall()
{
    SkinPurchase result;
    // With no offer, or a locked one, the result goes back in its default state and nothing is
    // charged.
    if (!m_nextBall || !m_nextBall->buyShown) {
        return result;
    }
    // The price charged is the one the offer shows.
    const double price = m_nextBall->price;
    if (price <= m_player.SoftCurrency()) {
        // Drawn before any coins are taken, so an empty pool ends the purchase without a charge.
        const int ball = GetRandomBallId();
        if (ball <= 0) {
            return result;
        }
        m_player.RemoveSoftCurrency(price, Analytics::SoftPurchaseType::BALL);
        // The payment and the level must be recorded before UnlockNewBall, because it calls
        // SetNextBall, which reads both to build the next offer.
        m_shop.SetBallBoughtOnLevel(m_player.UserLevel());
        UnlockNewBall(ball, false);
        result.outcome = SkinPurchase::Outcome::Bought;
        result.skin = ball;
        return result;
    }
    if (m_config.coinsForGemExchangeEnabled) {
        result.outcome = SkinPurchase::Outcome::NeedCoins;
        // The shortfall only, not the full price: a price of 500 with 320 coins held gives 180.
        result.missingCoins = price - m_player.SoftCurrency();
        result.exchangeSource = "BallsShop";
    } else {
        result.outcome = SkinPurchase::Outcome::NotEnoughCoins;
    }
    return result;
}

void HardShopBallPageController::UnlockNewBall(int ball, bool isReward)
{
    // An id outside the catalogue is logged and dropped before any state changes.
    if (m_balls.TryFindBall(ball) == nullptr) {
        eng::LogError(kChannel, eng::Str("Ball ", ball, " is no catalogue skin; nothing was unlocked"));
        return;
    }
    if (isReward) {
        m_balls.OpenBallByReward(static_cast<BallTypes>(ball));
    } else {
        m_balls.OpenBall(static_cast<BallTypes>(ball));
    }
    // Deselects the old block first; if the ball has no block yet, the new one is appended already
    // selected and the loop further down is skipped.
    for (HardShopBallPinBlock& block : m_blocks) {
        block.Select(false, m_config.newHardShopEnabled);
    }
    m_balls.SelectBall(ball);
    if (std::none_of(m_blocks.begin(), m_blocks.end(), [ball](const auto& b) { return b.myId == ball; })) {
        HardShopBallPinBlock block;
        block.Init(ball, true, m_config.newHardShopEnabled);
        m_blocks.push_back(block);
    } else {
        for (HardShopBallPinBlock& block : m_blocks) {
            block.Select(block.myId == ball, m_config.newHardShopEnabled);
        }
    }
    // Runs after the ball is opened, so the pool for the next offer no longer contains it.
    SetNextBall();
    OnNewSkin.Send(ball);
}

void HardShopBallPageController::SelectBall(int id)
{
    // Choosing the active ball again is a no-op, so the blocks are not touched.
    if (id == m_balls.ActiveBall()) {
        return;
    }
    m_balls.SelectBall(id);
    for (HardShopBallPinBlock& block : m_blocks) {
        block.Select(block.myId == id, m_config.newHardShopEnabled);
    }
}

// --------------------------------------------------------------- pin page

HardShopPinPageController::HardShopPinPageController(PinsData& pins, PinAndBallsShopData& shop,
                                                     Data::PlayerData& player,
                                                     const Config::LumenoConfig& config)
    : m_pins(pins), m_shop(shop), m_player(player), m_config(config)
{
}

void HardShopPinPageController::Init()
{
    m_blocks.clear();
    const int active = static_cast<int>(m_pins.GetActivePin().pinType);
    for (const PinData& pin : m_pins.GetOpenedPins()) {
        const int type = static_cast<int>(pin.pinType);
        // Opened pins whose type is not a defined one get no block.
        if (!IsDefinedPinType(type)) {
            continue;
        }
        HardShopBallPinBlock block;
        block.Init(type, type == active, m_config.newHardShopEnabled);
        m_blocks.push_back(block);
    }
    SetNextPin();
}

void HardShopPinPageController::SetNextPin()
{
    // Once no unopened pin is left, this flag stops later calls from building an offer, including
    // one made through a repeated Init.
    if (m_offerDestroyed) {
        return;
    }
    // Only tests that a pin is left; the one actually sold is drawn in BuyRandomPin.
    if (!m_pins.GetRandomUnopenedPin()) {
        m_nextPin.reset();
        m_offerDestroyed = true;
        return;
    }
    HardShopBallPinBlock offer;
    offer.myId = -1;
    const int level = PinsAndBallsBuyController::GetNextValidForBuyLevel(m_shop, m_config);
    if (m_player.UserLevel() + 1 < level) {
        offer.SetLevel(level, m_config.newHardShopEnabled);
    } else {
        offer.SetPrice(PinsAndBallsBuyController::GetPrice(m_player.SoftCurrency(), m_config),
                       m_config.newHardShopEnabled);
    }
    m_nextPin = offer;
}

SkinPurchase HardShopPinPageController::BuyRandomPin()
{
    SkinPurchase result;
    if (!m_nextPin || !m_nextPin->buyShown) {
        return result;
    }
    const double price = m_nextPin->price;
    if (price <= m_player.SoftCurrency()) {
        // Drawn before charging, as for balls: no pin, no payment.
        const auto pin = m_pins.GetRandomUnopenedPin();
        if (!pin) {
            return result;
        }
        m_player.RemoveSoftCurrency(price, Analytics::SoftPurchaseType::PIN);
        // Has to precede UnlockNewPin, whose SetNextPin call takes the next required level from
        // m_shop.
        m_shop.SetPinBoughtOnLevel(m_player.UserLevel());
        UnlockNewPin(*pin);
        result.outcome = SkinPurchase::Outcome::Bought;
        result.skin = static_cast<int>(pin->pinType);
        return result;
    }
    if (m_config.coinsForGemExchangeEnabled) {
        result.outcome = SkinPurchase::Outcome::NeedCoins;
        result.missingCoins = price - m_player.SoftCurrency();
        result.exchangeSource = "PinsShop";
    } else {
        result.outcome = SkinPurchase::Outcome::NotEnoughCoins;
    }
    return result;
}

void HardShopPinPageController::UnlockNewPin(const PinData& pin)
{
    m_pins.UnlockPin(pin);
    m_pins.ActivatePin(pin);
    const int type = static_cast<int>(pin.pinType);
    // Clears the old selection even when the new pin has no block yet; that block is then added
    // below, already selected.
    for (HardShopBallPinBlock& block : m_blocks) {
        block.Select(block.myId == type, m_config.newHardShopEnabled);
    }
    if (std::none_of(m_blocks.begin(), m_blocks.end(), [type](const auto& b) { return b.myId == type; })) {
        HardShopBallPinBlock block;
        block.Init(type, true, m_config.newHardShopEnabled);
        m_blocks.push_back(block);
    }
    OnNewSkin.Send(type);
    SetNextPin();
}

void HardShopPinPageController::SelectPin(int id)
{
    // The id is checked before the cast to PinTypes, so an undefined value never reaches
    // ActivatePin.
    if (id == static_cast<int>(m_pins.GetActivePin().pinType) || !IsDefinedPinType(id)) {
        return;
    }
    m_pins.ActivatePin(PinData{static_cast<PinTypes>(id)});
    for (HardShopBallPinBlock& block : m_blocks) {
        block.Select(block.myId == id, m_config.newHardShopEnabled);
    }
}

// ------------------------------------------------------------ super skins

SuperBallController::SuperBallController(BallsData& balls, const Config::LumenoConfig& config)
    : m_balls(balls), m_config(config)
{
}

// Reads the next reward ball and works out when it opens: last opened at 10:00 with an interval of
// 90 minutes gives 11:30. An id of 0 means no ball is left to give, which shows as ComingSoon with
// no timer.
void SuperBallController::SetupItem()
{
    m_nextSuperBall = m_balls.GetNextOpenByReward();
    m_openBallTime = PlusMinutes(m_balls.LastOpenedBallTime(), m_config.shopSuperBallMinutesInterval);
    if (m_nextSuperBall == 0) {
        m_state = SuperSkinState::ComingSoon;
        m_timerText.clear();
        return;
    }
    m_state = m_openBallTime > Core::DateTime::UtcNow() ? SuperSkinState::Waiting : SuperSkinState::Ready;
    Update();
}

// Refreshes the countdown and can only move the state forward to Ready. Going back to Waiting
// takes a new SetupItem.
void SuperBallController::Update()
{
    if (m_nextSuperBall == 0) {
        return;
    }
    const std::int64_t left = SecondsUntil(m_openBallTime);
    m_timerText = WeeksText(left);
    if (left < 0) {
        m_state = SuperSkinState::Ready;
    }
}

void SuperBallController::OnRewardedFinished(bool completed)
{
    // A skipped or failed ad, a press before the time or with nothing on offer: nothing.
    if (!completed || m_nextSuperBall == 0 || m_state != SuperSkinState::Ready) {
        return;
    }
    // The ball is not opened here; that is left to the receivers of OnUnlock. SetupItem below
    // rereads the next reward and the last opened time, so it moves on only if they have been
    // updated by then.
    OnUnlock.Send(m_nextSuperBall);
    if (rescheduleNotifications) {
        rescheduleNotifications();
    }
    SetupItem();
}

SuperPinController::SuperPinController(PinsData& pins, PinAndBallsShopData& shop,
                                       const Config::LumenoConfig& config)
    : m_pins(pins), m_shop(shop), m_config(config)
{
}

void SuperPinController::SetupItem()
{
    const int last = m_shop.LastSuperPin();
    // The chosen pin is kept in m_shop, so repeated setups offer the same one. A new draw happens
    // only if none is stored (-1), the stored type is undefined, or that pin has been opened
    // meanwhile, for example bought on the pin page.
    if (last == -1 || !IsDefinedPinType(last) || m_pins.IsPinOpened(static_cast<PinTypes>(last))) {
        const auto pick = m_pins.GetRandomUnopenedPin();
        // Stores -1 when no unopened pin is left, which makes the next setup draw again.
        m_shop.SetLastSuperPin(pick ? static_cast<int>(pick->pinType) : -1);
        m_superPin = pick;
    } else {
        m_superPin = PinData{static_cast<PinTypes>(last)};
    }
    m_openPinTime = PlusMinutes(m_shop.SuperPinTime(), m_config.shopSuperPinMinutesInterval);
    if (!m_superPin) {
        m_state = SuperSkinState::ComingSoon;
        m_timerText.clear();
        return;
    }
    m_state = m_openPinTime > Core::DateTime::UtcNow() ? SuperSkinState::Waiting : SuperSkinState::Ready;
    Update();
}

void SuperPinController::Update()
{
    if (!m_superPin) {
        return;
    }
    const std::int64_t left = SecondsUntil(m_openPinTime);
    m_timerText = WeeksText(left);
    if (left < 0) {
        m_state = SuperSkinState::Ready;
    }
}

void SuperPinController::OnRewardedFinished(bool completed)
{
    if (!completed || !m_superPin || m_state != SuperSkinState::Ready) {
        return;
    }
    // Copied because SetupItem may replace m_superPin.
    const PinData won = *m_superPin;
    // Restarts the wait from now. It must come before SetupItem, which adds the interval to this
    // time.
    m_shop.SetSuperPinTime(Core::DateTime::UtcNow());
    OnUnlock.Send(won);
    if (rescheduleNotifications) {
        rescheduleNotifications();
    }
    SetupItem();
}

// ------------------------------------------------------------ effects page

void HardShopEffectBlock::UpdateState(BallEffectsData& effects)
{
    // An id without saved data leaves the block as it was.
    const BallEffectSaveData* data = effects.GetEffect(id);
    if (data == nullptr) {
        return;
    }
    const BallEffectSaveData* active = effects.GetActiveEffect();
    const bool isActive = active != nullptr && active->Id() == id;
    const std::int64_t remaining = SecondsUntil(data->ExpirationTime());
    timerText =
        Core::TimeFormatUtils::FormatTwoNumbersHours(static_cast<int>(std::max<std::int64_t>(remaining, 0)));
    // While time is left, exactly one of activate and pause is shown. An active, running effect
    // with 90 seconds left shows pause; paused or inactive, it shows activate. At zero both are
    // hidden and the lock appears.
    activateShown = remaining > 0 && (data->IsPaused() || !isActive);
    pauseShown = isActive && remaining > 0 && !data->IsPaused();
    timerShown = remaining > 0;
    lockedShown = remaining <= 0;
    selectedShown = isActive;
    isDisabled = remaining <= 0;
}

// Refreshes the text about once a second instead of on each call. Disabled or paused blocks are
// skipped, so their text stands still until UpdateState runs.
void HardShopEffectBlock::Tick(BallEffectsData& effects, float deltaTime)
{
    const BallEffectSaveData* data = effects.GetEffect(id);
    if (isDisabled || data == nullptr || data->IsPaused()) {
        return;
    }
    tickTimer -= deltaTime;
    if (tickTimer > 0.0f) {
        return;
    }
    // Restarting at a full second, without carrying over the excess, adds no drift, since the
    // remaining time is read from the clock.
    tickTimer = 1.0f;
    const std::int64_t remaining = SecondsUntil(data->ExpirationTime());
    if (remaining <= 0) {
        // On expiry the full update sets isDisabled, so later ticks return early.
        UpdateState(effects);
        return;
    }
    timerText = Core::TimeFormatUtils::FormatTwoNumbersHours(static_cast<int>(remaining));
}

HardShopEffectPageController::HardShopEffectPageController(BallEffectsData& effects) : m_effects(effects) {}

void HardShopEffectPageController::Init()
{
    m_blocks.clear();
    for (const auto& effect : m_effects.Effects()) {
        HardShopEffectBlock block;
        // The id must be set first, as UpdateState looks the effect up by it.
        block.id = effect->Id();
        block.UpdateState(m_effects);
        m_blocks.push_back(block);
    }
}

void HardShopEffectPageController::SelectEffect(int id)
{
    m_effects.SwitchEffect(id);
    // Updates the whole page, because a switch can change the flags of the previously active
    // effect as well as the chosen one.
    UpdateView();
}

void HardShopEffectPageController::UpdateView()
{
    for (HardShopEffectBlock& block : m_blocks) {
        block.UpdateState(m_effects);
    }
}

void HardShopEffectPageController::Tick(float deltaTime)
{
    for (HardShopEffectBlock& block : m_blocks) {
        block.Tick(m_effects, deltaTime);
    }
}

}  // namespace Game::Skins
