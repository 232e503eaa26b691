/*
 * Runs a timed chain of offer steps that the player takes in order, some free and some bought in
 * the store. The config supplies the chains, while the saved record holds the current chain, the
 * next step and the start time. The button's Init asks the record whether a chain is available,
 * which may also start the next one, and can open the window. The window fills its blocks from the
 * record. A press takes a free step directly; a bought step is granted through the handlers bound
 * to StorePurchases, so these must be bound first. Either way the record moves before the blocks
 * are refreshed.
 */
#include "game/economy/SequenceOffer.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/SequenceOfferOpenedEvent.h"
#include "game/analytics/SequenceOfferPurchasedEvent.h"
#include "game/core/DataModule.h"
#include "game/core/LayoutBackKey.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/TimeFormatUtils.h"
#include "game/economy/NoAdsWindow.h"
#include "game/economy/OfferPreviews.h"
#include "game/economy/OfferUtility.h"
#include "game/economy/RewardsDisplay.h"
#include "game/economy/StorePurchases.h"
#include "game/economy/TemporaryOfferConfig.h"
#include "game/menus/ScreenBuilder.h"
#include "game/sdk/Lumeno.h"

#include "eng/core/Log.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/LayoutElement.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Game::Offers {

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::MainMenu::ButtonStyle;
using Game::MainMenu::ScreenBuilder;
namespace Look = Game::MainMenu::Look;

constexpr std::string_view kChannel = "economy";

std::optional<int> IntField(const nlohmann::json& object, const char* key, std::string_view what)
{
    // Tells a missing key from a bad one. A missing key yields 0, so a config may leave out a
    // field whose default is zero, while a present value that is no integer (a string, 1.5 or
    // null) is logged and yields nullopt for the caller to drop the entry.
    const auto it = object.find(key);
    if (it == object.end()) {
        return 0;
    }
    if (!it->is_number_integer()) {
        eng::LogError(kChannel, std::string(what) + ": \"" + key + "\" is not a whole number");
        return std::nullopt;
    }
    return it->get<int>();
}

std::optional<SequenceSubOffer> SubOfferFromJson(const nlohmann::json& item, const std::string& what)
{
    // Builds one step or refuses it with a log line. Refusal leaves no gap: the caller appends
    // just the steps that pass, so positions within a chain count the kept steps and not the
    // entries of the JSON array.
    if (!item.is_object()) {
        eng::LogError(kChannel, what + " is not an object; left out");
        return std::nullopt;
    }
    SequenceSubOffer step;
    const std::optional<int> type = IntField(item, "type", what);
    // InApp is the upper bound of the accepted numbers, so a type added after it in the enum is
    // refused until this bound moves. A missing "type" arrives here as 0 from IntField and passes
    // as the enum's zero value.
    if (!type || *type < 0 || *type > static_cast<int>(SequenceSubOfferType::InApp)) {
        eng::LogError(kChannel, what + " has no known \"type\"; left out");
        return std::nullopt;
    }
    step.type = static_cast<SequenceSubOfferType>(*type);
    // An id that is not a string is skipped without a message here and leaves inAppId empty. For
    // an InApp step the next check then drops it, because nothing could be bought or matched
    // without a product id.
    if (const auto id = item.find("inAppId"); id != item.end() && id->is_string()) {
        step.inAppId = id->get<std::string>();
    }
    if (step.type == SequenceSubOfferType::InApp && step.inAppId.empty()) {
        eng::LogError(kChannel, what + " is sold without an \"inAppId\"; left out");
        return std::nullopt;
    }
    if (const auto rewards = item.find("rewards"); rewards != item.end()) {
        step.rewards = RewardListFromJson(*rewards, what);
    }
    return step;
}

Data::SequenceOfferData* Record()
{
    // The data module may not be there yet, so callers must be ready for null. The result is the
    // live record, and changes made through it are the saved progress that the window, the button
    // and the grant share.
    Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->GetAs<Data::SequenceOfferData>(Data::DataModule::Record::SequenceOfferData)
                           : nullptr;
}

// When the current chain ends, in Unix seconds (now when no chain is current).
std::int64_t ChainEnd(const Data::SequenceOfferData* record)
{
    // TimeLeft has the current time subtracted, so adding it back gives a fixed moment that can be
    // kept and compared on every frame without parsing the config again. With 500 seconds left at
    // time 10000 the result is 10500.
    const std::int64_t now = Core::DateTime::UtcNow().ToUnixSeconds();
    return record != nullptr ? now + record->TimeLeft().count() : now;
}

int PlayerLevel()
{
    const Data::DataModule* data = Core::Modules::DataModule();
    return data != nullptr ? data->PlayerData().UserLevel() : 0;
}

void SetShown(eng::SceneObject* object, bool shown)
{
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void SetShown(const eng::Handle<eng::SceneObject>& object, bool shown)
{
    SetShown(object.Get(), shown);
}

// Shows the time left to endsAt when its whole seconds changed since the
// last call (shown keeps them); false once the time is over. Nothing is
// made on the frames between two changes.
bool ShowTimeLeft(std::int64_t endsAt, std::int64_t& shown, eng::Text* text)
{
    // The seconds are worked out from the clock on each call rather than counted down, so a pause
    // or a slow frame cannot make the display drift. Callers reset shown to -1, which no positive
    // time equals, to make the first call write the text.
    const std::int64_t left = endsAt - Core::DateTime::UtcNow().ToUnixSeconds();
    if (left <= 0) {
        return false;
    }
    if (left != shown && text != nullptr) {
        text->text = Core::TimeFormatUtils::FormatTwoNumbersHours(static_cast<int>(left));
    }
    shown = left;
    return true;
}

template <class Event>
void Track(const Event& event)
{
    // Reporting comes after the step has been taken or the window set up, so a standard exception
    // from analytics is logged and goes no further. Otherwise it would leave through the button
    // press or transition that called it.
    try {
        Services::Analytics::AnalyticsPlatform::Current().Analytics().TrackEvent(event);
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, std::string("A sequence offer event was not reported: ") + failure.what());
    }
}

