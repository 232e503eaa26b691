#pragma once

#include "game/events/EventsConfig.h"
#include "game/events/RewardApplier.h"

#include "game/core/BaseLayout.h"
#include "game/core/DateTime.h"
#include "game/core/PlayerPrefsDatetimeValue.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class BoxCollider3D;
class Button;
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Merge {
class MergeBoard;
}

namespace Game::Data {

// When a gift box may come and which prize it holds.
struct GiftBoxRules {
    // Whole days from the stored spawn date to now, both taken as UTC dates;
    // negative while the stored date lies ahead.
    static std::int64_t UtcDaysSince(const Core::DateTime& stored, const Core::DateTime& now);
    // A box comes at greenhouse start when the displayed level (userLevel + 1)
    // has reached `minLevel`, the grid has two free cells or more, no box
    // waits (`waitingCell` < 0) and a whole UTC day has passed since the last.
    static bool MaySpawn(int userLevel, int minLevel, int freeCells, int waitingCell, std::int64_t daysSince);
    // The prize for `r` in [0, total weight]: the first entry whose running
    // sum of weights reaches r, else the first. `rewards` must not be empty.
    static std::size_t Draw(const std::vector<GiftBoxEntry>& rewards, double r);
    static double TotalWeight(const std::vector<GiftBoxEntry>& rewards);
};

// The gift box's bookkeeping over the greenhouse board at scene start: puts
// a waiting box back and spawns the day's box. The box's cell is the saved
// "GiftBox" of the plant list; the date of the last spawn is
// "TimeGiftSpawned" (UTC midnight). Main thread only.
class GiftBoxController {
public:
    static constexpr std::string_view kSpawnedKey = "TimeGiftSpawned";

    // `random(n)` draws a whole number in 0..n-1 for the spawn cell; by
    // default a generator of the controller's own, seeded with the UTC day,
    // so a spawn leaves the engine's shared stream (which the levels use) alone.
    explicit GiftBoxController(Merge::MergeBoard& board, std::function<int(int)> random = {});

    // The waiting box takes its stored cell, or the first free cell when
    // that one is taken; -1 (the index stays stored) when none waits or no
    // cell is free.
    int RestoreBox();
    // Spawns the day's box on a random free cell of the right half (else the
    // left) when the rule allows, and stores today's UTC date; the cell or -1.
    int GenerateBoxIfNeeded(int userLevel, const std::optional<GiftBoxConfigData>& config);
    // The box stands on `cell`: the cell is taken and its index stored.
    void PlaceBox(int cell);
    Core::DateTime LastSpawned() const { return m_lastSpawned.GetValue(); }

private:
    // A random free cell of the right half (index modulo 4 of 2 or 3), else of the left; -1 when full.
    int RightRandomFreeCell() const;

    Merge::MergeBoard& m_board;
    std::function<int(int)> m_random;
    Core::Save::PlayerPrefsDatetimeValue m_lastSpawned;
};

class GiftBoxRewardLayout;

// The box on its grid cell. It drops in when just spawned; a tap plays a
// rewarded advertisement, and after a completed view the greenhouse's main
// screens give way to the reward screen, which opens it.
class GiftBox : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(GiftBox)
    static constexpr std::string_view kPlacement = "ad_rewarded_gift_box";
    static constexpr float kDropHeight = 10.0f;
    static constexpr float kDropSeconds = 1.1f;

    // A box object (its look, collider and rewarded button) under `parent`.
    static GiftBox& Create(eng::SceneObject& parent);
    // Stands the box on `cell` at `position`; a just-spawned one drops in.
    void Init(int cell, const glm::vec3& position, bool justSpawned);
    void OnPointerClick(const eng::PointerEventData& data) override;
    void TryGetReward();
    // The advertisement was watched: the tap is off and the reward screen opens.
    void RewardWatched();
    // The box rocks on its cell while the reward screen comes in.
    void Jiggle();
    // Sinks and grows, then shrinks away and is destroyed.
    void OpenBox();
    int CellIndex() const { return m_cell; }
    bool IsOpening() const { return m_opening; }

    eng::Handle<eng::BoxCollider3D> buttonCollider;
    eng::Handle<MainMenu::RewardedVideoButton> rewardedButton;

private:
    int m_cell = -1;
    bool m_opening = false;
    bool m_opened = false;
};

// The reward screen of the gift box ("GiftBoxRewardLayout"): the box comes
// into the screen's place, opens a second later and shows the prize drawn
// by weight, which is granted as it opens; the get button brings the
// greenhouse back. A plant prize, and the box's own plant that comes with
// it, stand on the box's cell.
class GiftBoxRewardLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(GiftBoxRewardLayout)
    static constexpr std::string_view kLayoutName = "GiftBoxRewardLayout";
    static constexpr const char* kSource = "gift_box";
    static constexpr float kOpenDelay = 1.0f;

    GiftBoxRewardLayout() : BaseLayout("Game.Data.GiftBoxRewardLayout") {}
    static GiftBoxRewardLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void ControllerDestroy() override;
    void OnTransitionIn() override;

    void OpenBox();
    void GetClicked();
    const std::optional<Offers::RewardData>& RolledReward() const { return m_rolled; }

    eng::Handle<GiftBox> openingBox;
    eng::Handle<eng::SceneObject> giftBoxPlace;
    eng::Handle<eng::SceneObject> boxPicture;
    eng::Handle<eng::Image> rewardIcon;
    eng::Handle<eng::Text> rewardText;
    eng::Handle<eng::SceneObject> plantPicture;
    eng::Handle<eng::Button> getButton;
    RewardApplier pay;
    // Draws a number in [0, total] (the engine's generator by default).
    std::function<double(double total)> roll;

private:
    Offers::RewardData RollReward(const GiftBoxConfigData& config) const;
    void ShowReward(const Offers::RewardData& reward);
    eng::Routine OpenLater();
    void AppearAnimation(const eng::Handle<eng::SceneObject>& revealed);

    std::vector<eng::Subscription> m_clicks;
    std::optional<Offers::RewardData> m_rolled;
    std::string m_plantId;
    int m_cell = -1;
    bool m_opened = false;
    bool m_leaving = false;
};

// The reward screen in the greenhouse and the box's restore and daily spawn
// when the greenhouse opens; `pay` grants the prizes.
void RegisterGiftBox(RewardApplier pay);

}  // namespace Game::Data
