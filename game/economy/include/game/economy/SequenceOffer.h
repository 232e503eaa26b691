#pragma once

#include "game/economy/RewardData.h"

#include "game/core/BaseLayout.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/core/PlayerPrefsIntValue.h"
#include "game/core/SavedRecord.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Offers {

class StorePurchases;
class OfferPreviewManager;

enum class SequenceSubOfferType : int { Free = 0, Rewarded = 1, InApp = 2 };

// One step of a chain: its prizes (the first one is the one shown), how it
// is taken, and the product id of a step sold through the store.
struct SequenceSubOffer {
    std::vector<RewardData> rewards;
    SequenceSubOfferType type = SequenceSubOfferType::Free;
    std::string inAppId;
};

// A ladder of steps, open durationHours from its start, then a pause of
// delayAfterHours before the next chain may start.
struct SequenceOfferChain {
    std::vector<SequenceSubOffer> subOffers;
    int durationHours = 0;
    int delayAfterHours = 0;
};

// The configuration's "sequenceOfferConfig" section.
struct SequenceOffer {
    // The offer exists once the player's level + 1 reaches this.
    int startsFromLevel = 0;
    std::vector<SequenceOfferChain> chains;

    // The section as read from JSON: nothing (with a log line) when it is
    // not an object; a chain or step whose fields have the wrong types, or
    // a step of an unknown kind or an in-app step without a product id, is
    // left out with a log line, and so is a prize that does not read.
    static std::optional<SequenceOffer> FromJson(const nlohmann::json& section);
    // The section of the installed configuration; nothing when it is absent
    // (the offer is then off).
    static std::optional<SequenceOffer> FromCurrentConfig();
};

// The grant of a step sold through the store: the prizes of the first step
// (chain by chain, step by step) carrying the product id, with the id as
// their source; when that step is the one to take now, the ladder moves on
// in the same write. A product that no step carries grants nothing, is
// reported, and returns false (the store then keeps the purchase).
bool GrantSequenceOffer(std::string_view productId);
// Binds the grant of every in-app step of the configuration.
void BindSequenceOfferGrants(StorePurchases& purchases);

}  // namespace Game::Offers

namespace Game::Data {

// Where the player stands on the ladder: the current chain ("NextSeqChn",
// -1 before the first, the number of chains once all are done), the next
// step to take in it ("NextSeqSub") and when the chain started
// ("TimeSeqOff", UTC). Every change is written and flushed at once.
class SequenceOfferData : public SavedRecord {
public:
    SequenceOfferData();

    // Whether the offer is on now. May start the next chain: chain 0 when
    // none has started, the next one once the current chain's time and its
    // pause are over; shouldForceToDialog then asks to open the window by
    // itself. A chain whose steps are all taken keeps the offer off until
    // its time and pause are over.
    bool IsSequenceOfferAvailable(bool& shouldForceToDialog);
    // The current chain's start + its hours - now; zero when no chain is current.
    std::chrono::seconds TimeLeft() const;
    Core::DateTime OfferedDate() const { return m_offerOfferedDate.GetValue(); }
    int GetCurrentChain() const { return m_nextOfferChainInSequence.GetValue(); }
    int GetNextSubOfferInSequence() const { return m_nextSubOfferInSequence.GetValue(); }
    // The current chain's steps (none when no chain is current).
    std::vector<Offers::SequenceSubOffer> GetSubOffers() const;
    void SwitchToNextChain();
    void OnOfferPurchased();

private:
    Core::Save::PlayerPrefsIntValue m_nextOfferChainInSequence;
    Core::Save::PlayerPrefsIntValue m_nextSubOfferInSequence;
    Core::Save::PlayerPrefsDatetimeValue m_offerOfferedDate;
};

}  // namespace Game::Data

namespace Game::Offers {

// One step's block in the window: icon and description of its first prize,
// the action button ("FREE" or the product's price), a lock over a later
// step, a tick on a taken one and an arrow down to the next block.
class SequenceOfferBlock : public eng::Component {
public:
    ENG_COMPONENT(SequenceOfferBlock)
    static SequenceOfferBlock& Build(eng::SceneObject& parent, int index, bool isLast);