void Stretch(eng::SceneObject& object)
{
    // With the anchors on the parent's corners and no extra size, the rectangle follows the
    // parent. This matters for the card and lock, since UpdateState animates the block between its
    // locked and full size.
    auto& rect = eng::RectTransform::Ensure(object);
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
}

}  // namespace

// ------------------------------------------------------------------ configuration

std::optional<SequenceOffer> SequenceOffer::FromJson(const nlohmann::json& section)
{
    // Reads the section with two levels of strictness. A section that is no object, or a
    // startsFromLevel that is no integer, switches the whole offer off, while a bad chain or step
    // is left out and the rest stays usable.
    if (!section.is_object()) {
        eng::LogError(kChannel, "sequenceOfferConfig is not an object; the sequence offer is off");
        return std::nullopt;
    }
    SequenceOffer offer;
    const std::optional<int> from = IntField(section, "startsFromLevel", "sequenceOfferConfig");
    if (!from) {
        return std::nullopt;
    }
    offer.startsFromLevel = *from;
    const auto chains = section.find("chains");
    // An offer without chains is still a valid result. IsSequenceOfferAvailable answers false for
    // it, so nothing is shown.
    if (chains == section.end() || !chains->is_array()) {
        return offer;
    }
    for (std::size_t c = 0; c < chains->size(); ++c) {
        const nlohmann::json& item = (*chains)[c];
        const std::string what = "sequenceOfferConfig chain " + std::to_string(c);
        if (!item.is_object()) {
            eng::LogError(kChannel, what + " is not an object; left out");
            continue;
        }
        const std::optional<int> hours = IntField(item, "durationHours", what);
        const std::optional<int> delay = IntField(item, "delayAfterHours", what);
        // IntField has already logged the bad field, so the chain is dropped without another
        // message. A missing durationHours is 0 and passes, which makes a chain that is over the
        // moment it starts.
        if (!hours || !delay) {
            continue;
        }
        SequenceOfferChain chain;
        chain.durationHours = *hours;
        chain.delayAfterHours = *delay;
        if (const auto steps = item.find("subOffers"); steps != item.end() && steps->is_array()) {
            for (std::size_t s = 0; s < steps->size(); ++s) {
                if (auto step = SubOfferFromJson((*steps)[s], what + " step " + std::to_string(s))) {
                    chain.subOffers.push_back(std::move(*step));
                }
            }
        }
        // The saved record refers to a chain by its place in this list. Inserting, removing or
        // dropping a chain ahead of the current one therefore makes the same saved number point at
        // a different chain.
        offer.chains.push_back(std::move(chain));
    }
    return offer;
}

std::optional<SequenceOffer> SequenceOffer::FromCurrentConfig()
{
    // Parses the section afresh on each call and returns an independent copy. Callers may keep
    // references into their own copy, but not beyond its lifetime, and should avoid calling this
    // on every frame.
    const auto& section = Config::LumenoConfig::Current().sequenceOfferConfig.value;
    if (!section) {
        return std::nullopt;
    }
    return FromJson(*section);
}

// ------------------------------------------------------------------ grant

bool GrantSequenceOffer(std::string_view productId)
{
    // Gives the prizes of a product id, whichever chain it belongs to. It does not depend on the
    // window being open, so an approval that arrives later or for an older chain still pays out.
    // The first match in config order supplies the rewards, and an id found nowhere is logged and
    // answered with false.
    const auto config = SequenceOffer::FromCurrentConfig();
    if (config) {
        for (std::size_t c = 0; c < config->chains.size(); ++c) {
            const auto& steps = config->chains[c].subOffers;
            for (std::size_t s = 0; s < steps.size(); ++s) {
                if (steps[s].inAppId != productId) {
                    continue;
                }
                OfferUtility::ApplyRewards(steps[s].rewards, productId,
                                           Analytics::SoftIncomeType::SEQUENCE_OFFER);
                // The purchase of the step on offer takes it in the same write as its prizes.
                Data::SequenceOfferData* record = Record();
                // The record moves just when the product is the step now on offer. If the next
                // step is 1 and the purchase belongs to step 2, the prizes are given but the
                // counter stays at 1. The checks for negative numbers come before the casts,
                // because -1 turned into size_t would be a huge index.
                if (record != nullptr && record->GetCurrentChain() >= 0 &&
                    static_cast<std::size_t>(record->GetCurrentChain()) < config->chains.size()) {
                    const auto& current = config->chains[static_cast<std::size_t>(record->GetCurrentChain())];
                    const int next = record->GetNextSubOfferInSequence();
                    if (next >= 0 && static_cast<std::size_t>(next) < current.subOffers.size() &&
                        current.subOffers[static_cast<std::size_t>(next)].inAppId == productId) {
                        record->OnOfferPurchased();
                    }
                }
                return true;
            }
        }
    }
    Services::Lumeno::LogError("Sequence offer misconfiguration : " + std::string(productId));
    return false;
}

void BindSequenceOfferGrants(StorePurchases& purchases)
{
    // Ties the store products of the chains to GrantSequenceOffer. Chains that are not current are
    // bound too, so a purchase can be granted after its chain has ended.
    const auto config = SequenceOffer::FromCurrentConfig();
    if (!config) {
        return;
    }
    for (const SequenceOfferChain& chain : config->chains) {
        for (const SequenceSubOffer& step : chain.subOffers) {
            // A product that already has a handler keeps it. This also covers one id used by
            // several steps: the first binds it, and the others are skipped.
            if (step.type != SequenceSubOfferType::InApp || purchases.IsBound(step.inAppId)) {
                continue;
            }
            // The id is copied into the handler because step belongs to the local config, which is
            // gone when this function returns. Rewards are not captured: GrantSequenceOffer looks
            // them up in the config that is current at the time of the grant.
            purchases.Bind(step.inAppId, [id = step.inAppId] { return GrantSequenceOffer(id); });
        }
    }
}

}  // namespace Game::Offers

// ------------------------------------------------------------------ record

