#pragma once

namespace Game::Offers {

// The narrow sides of the records that rewards change, so that applying a
// reward needs no link to the areas that own them. Each is implemented by the
// record named beside it and found through the data module's record of that
// name; while the record is a placeholder, the reward gives nothing and the
// applier says so in the log.

// The ball skins (the BallsData record).
class IBallSkinRewards {
public:
    virtual ~IBallSkinRewards() = default;
    // A uniformly random catalogue ball not opened yet, or -1 when all are.
    virtual int RandomUnopenedBall() const = 0;
    // The ball the game opens next as a reward (0 or less: none).
    virtual int NextOpenByReward() const = 0;
    // Opens the ball, makes it the active one and saves.
    virtual void OpenBall(int ballType) = 0;
};

// The pin skins (the PinsData record).
class IPinSkinRewards {
public:
    virtual ~IPinSkinRewards() = default;
    // A random pin skin not owned yet, or -1 when all are.
    virtual int RandomUnopenedPin() const = 0;
    // Adds the pin to the owned ones, makes it active and saves.
    virtual void UnlockPin(int pinType) = 0;
};

// The timed ball effects (the BallEffectsData record).
class IBallEffectRewards {
public:
    virtual ~IBallEffectRewards() = default;
    // A uniformly random effect id.
    virtual int RandomEffect() const = 0;
    // Adds the minutes to the effect, switches to it and saves.
    virtual void AddEffect(int effectType, int minutes) = 0;
};

// The greenhouse's plants (the PlantsFromGameplayData record).
class IPlantRewards {
public:
    virtual ~IPlantRewards() = default;
    // Creates count plants, each the next plant of the room progression,
    // with the sources "off0", "off1", ...; saves them, places them on the
    // grid when the greenhouse is on screen (else it places them when it
    // next loads), and ends a rewarded bubble plant on offer (also for 0).
    virtual void GiveGameplayPlants(int count) = 0;
    // Creates count booster plants with the id suffixes "boost0", "boost1",
    // ...; saves and places them as above.
    virtual void GiveBoosterPlants(int count) = 0;
};

}  // namespace Game::Offers
