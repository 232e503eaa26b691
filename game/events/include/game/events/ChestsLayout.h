#pragma once

#include "game/events/ChestKeysData.h"

#include "game/core/BaseLayout.h"

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/routine/Routine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::MainMenu {
class RewardedVideoButton;
}

namespace Game::Data {

// The chest room of the level-end queue ("ChestsLayout"): nine closed
// chests and the three keys the player brought. A tap on a closed chest
// spends a key and opens it; its gift (coins, or once a visit the best prize
// shown at the top: the next ball still to win) is granted as it opens. With
// no key left and chests still closed, a rewarded advertisement refills the
// three keys, and the player may leave; after the ninth chest the next
// button leaves. Leaving through either counts a seen room and, when no ball
// was won, passes the shown ball over. Main thread only.
class ChestsLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(ChestsLayout)
    static constexpr std::string_view kLayoutName = "ChestsLayout";
    static constexpr std::string_view kPlacement = "ad_rewarded_get_chest_keys";
    static constexpr int kChests = ChestRoomVisit::kChests;
    static constexpr int kKeySlots = ChestKeysData::kMaxKeys;

    ChestsLayout() : BaseLayout("Game.Data.ChestsLayout") {}
    static ChestsLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;

    // A tap on chest `index` (0..8, in the grid's order).
    void TryOpenChest(int index);
    void OnGetKeysClick();
    // Refills the keys after a watched advertisement.
    void RefillKeys();
    void OnNoThanksClick();

    // Chests still closed in this visit.
    int ChestsCount() const { return m_chestsCount; }
    // The gift of each chest opened so far (empty while closed).
    const std::optional<ChestRoomVisit::Gift>& GiftOf(int index) const
    {
        return m_gifts[static_cast<std::size_t>(index)];
    }

    eng::Handle<eng::Image> bestPrizeIcon;
    eng::Handle<eng::SceneObject> commonPrize;
    eng::Handle<eng::Text> chooseAGift;
    std::array<eng::Handle<eng::Button>, kChests> chests;
    std::array<eng::Handle<eng::Image>, kKeySlots> keySilhouettes;
    std::array<eng::Handle<eng::Image>, kKeySlots> keys;
    eng::Handle<MainMenu::RewardedVideoButton> getKeysButton;
    eng::Handle<eng::Button> noThanksButton;
    eng::Handle<eng::Button> nextButton;

private:
    ChestKeysData* Record() const;
    int HeldKeys() const;
    void ShowGift(int index, const ChestRoomVisit::Gift& gift);
    void Grant(const ChestRoomVisit::Gift& gift);
    void SetupBestPrize();
    void FillKeySlots(int filled);
    eng::Routine Attract();
    eng::Routine HideKeysThen(bool getKeys);
    eng::Routine GrowIn(eng::Handle<eng::SceneObject> target, float delay);

    std::optional<ChestRoomVisit> m_visit;
    std::array<std::optional<ChestRoomVisit::Gift>, kChests> m_gifts;
    int m_ballToUnlock = -1;
    int m_chestsCount = kChests;
    bool m_buttonsShowing = false;
    bool m_closing = false;
    std::vector<eng::Subscription> m_clicks;
};

}  // namespace Game::Data