namespace Game::Data {

// A chain number of -1 means that no chain has started yet, and IsSequenceOfferAvailable takes it
// as the sign to start chain 0. The old date is a placeholder until SwitchToNextChain writes the
// real start.
SequenceOfferData::SequenceOfferData()
    : m_nextOfferChainInSequence("NextSeqChn", -1),
      m_nextSubOfferInSequence("NextSeqSub", 0),
      m_offerOfferedDate("TimeSeqOff", Core::DateTime::FromCalendar(2000, 1, 1))
{
}

std::chrono::seconds SequenceOfferData::TimeLeft() const
{
    // Goes below zero once the chain is over, and IsSequenceOfferAvailable uses that to measure
    // the pause. A chain of 2 hours offered at second 1000 ends at 8200, so at 9000 the result is
    // -800. With no config or no current chain the result is exactly 0.
    const auto config = Offers::SequenceOffer::FromCurrentConfig();
    const int c = GetCurrentChain();
    if (!config || c < 0 || static_cast<std::size_t>(c) >= config->chains.size()) {
        return std::chrono::seconds(0);
    }
    // The hours are widened before they are multiplied, since the product can pass the range of
    // int: 600000 hours make 2160000000 seconds, more than 2147483647.
    const std::int64_t end =
        OfferedDate().ToUnixSeconds() +
        static_cast<std::int64_t>(config->chains[static_cast<std::size_t>(c)].durationHours) * 3600;
    return std::chrono::seconds(end - Core::DateTime::UtcNow().ToUnixSeconds());
}

std::vector<Offers::SequenceSubOffer> SequenceOfferData::GetSubOffers() const
{
    const auto config = Offers::SequenceOffer::FromCurrentConfig();
    const int c = GetCurrentChain();
    if (!config || c < 0 || static_cast<std::size_t>(c) >= config->chains.size()) {
        return {};
    }
    return config->chains[static_cast<std::size_t>(c)].subOffers;
}

void SequenceOfferData::SwitchToNextChain()
{
    // Moves to the following chain, from -1 to 0 the first time, restarts its clock and goes back
    // to its first step. The three values belong together: a new chain with the old date would
    // look expired, and with the old step counter it would start part way through. No upper limit
    // is checked here; the caller does that.
    m_nextOfferChainInSequence.SetValue(GetCurrentChain() + 1);
    m_offerOfferedDate.SetValue(Core::DateTime::UtcNow());
    m_nextSubOfferInSequence.SetValue(0);
}

void SequenceOfferData::OnOfferPurchased()
{
    // Counts one step as taken and does not check which one, so it must run once per taken step.
    // The free path in Press and the match in GrantSequenceOffer both see to that.
    m_nextSubOfferInSequence.SetValue(GetNextSubOfferInSequence() + 1);
}

bool SequenceOfferData::IsSequenceOfferAvailable(bool& shouldForceToDialog)
{
    // More than a question: when a chain is due it starts it and writes the record. Callers that
    // need the end time must therefore read it after this call. The flag comes back true when a
    // chain has just started, so that the window can open by itself once per chain.
    shouldForceToDialog = false;
    const auto config = Offers::SequenceOffer::FromCurrentConfig();
    if (!config || config->chains.empty()) {
        return false;
    }
    // UserLevel is compared after adding one. With startsFromLevel 5, a UserLevel of 3 gives 4 and
    // is refused, while a UserLevel of 4 gives 5 and passes.
    if (Offers::PlayerLevel() + 1 < config->startsFromLevel) {
        return false;
    }
    const int count = static_cast<int>(config->chains.size());
    int c = GetCurrentChain();
    // The number equals the count once the last chain has run out. The record then stays there and
    // the chains do not start over.
    if (c >= count) {
        return false;
    }
    if (c < 0) {
        shouldForceToDialog = true;
        SwitchToNextChain();
        c = GetCurrentChain();
    } else if (const std::chrono::seconds left = TimeLeft(); left.count() <= 0) {
        const std::int64_t pause =
            static_cast<std::int64_t>(config->chains[static_cast<std::size_t>(c)].delayAfterHours) * 3600;
        // The pause is counted from the chain's end, and its last second still belongs to it. With
        // delayAfterHours 1, a value of -3600 still waits and -3601 starts the next chain.
        if (left.count() >= -pause) {
            return false;
        }
        shouldForceToDialog = true;
        SwitchToNextChain();
        c = GetCurrentChain();
    }
    // The switch above may have stepped past the last chain. The flag is cleared again then,
    // because there is no chain to open the window for.
    if (c < 0 || c >= count) {
        shouldForceToDialog = false;
        return false;
    }
    // A chain whose steps are all taken is unavailable although its time still runs. The next one
    // has to wait for the end of that time and for the pause. With 3 steps, counters 0 to 2 give
    // true and 3 gives false.
    return GetNextSubOfferInSequence() <
           static_cast<int>(config->chains[static_cast<std::size_t>(c)].subOffers.size());
}

}  // namespace Game::Data