    void InitBlock(const SequenceSubOffer& subOffer, bool isUnlocked, bool isCollected);
    void UpdateState(bool isUnlocked, bool isCollected);
    void Press();
    // The appear animation: grows in (or slides down from the block above),
    // then the arrow drops into place.
    void PlayAppearAnimation(bool grow);
    void PlayPreviewAnimation();
    void OnDestroy() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    int SubOfferId() const { return subOfferId; }
    bool Unlocked() const { return unlocked; }
    bool Collected() const { return collected; }
    const std::optional<SequenceSubOffer>& Offer() const { return myOffer; }

    int subOfferId = 0;
    eng::Handle<OfferPreviewManager> manger;
    eng::Handle<eng::Image> icon;
    eng::Handle<eng::SceneObject> tooltip;
    eng::Handle<eng::SceneObject> card;
    glm::vec2 defaultSize{800.0f, 190.0f};
    glm::vec2 lockedSize{760.0f, 150.0f};
    float defaultArrowY = 0.0f;
    float startArrowY = 40.0f;
    eng::Handle<eng::Button> freeButton;
    eng::Handle<eng::SceneObject> lockedButton;
    eng::Handle<eng::SceneObject> tick;
    eng::Handle<eng::SceneObject> arrow;
    eng::Handle<SequenceOfferBlock> previousBlock;
    eng::Handle<eng::Text> buttonText;
    eng::Handle<eng::Text> descriptionText;
    float growTime = 0.35f;
    float arrowTime = 0.25f;
    float slideTime = 0.35f;
    bool isLast = false;
    // Raised when the step was taken (free prizes applied, or the store's purchase approved).
    std::function<void(SequenceOfferBlock&)> OnOfferPurchased;
    std::optional<SequenceSubOffer> myOffer;
    bool unlocked = false;
    bool collected = false;

private:
    void ShowTooltip();
    std::uint64_t m_click = 0;
    bool m_buying = false;
};

// The ladder's window ("SequenceOfferLayout", greenhouse): a column of one
// block per step of the current chain, its time left (it closes itself
// when the chain's time runs out) and a close button that fades in after
// the blocks came in.
class SequenceOfferLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(SequenceOfferLayout)
    static constexpr std::string_view kLayoutName = "SequenceOfferLayout";
    static constexpr int kBlocks = 4;

    SequenceOfferLayout() : BaseLayout("Game.Offers.SequenceOfferLayout") {}
    static SequenceOfferLayout& Create(eng::SceneObject& container);

    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Update() override;
    void Close();

    std::vector<eng::Handle<SequenceOfferBlock>> blocks;
    eng::Handle<eng::Button> CloseButton;
    eng::Handle<eng::Text> TimerText;
    float growStepDelay = 0.15f;
    float slideStepDelay = 0.1f;
    float stepDelay2 = 0.1f;

private:
    void SetupBlocks(bool init);
    void OnBlockPurchased(SequenceOfferBlock& block);
    eng::Routine AppearRoutine();
    std::uint64_t m_close = 0;
    // The chain's end, read when the window opens, and the seconds shown.
    std::int64_t m_endsAt = 0;
    std::int64_t m_shownSeconds = -1;
};

// The ladder's button on the greenhouse main screen: shown while the offer
// is on, with the chain's time left; it hides itself when the time is over.
class SequenceOfferButton : public eng::Component {
public:
    ENG_COMPONENT(SequenceOfferButton)
    static SequenceOfferButton& Create(eng::SceneObject& mainScreen);

    // Shows or hides the button by the offer's availability, and opens the
    // window at once when a chain has just started.
    void Init();
    void Update() override;
    void OnDestroy() override;

    eng::Handle<eng::Text> TimerText;
    eng::Handle<eng::Button> openButton;

private:
    std::uint64_t m_click = 0;
    // The chain's end, read by Init, and the seconds shown.
    std::int64_t m_endsAt = 0;
    std::int64_t m_shownSeconds = -1;
};

// Builds the window under the greenhouse's windows and the button on its
// main screen; the button's Init runs once the main screen is up.
void BuildSequenceOfferScreens(eng::SceneObject& windows, eng::SceneObject& mainScreen);
void InitSequenceOfferButton();

}  // namespace Game::Offers
