#pragma once

#include "game/economy/RewardData.h"

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {
class CanvasGroup;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Offers {

// The plant that levels hand out next (its type and stage, stage counted
// from 1), for the pictures of plant prizes. Implemented by the
// PlantsFromGameplayData record and found by dynamic_cast of it; a record
// that does not answer shows a plain plant.
class INextPlantPreview {
public:
    virtual ~INextPlantPreview() = default;
    struct Plant {
        int plantType = 0;
        int stage = 1;
    };
    virtual std::optional<Plant> NextUnlockingPlant() const = 0;
};

// The pictures the offers draw for prizes: the game ships no painted icons,
// so a skin or an effect is a swatch of its colour, a plant a green leaf.
struct RewardLook {
    static eng::Color BallColor(int ballType);
    static eng::Color PinColor(int pinType);
    static eng::Color EffectColor(int effectId);
    // Random skins and effects, and plants.
    static const eng::Color kRandom;
    static const eng::Color kPlant;
    static const eng::Color kBooster;
    static const eng::Color kGem;
    // The next plant levels will give, when the plants record tells it.
    static std::optional<INextPlantPreview::Plant> NextPlant();
};

// A small panel that shows a list of prizes as one block per kind: coins
// and gems with their amounts, a ball or pin swatch, the next plant with its
// stage, booster plants with their count, an effect with its minutes. A
// later prize of a kind replaces the earlier one's content. A block missing
// from the panel (null handle) leaves its kind unshown. Main thread only.
class RewardsUiGroup : public eng::Component {
public:
    ENG_COMPONENT(RewardsUiGroup)

    static constexpr int kMaxShown = 3;

    // Builds the panel (a row named `name`) under parent, switched on.
    static RewardsUiGroup& Build(eng::SceneObject& parent, std::string name = "RewardsGroup");

    // Hides all blocks, then shows one per prize in order.
    void SetRewards(std::span<const RewardData> rewards);
    void SetOneReward(const RewardData& reward);
    void DisableAllRewards();
    // After delay seconds of real time: the first three prizes, faded in
    // over 0.5 s with the panel at full size.
    void Show(std::vector<RewardData> rewards, float delay);
    // After delay seconds of real time: the panel shrinks (in-back) over
    // duration / 2, then fades out over duration / 2, then switches off.
    void Hide(float duration, float delay);

    eng::Handle<eng::SceneObject> panel;
    eng::Handle<eng::CanvasGroup> fade;
    eng::Handle<eng::SceneObject> blockSoft;
    eng::Handle<eng::Text> softCount;
    eng::Handle<eng::SceneObject> blockHard;
    eng::Handle<eng::Text> hardCount;
    eng::Handle<eng::SceneObject> blockBall;
    eng::Handle<eng::Image> ballIcon;
    eng::Handle<eng::SceneObject> blockPin;
    eng::Handle<eng::Image> pinIcon;
    eng::Handle<eng::SceneObject> blockPlant;
    eng::Handle<eng::Image> plantIcon;
    eng::Handle<eng::Text> plantText;
    eng::Handle<eng::SceneObject> blockBoosterPlant;
    eng::Handle<eng::Text> boosterPlantText;
    eng::Handle<eng::SceneObject> blockEffect;
    eng::Handle<eng::Image> effectIcon;
    // A localized "time_min" text: its first value is the minutes.
    eng::Handle<eng::Text> effectTimeText;

private:
    void ShowOne(const RewardData& reward);
    void Fade(float to, float seconds);
    std::vector<RewardData> m_pending;
};

}  // namespace Game::Offers