namespace Game::Offers {

// ------------------------------------------------------------------ block

SequenceOfferBlock& SequenceOfferBlock::Build(eng::SceneObject& parent, int index, bool isLast)
{
    // Builds the objects of one block and stores handles to those that change later. The root
    // takes part in the column's layout while the card inside it carries the contents, so an
    // animation can move the card without disturbing its neighbours.
    eng::SceneObject& root =
        eng::CreateUiObject(parent.world(), "Block" + std::to_string(index), &parent.transform());
    auto& block = root.AddComponent<SequenceOfferBlock>();
    block.subOfferId = index;
    block.isLast = isLast;
    ScreenBuilder::SetPreferredSize(root, block.defaultSize);

    // The card fills the block; the appear animation moves and scales it.
    eng::Image& card = ScreenBuilder::Block(root, "Card", block.defaultSize, eng::Color::FromHex(0xF1F4F7));
    Stretch(card.gameObject());
    block.card = &card.gameObject();
    eng::SceneObject& row = ScreenBuilder::Row(card.gameObject(), "Content", 24.0f);
    Stretch(row);
    // From the left, so the icon keeps its place when a taken step loses its text and button.
    if (auto* group = row.GetComponent<eng::HorizontalLayoutGroup>()) {
        group->childAlignment = eng::TextAnchor::MiddleLeft;
        group->padding.left = 36.0f;
    }
    eng::Image& icon = ScreenBuilder::Block(row, "Icon", {110.0f, 110.0f}, RewardLook::kPlant);
    icon.sprite = ScreenBuilder::CircleSprite();
    block.icon = &icon;
    eng::Text& description = ScreenBuilder::Text(row, "Description", "", Look::kBodySize, true);
    ScreenBuilder::SetPreferredSize(description.gameObject(), {280.0f, 110.0f});
    block.descriptionText = &description;
    eng::Button& button = ScreenBuilder::Button(row, "FreeButton", "", ButtonStyle::Main, 250.0f, 120.0f);
    block.freeButton = &button;
    // The label is looked up by name among the button's children. If it is absent, buttonText
    // stays empty and InitBlock leaves out the price.
    if (eng::Transform* label = button.gameObject().transform().Find("Label")) {
        block.buttonText = label->gameObject().GetComponent<eng::Text>();
    }

    // A taken step: a green tick where the button was.
    eng::Image& tick =
        ScreenBuilder::Block(card.gameObject(), "Tick", {110.0f, 110.0f}, eng::Color::FromHex(0x58C35A));
    tick.sprite = ScreenBuilder::CircleSprite();
    auto& tickRect = eng::RectTransform::Ensure(tick.gameObject());
    tickRect.anchorMin = tickRect.anchorMax = {1.0f, 0.5f};
    tickRect.anchoredPosition = {-110.0f, 0.0f};
    eng::Text& mark = ScreenBuilder::Text(tick.gameObject(), "Mark", "\xE2\x9C\x93", Look::kTitleSize, true);
    mark.color = eng::Color::White();
    Stretch(mark.gameObject());
    block.tick = &tick.gameObject();

    // A later step: the card greys out under a lock. The lock catches the
    // press, so a locked step shows its tooltip instead of taking it.
    eng::Image& lock = ScreenBuilder::Block(card.gameObject(), "Lock", block.defaultSize,
                                            eng::Color::FromHexWithAlpha(0x8A8F9899));
    Stretch(lock.gameObject());
    lock.raycastTarget = true;
    eng::Image& body =
        ScreenBuilder::Block(lock.gameObject(), "Body", {70.0f, 56.0f}, eng::Color::FromHex(0x2E3440));
    // The padlock stands over the step's button, which a locked step cannot use.
    auto& bodyRect = eng::RectTransform::Ensure(body.gameObject());
    bodyRect.anchorMin = bodyRect.anchorMax = {1.0f, 0.5f};
    bodyRect.anchoredPosition = {-148.0f, -14.0f};
    eng::Text& shackle = ScreenBuilder::Text(lock.gameObject(), "Shackle", "O", 64, true);
    shackle.color = eng::Color::FromHex(0x2E3440);
    auto& shackleRect = eng::RectTransform::Ensure(shackle.gameObject());
    shackleRect.anchorMin = shackleRect.anchorMax = {1.0f, 0.5f};
    shackleRect.sizeDelta = {90.0f, 90.0f};
    shackleRect.anchoredPosition = {-148.0f, 12.0f};
    body.gameObject().transform().SetAsLastSibling();
    auto& lockButton = lock.gameObject().AddComponent<eng::Button>();
    lockButton.targetGraphic = &lock;
    block.lockedButton = &lock.gameObject();

    // The arrow down to the next block.
    eng::Text& arrow = ScreenBuilder::Text(root, "Arrow", "\xE2\x96\xBC", Look::kBodySize, true);
    arrow.color = eng::Color::FromHex(0x58C35A);
    auto& arrowRect = eng::RectTransform::Ensure(arrow.gameObject());
    arrowRect.anchorMin = arrowRect.anchorMax = {0.5f, 0.0f};
    arrowRect.sizeDelta = {80.0f, 50.0f};
    // The arrow waits at 30, inside the block's lower edge, and PlayAppearAnimation moves it down
    // to -12, just below that edge. InitBlock puts it back to the start height for the next
    // opening.
    block.defaultArrowY = -12.0f;
    block.startArrowY = 30.0f;
    block.arrow = &arrow.gameObject();
    // The arrow is placed by its own anchors, so layout groups must leave it alone. An element
    // that the builder has already added is reused instead of adding a second one; the tooltip
    // below is treated the same way.
    if (auto* element = arrow.gameObject().GetComponent<eng::LayoutElement>()) {
        element->ignoreLayout = true;
    } else {
        arrow.gameObject().AddComponent<eng::LayoutElement>().ignoreLayout = true;
    }

    // The tooltip of a locked step, over the card.
    eng::Image& tip = ScreenBuilder::Block(root, "Tooltip", {520.0f, 90.0f}, eng::Color::FromHex(0x2E3440));
    auto& tipRect = eng::RectTransform::Ensure(tip.gameObject());
    tipRect.anchorMin = tipRect.anchorMax = {0.5f, 1.0f};
    tipRect.anchoredPosition = {0.0f, 10.0f};
    if (auto* element = tip.gameObject().GetComponent<eng::LayoutElement>()) {
        element->ignoreLayout = true;
    } else {
        tip.gameObject().AddComponent<eng::LayoutElement>().ignoreLayout = true;
    }
    eng::Text& tipText = ScreenBuilder::Label(tip.gameObject(), "Text", "sequence_offer_locked", 34, false);
    tipText.color = eng::Color::White();
    Stretch(tipText.gameObject());
    tip.gameObject().SetActive(false);
    block.tooltip = &tip.gameObject();

    block.manger = &OfferPreviewManager::Build(card.gameObject());

    // The handlers hold a handle rather than a pointer, so a press that comes after the block is
    // gone finds null and does nothing. One handler serves both buttons, and Press tells a locked
    // step from an open one by the block's state.
    eng::Handle<SequenceOfferBlock> self = &block;
    auto press = [self] {
        if (SequenceOfferBlock* b = self.Get()) {
            b->Press();
        }
    };
    block.m_click = button.onClick().Subscribe(press);
    lockButton.onClick().Subscribe(press);
    return block;
}

void SequenceOfferBlock::InitBlock(const SequenceSubOffer& subOffer, bool isUnlocked, bool isCollected)
{
    // Prepares the block for a step while it is still out of sight. The label, icon and preview
    // follow from the step, and the block ends inactive until PlayAppearAnimation brings it in.
    // Only the first reward is pictured, though taking the step gives the whole list.
    myOffer = subOffer;
    m_buying = false;
    UpdateState(isUnlocked, isCollected);
    if (eng::SceneObject* a = arrow.Get()) {
        eng::RectTransform::Ensure(*a).anchoredPosition = {0.0f, startArrowY};
    }
    if (eng::Text* text = buttonText.Get()) {
        if (subOffer.type == SequenceSubOfferType::InApp) {
            const std::string price = ProductPriceText(subOffer.inAppId);
            // The store may have no price to offer yet, in which case a dash stands in so that the
            // button is not blank.
            text->text = price.empty() ? "-" : price;
        } else {
            text->text = "FREE";
        }
    }
    int previewValue = 0;
    std::string description;
    if (!subOffer.rewards.empty()) {
        const RewardData& first = subOffer.rewards.front();
        eng::Image* image = icon.Get();
        const auto paint = [image](const eng::Color& color, std::shared_ptr<eng::Sprite> sprite) {
            if (image != nullptr) {
                image->color = color;
                image->sprite = std::move(sprite);
                // Blocks are filled again on each opening, so the turn that a Hard reward gives
                // the icon has to be undone before another kind uses it.
                image->gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
            }
        };
        switch (first.Key) {
            case OfferRewardType::Coins:
                paint(eng::Color::White(), ScreenBuilder::CoinSprite());
                description = "+" + first.Value;
                break;
            case OfferRewardType::Hard:
                paint(RewardLook::kGem, ScreenBuilder::RoundedSprite());
                if (image != nullptr) {
                    image->gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
                }
                description = "+" + first.Value;
                break;
            case OfferRewardType::BoosterPlants:
                paint(RewardLook::kBooster, ScreenBuilder::CircleSprite());
                description = "+" + first.Value;
                break;
            case OfferRewardType::Ball:
                previewValue = OfferUtility::ParseWholeNumber(first.Value);
                paint(RewardLook::BallColor(previewValue), ScreenBuilder::CircleSprite());
                description = "BALL";
                break;
            case OfferRewardType::Pin:
                previewValue = OfferUtility::ParseWholeNumber(first.Value);
                paint(RewardLook::PinColor(previewValue), ScreenBuilder::RoundedSprite());
                description = "PIN";
                break;
            case OfferRewardType::BallEffect: {
                // The value may hold more fields after a comma, and the first one is the effect's
                // number. "3,10" gives "3"; without a comma find returns npos and substr takes the
                // whole text.
                const std::string id = first.Value.substr(0, first.Value.find(','));
                previewValue = OfferUtility::ParseWholeNumber(id);
                // A number outside the known effects does not reach EffectColor, and the icon
                // keeps the look it had.
                if (previewValue >= 0 && previewValue < OfferUtility::kBallEffectTypeCount) {
                    paint(RewardLook::EffectColor(previewValue), ScreenBuilder::CircleSprite());
                }
                description = "BALL EFFECT";
                break;
            }
            case OfferRewardType::GameplayPlants:
                break;
        }
        if (OfferPreviewManager* m = manger.Get()) {
            m->Init(first.Key, previewValue);
        }
    }
    if (eng::Text* text = descriptionText.Get()) {
        text->text = description;
    }
    gameObject().SetActive(false);
}

void SequenceOfferBlock::UpdateState(bool isUnlocked, bool isCollected)
{
    // Applies the state without touching the offer or hiding the block, so the window can call it
    // after a purchase while the blocks are on screen. Taken steps lose button, text and arrow and
    // gain the tick.
    unlocked = isUnlocked;
    collected = isCollected;
    SetShown(tick, collected);
    SetShown(freeButton ? &freeButton->gameObject() : nullptr, !collected);
    SetShown(descriptionText ? &descriptionText->gameObject() : nullptr, !collected);
    SetShown(lockedButton, !unlocked);
    SetShown(arrow, !collected && !isLast);
    const glm::vec2 target = unlocked || collected ? defaultSize : lockedSize;
    auto* element = gameObject().GetComponent<eng::LayoutElement>();
    if (element == nullptr) {
        return;
    }
    eng::Handle<eng::LayoutElement> e = element;
    // A size change still running is stopped first, or two tweens would write the same fields. The
    // new one begins at the current size, so there is no jump. The link is this component's id,
    // while the card and tooltip use their own, so stopping one animation leaves the others
    // running.
    eng::TweenManager::Main().KillByLink(Id());
    eng::TweenManager::Main()
        .To([e] { return e ? glm::vec2(e->preferredWidth, e->preferredHeight) : glm::vec2(0.0f); },
            [e](glm::vec2 size) {
                if (e) {
                    e->preferredWidth = size.x;
                    e->preferredHeight = size.y;
                }
            },
            target, 0.3f)
        .SetLink(Id());
}

void SequenceOfferBlock::Press()
{
    // The order of the checks matters. A block without a step ignores the press, a locked one
    // answers with its tooltip, and a taken one or one with a purchase under way does nothing, so
    // a double tap cannot start a second purchase.
    if (!myOffer) {
        return;
    }
    if (!unlocked) {
        ShowTooltip();
        return;
    }
    if (collected || m_buying) {
        return;
    }
    switch (myOffer->type) {
        case SequenceSubOfferType::Free: {
            {
                // The prizes and the taken step reach the disk together.
                eng::SettingsStore::FlushHold hold(eng::SettingsStore::Main());
                OfferUtility::ApplyRewards(myOffer->rewards, "SEQ_OFFER",
                                           Analytics::SoftIncomeType::SEQUENCE_OFFER);
                if (Data::SequenceOfferData* record = Record()) {
                    record->OnOfferPurchased();
                }
            }
            if (OnOfferPurchased) {
                OnOfferPurchased(*this);
            }
            break;
        }
        case SequenceSubOfferType::InApp: {
            // The store grants the step (and takes it) once it approves.
            m_buying = true;
            eng::Handle<SequenceOfferBlock> self = this;
            // The answer can arrive after the block is gone, hence the handle. The callback gives
            // no prizes and does not move the record, since GrantSequenceOffer does both; doing it
            // here too would skip a step. A refusal just frees the button for another try.
            BuyProduct(myOffer->inAppId, [self](bool approved) {
                SequenceOfferBlock* block = self.Get();
                if (block == nullptr) {
                    return;
                }
                block->m_buying = false;
                if (approved && block->OnOfferPurchased) {
                    block->OnOfferPurchased(*block);
                }
            });
            break;
        }
        case SequenceSubOfferType::Rewarded:
            break;
    }
}

void SequenceOfferBlock::ShowTooltip()
{
    eng::SceneObject* tip = tooltip.Get();
    if (tip == nullptr) {
        return;
    }
    // Grows the tooltip in 0.25 seconds, holds it for 1 second and shrinks it in 0.25, so it is
    // gone after 1.5 seconds. A press in between stops the running sequence and starts again from
    // zero scale.
    tip->SetActive(true);
    eng::TweenManager::Main().KillByLink(tip->Id());
    tip->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    eng::Handle<eng::SceneObject> t = tip;
    auto get = [t] { return t ? t->transform().localScale().x : 0.0f; };
    auto set = [t](float s) {
        if (t) {
            t->transform().SetLocalScale({s, s, 1.0f});
        }
    };
    eng::Sequence sequence = eng::TweenManager::Main().CreateSequence();
    sequence.Append(eng::TweenManager::Main().To(get, set, 1.0f, 0.25f));
    sequence.AppendInterval(1.0f);
    sequence.Append(eng::TweenManager::Main().To(get, set, 0.0f, 0.25f));
    sequence.OnComplete([t] {
        if (t) {
            t->SetActive(false);
        }
    });
    sequence.SetLink(tip->Id());
}

void SequenceOfferBlock::PlayAppearAnimation(bool grow)
{
    // The block is made active first, then the card enters by growing or by sliding from the block
    // above. The arrow is appended to the same sequence and so starts to move once the card has
    // arrived.
    gameObject().SetActive(true);
    eng::SceneObject* c = card.Get();
    if (c == nullptr) {
        return;
    }
    eng::Handle<eng::SceneObject> h = c;
    eng::TweenManager::Main().KillByLink(c->Id());
    eng::Sequence sequence = eng::TweenManager::Main().CreateSequence();
    if (grow) {
        c->transform().SetLocalScale({0.4f, 0.4f, 1.0f});
        sequence.Append(eng::TweenManager::Main()
                            .To([h] { return h ? h->transform().localScale().x : 1.0f; },
                                [h](float s) {
                                    if (h) {
                                        h->transform().SetLocalScale({s, s, 1.0f});
                                    }
                                },
                                1.0f, growTime)
                            .SetEase(eng::Ease::OutBack));
    } else {
        // Slides down from where the block above stands.
        c->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        float from = 0.0f;
        if (const SequenceOfferBlock* above = previousBlock.Get()) {
            // The distance between the two blocks is in world units, while anchoredPosition is in
            // local ones, so it is divided by the scale. With the blocks at 600 and 400 and a
            // scale of 0.5, the card starts 400 units up. The small lower limit keeps a zero scale
            // from dividing by zero.
            from = above->gameObject().transform().position().y - gameObject().transform().position().y;
            from /= std::max(gameObject().transform().lossyScale().y, 1e-4f);
        }
        eng::RectTransform::Ensure(*c).anchoredPosition = {0.0f, from};
        sequence.Append(eng::TweenManager::Main()
                            .To([h] { return h ? eng::RectTransform::Ensure(*h).anchoredPosition.y : 0.0f; },
                                [h](float y) {
                                    if (h) {
                                        eng::RectTransform::Ensure(*h).anchoredPosition = {0.0f, y};
                                    }
                                },
                                0.0f, slideTime)
                            .SetEase(eng::Ease::OutBack));
    }
    if (eng::SceneObject* a = arrow.Get()) {
        eng::Handle<eng::SceneObject> ah = a;
        sequence.Append(
            eng::TweenManager::Main()
                .To([ah] { return ah ? eng::RectTransform::Ensure(*ah).anchoredPosition.y : 0.0f; },
                    [ah](float y) {
                        if (ah) {
                            eng::RectTransform::Ensure(*ah).anchoredPosition = {0.0f, y};
                        }
                    },
                    defaultArrowY, arrowTime)
                .SetEase(eng::Ease::OutBack));
    }
    sequence.SetLink(c->Id());
}

void SequenceOfferBlock::PlayPreviewAnimation()
{
    if (!myOffer || myOffer->rewards.empty()) {
        return;
    }
    const OfferRewardType kind = myOffer->rewards.front().Key;
    // This kind has no preview: InitBlock leaves its icon and text without a look of their own, so
    // nothing is activated for it.
    if (kind == OfferRewardType::GameplayPlants) {
        return;
    }
    if (OfferPreviewManager* m = manger.Get()) {
        m->Activate(kind, nullptr);
    }
}

void SequenceOfferBlock::OnDestroy()
{
    // A zero m_click means that nothing is subscribed, and setting it back to zero makes a second
    // call harmless. The size tween is stopped by the same id that UpdateState linked it to.
    if (eng::Button* b = freeButton.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
    eng::TweenManager::Main().KillByLink(Id());
}

void SequenceOfferBlock::RemapReferences(const eng::ReferenceMap& map)
{
    // Covers the handles that Build and the window's Create set. A handle added to the block needs
    // its own line here, or the map will leave it pointing at the old object.
    map.Remap(manger);
    map.Remap(icon);
    map.Remap(tooltip);
    map.Remap(card);
    map.Remap(freeButton);
    map.Remap(lockedButton);
    map.Remap(tick);
    map.Remap(arrow);
    map.Remap(previousBlock);
    map.Remap(buttonText);
    map.Remap(descriptionText);
}

// ------------------------------------------------------------------ window

SequenceOfferLayout& SequenceOfferLayout::Create(eng::SceneObject& container)
{
    eng::SceneObject& root = ScreenBuilder::Screen(container, std::string(kLayoutName));
    auto& layout = root.AddComponent<SequenceOfferLayout>();
    eng::SceneObject& panel = ScreenBuilder::Panel(root, "Window", 920.0f);
    eng::SceneObject& top = ScreenBuilder::Row(panel, "Top", 20.0f, 120.0f);
    eng::Text& title = ScreenBuilder::Label(top, "Title", "sequence_offer_title", Look::kTitleSize, true);
    ScreenBuilder::SetPreferredSize(title.gameObject(), {620.0f, 110.0f});
    layout.CloseButton =
        &ScreenBuilder::IconButton(top, "CloseButton", "\xE2\x9C\x95", ButtonStyle::Quiet, 100.0f);
    // AppearRoutine fades the close button in through this group. Without it the button would
    // still appear, but at once.
    layout.CloseButton->gameObject().AddComponent<eng::CanvasGroup>();
    layout.TimerText = &ScreenBuilder::Text(panel, "Timer", "", Look::kBodySize, true);
    eng::SceneObject& column = ScreenBuilder::Column(panel, "Blocks", 36.0f);
    SequenceOfferBlock* previous = nullptr;
    // The number of blocks is fixed here, before any chain is known. SetupBlocks later puts away
    // those that the chain does not fill. Each block learns the one above it, which gives
    // PlayAppearAnimation the place to slide from.
    for (int i = 0; i < kBlocks; ++i) {
        SequenceOfferBlock& block = SequenceOfferBlock::Build(column, i, i == kBlocks - 1);
        block.previousBlock = previous;
        previous = &block;
        layout.blocks.emplace_back(&block);
    }
    return layout;
}

void SequenceOfferLayout::LayoutInit()
{
    // Connects the close button and the blocks to the window through a handle. ControllerDestroy
    // is the counterpart and takes these connections away again.
    eng::Handle<SequenceOfferLayout> self = this;
    if (eng::Button* b = CloseButton.Get()) {
        m_close = b->onClick().Subscribe([self] {
            if (SequenceOfferLayout* l = self.Get()) {
                l->Close();
            }
        });
    }
    for (const auto& handle : blocks) {
        if (SequenceOfferBlock* block = handle.Get()) {
            block->OnOfferPurchased = [self](SequenceOfferBlock& b) {
                if (SequenceOfferLayout* l = self.Get()) {
                    l->OnBlockPurchased(b);
                }
            };
        }
    }
    Core::Menu::OnBackKey(*this, {CloseButton});
    BaseLayout::LayoutInit();
}

void SequenceOfferLayout::SetupBlocks(bool init)
{
    const Data::SequenceOfferData* record = Record();
    // The counter alone decides each block's state. With n = 1, block 0 is unlocked and taken,
    // block 1 is open to take and block 2 is locked. Without a record n is 0 and no steps are
    // read, so on init the blocks are all put away.
    const int n = record != nullptr ? record->GetNextSubOfferInSequence() : 0;
    const std::vector<SequenceSubOffer> steps =
        init && record != nullptr ? record->GetSubOffers() : std::vector<SequenceSubOffer>{};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SequenceOfferBlock* block = blocks[i].Get();
        if (block == nullptr) {
            continue;
        }
        const int index = static_cast<int>(i);
        // After a purchase only the state changes. Going through InitBlock again would hide the
        // visible blocks and reset the arrows. The steps are not read in this case either, which
        // spares parsing the config.
        if (!init) {
            block->UpdateState(index <= n, index < n);
            continue;
        }
        if (i < steps.size()) {
            block->InitBlock(steps[i], index <= n, index < n);
        } else {
            // A chain shorter than the window: the spare blocks stay away.
            block->myOffer.reset();
            block->gameObject().SetActive(false);
        }
    }
}

void SequenceOfferLayout::OnTransitionIn()
{
    BaseLayout::OnTransitionIn();
    // The close button is hidden until AppearRoutine shows it. SetupBlocks has to run before that
    // routine, which collects the blocks that have been given a step.
    SetShown(CloseButton ? &CloseButton->gameObject() : nullptr, false);
    m_endsAt = ChainEnd(Record());
    m_shownSeconds = -1;
    SetupBlocks(true);
    StartRoutine(AppearRoutine());
    const Data::SequenceOfferData* record = Record();
    Track(Analytics::SequenceOfferOpenedEvent(record != nullptr ? record->GetCurrentChain() : -1));
}

eng::Routine SequenceOfferLayout::AppearRoutine()
{
    // Only blocks with a step of the chain come in.
    std::vector<eng::Handle<SequenceOfferBlock>> shown;
    for (const auto& handle : blocks) {
        if (const SequenceOfferBlock* block = handle.Get(); block != nullptr && block->Offer()) {
            shown.push_back(handle);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SequenceOfferBlock* block = shown[i].Get();
        // Objects can go away during a wait, so the handles are resolved again on each turn
        // instead of keeping pointers across co_await.
        if (block == nullptr) {
            co_return;
        }
        // The first block grows even when locked, as it has no block above to slide from. The
        // other locked ones slide, and the wait before the next block follows the same
        // distinction.
        block->PlayAppearAnimation(block->Unlocked() || i == 0);
        if (i + 1 < shown.size()) {
            co_await eng::WaitSeconds(block->Unlocked() ? growStepDelay : slideStepDelay);
        }
    }
    co_await eng::WaitSeconds(stepDelay2);
    if (eng::Button* close = CloseButton.Get()) {
        auto* group = close->gameObject().GetComponent<eng::CanvasGroup>();
        close->gameObject().SetActive(true);
        if (group != nullptr) {
            group->alpha = 0.0f;
            eng::Handle<eng::CanvasGroup> g = group;
            eng::TweenManager::Main()
                .To([g] { return g ? g->alpha : 1.0f; },
                    [g](float a) {
                        if (g) {
                            g->alpha = a;
                        }
                    },
                    1.0f, 0.5f)
                .SetLink(close->gameObject().Id());
        }
    }
    // Leaves one delay per block before the previews begin. With 3 blocks shown, the wait from the
    // close button's appearance is three times stepDelay2 plus 1 second.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        co_await eng::WaitSeconds(stepDelay2);
    }
    co_await eng::WaitSeconds(1.0f);
    for (const auto& handle : shown) {
        SequenceOfferBlock* block = handle.Get();
        // The state is read when the block's turn comes, so a step taken during the earlier waits
        // is passed over without using up its 3 seconds.
        if (block == nullptr || block->Collected()) {
            continue;
        }
        block->PlayPreviewAnimation();
        co_await eng::WaitSeconds(3.0f);
    }
}

void SequenceOfferLayout::OnBlockPurchased(SequenceOfferBlock& block)
{
    // The record has to be past the bought step by now, since the refresh reads the counter from
    // it: the pressed block turns to taken and the next one unlocks. The event carries the block's
    // index as given to Build.
    SetupBlocks(false);
    const Data::SequenceOfferData* record = Record();
    Track(Analytics::SequenceOfferPurchasedEvent(record != nullptr ? record->GetCurrentChain() : -1,
                                                 block.SubOfferId()));
}

void SequenceOfferLayout::Update()
{
    if (!IsLayoutActive()) {
        return;
    }
    // When the time runs out the window closes by itself. With no current chain the end was set to
    // the moment of opening, so the first active frame closes it.
    if (!ShowTimeLeft(m_endsAt, m_shownSeconds, TimerText.Get())) {
        Close();
    }
}

void SequenceOfferLayout::OnTransitionOut(std::function<void(bool)> request)
{
    // The routine is stopped before the closing transition starts, so no further block, close
    // button or preview comes in while the window leaves.
    StopAllRoutines();
    BaseLayout::OnTransitionOut(std::move(request));
}

void SequenceOfferLayout::ControllerDestroy()
{
    if (eng::Button* b = CloseButton.Get(); b != nullptr && m_close != 0) {
        b->onClick().Unsubscribe(m_close);
    }
    // The blocks' callbacks are dropped as well, so a purchase answered late finds an empty
    // function, which Press tests for before calling.
    m_close = 0;
    for (const auto& handle : blocks) {
        if (SequenceOfferBlock* block = handle.Get()) {
            block->OnOfferPurchased = nullptr;
        }
    }
    BaseLayout::ControllerDestroy();
}

void SequenceOfferLayout::Close()
{
    // Closing can be asked for by the button and by the timer. The check keeps a window that is
    // already inactive from sending the event again.
    if (IsLayoutActive()) {
        LayoutEvents::SendSetLayoutActiveEvent(kLayoutName, false);
    }
}

// ------------------------------------------------------------------ button

SequenceOfferButton& SequenceOfferButton::Create(eng::SceneObject& mainScreen)
{
    eng::Button& button = ScreenBuilder::IconButton(mainScreen, "SequenceOfferButton", "\xE2\x86\x91",
                                                    ButtonStyle::Main, 130.0f);
    auto& rect = eng::RectTransform::Ensure(button.gameObject());
    // At the right edge, below the gems.
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {1.0f, 1.0f};
    rect.anchoredPosition = {-Look::kSafeMargin, -(Look::kSafeMargin + 190.0f)};
    auto& widget = button.gameObject().AddComponent<SequenceOfferButton>();
    widget.openButton = &button;
    eng::Text& timer = ScreenBuilder::Text(button.gameObject(), "Timer", "", 30, true);
    auto& timerRect = eng::RectTransform::Ensure(timer.gameObject());
    timerRect.anchorMin = timerRect.anchorMax = {0.5f, 0.0f};
    timerRect.pivot = {0.5f, 1.0f};
    timerRect.sizeDelta = {200.0f, 44.0f};
    timerRect.anchoredPosition = {0.0f, -4.0f};
    widget.TimerText = &timer;
    widget.m_click = button.onClick().Subscribe(
        [] { LayoutEvents::SendSetLayoutActiveEvent(SequenceOfferLayout::kLayoutName, true); });
    // Stays hidden until Init has asked the record, so no button shows for an offer that may not
    // be available.
    button.gameObject().SetActive(false);
    return widget;
}

void SequenceOfferButton::Init()
{
    Data::SequenceOfferData* record = Record();
    bool force = false;
    // This must come before ChainEnd. It may start a new chain, and an end time read earlier would
    // belong to the expired one, so the first Update would hide the button again.
    const bool available = record != nullptr && record->IsSequenceOfferAvailable(force);
    m_endsAt = ChainEnd(record);
    m_shownSeconds = -1;
    gameObject().SetActive(available);
    // The flag can be true for a new chain that has no usable steps, so both are needed before the
    // window opens by itself.
    if (available && force) {
        LayoutEvents::SendSetLayoutActiveEvent(SequenceOfferLayout::kLayoutName, true);
    }
}

void SequenceOfferButton::Update()
{
    if (!ShowTimeLeft(m_endsAt, m_shownSeconds, TimerText.Get())) {
        // The button hides at the chain's end and does not start the next one. That happens when
        // Init runs again after the pause.
        gameObject().SetActive(false);
    }
}

void SequenceOfferButton::OnDestroy()
{
    if (eng::Button* b = openButton.Get(); b != nullptr && m_click != 0) {
        b->onClick().Unsubscribe(m_click);
    }
    m_click = 0;
}

void BuildSequenceOfferScreens(eng::SceneObject& windows, eng::SceneObject& mainScreen)
{
    SequenceOfferLayout::Create(windows);
    SequenceOfferButton::Create(mainScreen);
}

void InitSequenceOfferButton()
{
    // The button starts out inactive, so the search is told to take in inactive objects too.
    // Before BuildSequenceOfferScreens has run there is no button to find, and the call does
    // nothing.
    if (auto* button = eng::World::Main().FindObjectOfType<SequenceOfferButton>(true)) {
        button->Init();
    }
}

}  // namespace Game::Offers
