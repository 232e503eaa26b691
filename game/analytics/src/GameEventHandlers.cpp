/*
 * Registers the analytics handlers for the game's events with the analytics service. Most are
 * given as data: a descriptor names the event, lists its parameters with a reader for each, and
 * may add order lists. Describe wraps a descriptor in a DescribedEventHandler and registers it,
 * and the session time event brings its own handler. Event names are either fixed text or read
 * from the event when one type covers several names. Readers are mostly instances of Member, with
 * lambdas where a value has to be computed.
 */
#include "game/analytics/GameEventHandlers.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/DescribedEventHandler.h"

#include "game/analytics/BallEffectActivatedEvent.h"
#include "game/analytics/BubblePlantClaimEvent.h"
#include "game/analytics/BubblePlantStateEvent.h"
#include "game/analytics/ChallengeHomeTransitionEvent.h"
#include "game/analytics/CurrencyExchangedEvent.h"
#include "game/analytics/CurrencyMovedEvent.h"
#include "game/analytics/CustomLevelEvent.h"
#include "game/analytics/DecorAcquiredEvent.h"
#include "game/analytics/DecorAllAcquiredEvent.h"
#include "game/analytics/DecorChangedEvent.h"
#include "game/analytics/DecorEachAcquiredEvent.h"
#include "game/analytics/FallLevelStartEvent.h"
#include "game/analytics/LayoutOpenedEvent.h"
#include "game/analytics/LayoutStateEvent.h"
#include "game/analytics/LeaderboardStateEvent.h"
#include "game/analytics/LevelHomeTransitionEvent.h"
#include "game/analytics/LevelShopBoughtEvent.h"
#include "game/analytics/LevelShopOpenedEvent.h"
#include "game/analytics/LevelTriggerReachedEvent.h"
#include "game/analytics/NameChangedEvent.h"
#include "game/analytics/NoAdsWindowStateEvent.h"
#include "game/analytics/PlantStateEvent.h"
#include "game/analytics/PuzzleCollectionClickedEvent.h"
#include "game/analytics/PuzzlePictureFinishedEvent.h"
#include "game/analytics/PuzzlePieceGotEvent.h"
#include "game/analytics/RiddlePageCompleteEvent.h"
#include "game/analytics/RoomStateEvent.h"
#include "game/analytics/SequenceOfferOpenedEvent.h"
#include "game/analytics/SequenceOfferPurchasedEvent.h"
#include "game/analytics/SessionTimeEvent.h"
#include "game/analytics/WinstreakStateEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Services::Analytics {

namespace {

namespace E = Game::Analytics;
namespace Events = Services::Analytics::Events;
using K = Game::Analytics::AnalyticsConstants;

// A described event's parameter read from one of its members.
template <class TEvent, auto Field>
DescribedValue Member(const TEvent& event)
{
    // The member pointer is a template argument, so each instance is a plain function that needs
    // no captured state.
    const auto& value = event.*Field;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
        // An int is widened explicitly, so the variant alternative it lands in does not depend on
        // overload resolution. Braces make the compiler reject a narrowing conversion.
        return std::int64_t{value};
    } else {
        // Other member types must convert to DescribedValue as they are; one that does not fails
        // to compile and needs a lambda reader, as the level type below.
        return value;
    }
}

// The name of an event type that carries a family of names.
template <class TEvent>
std::string EventNameOf(const TEvent& event)
{
    // Makes an owned string, so the name does not depend on the event's lifetime.
    return std::string(event.EventName);
}

// Callers spell out TEvent because it cannot be deduced from a braced descriptor. The descriptor
// is moved into the handler, which is then held by a shared pointer.
template <class TEvent>
void Describe(IAnalyticsService& service, EventDescriptor<TEvent> descriptor)
{
    service.RegisterEventHandler(std::make_shared<DescribedEventHandler<TEvent>>(std::move(descriptor)));
}

}  // namespace

// Each event type is registered once. Order lists refer to parameters by position, so inserting or
// removing a parameter in a descriptor that has them means renumbering those lists as well.
void GameEventHandlers::RegisterAll(IAnalyticsService& service)
{
    // The fixed name is empty because the name comes from the event. Type and LevelId() need
    // lambdas: one is turned into text and the other is a method, which Member cannot read. Read
    // as indices, {1, 2, 3, 0} gives type, number, id, attempt, and {2, 1, 3, 0} gives number,
    // type, id, attempt.
    Describe<Events::CustomLevelEvent>(
        service,
        {{},
         [](const Events::CustomLevelEvent& e) { return e.LevelEventName; },
         {{K::PARAM_ATTEMPT, &Member<Events::CustomLevelEvent, &Events::CustomLevelEvent::Attempts>},
          {K::PARAM_LEVEL_TYPE,
           [](const Events::CustomLevelEvent& e) -> DescribedValue { return E::LevelTypeName(e.Type); }},
          {K::PARAM_LEVEL_NUMBER, &Member<Events::CustomLevelEvent, &Events::CustomLevelEvent::Level>},
          {K::PARAM_LEVEL_ID,
           [](const Events::CustomLevelEvent& e) -> DescribedValue { return e.LevelId(); }}},
         {1, 2, 3, 0},
         {2, 1, 3, 0}});
    // Uses the same event name and values as FallLevelStartEventHandler. The first parameter
    // carries a second key after its reader, matching that handler, where the type is sent as
    // PARAM_FALLBACK_TYPE to Orlenta and as PARAM_LEVEL_TYPE to Firebase.
    Describe<Events::FallLevelStartEvent>(
        service,
        {K::EVENT_NAME_FALLBACK_LEVEL_LOAD,
         nullptr,
         {{K::PARAM_FALLBACK_TYPE,
           [](const Events::FallLevelStartEvent& e) -> DescribedValue {
               // The enum is sent as its name, so renaming a case in FallbackLevelTypeName changes
               // the reported data.
               return E::FallbackLevelTypeName(e.Type);
           },
           K::PARAM_LEVEL_TYPE},
          {K::PARAM_LEVEL_NUMBER, &Member<Events::FallLevelStartEvent, &Events::FallLevelStartEvent::Level>},
          {K::PARAM_LEVEL_ID, &Member<Events::FallLevelStartEvent, &Events::FallLevelStartEvent::LevelId>},
          {K::PARAM_REPLACE_LEVEL_ID,
           &Member<Events::FallLevelStartEvent, &Events::FallLevelStartEvent::ReplaceLevelId>}}});
    // With a fixed name the name reader is nullptr. No order lists are given, so the parameters
    // keep the order written here: number, id, attempt.
    Describe<E::LevelHomeTransitionEvent>(
        service,
        {K::EVENT_NAME_LEVEL_HOME_TRANSITION,
         nullptr,
         {{K::PARAM_LEVEL_NUMBER, &Member<E::LevelHomeTransitionEvent, &E::LevelHomeTransitionEvent::Level>},
          {K::PARAM_LEVEL_ID, &Member<E::LevelHomeTransitionEvent, &E::LevelHomeTransitionEvent::LevelId>},
          {K::PARAM_ATTEMPT, &Member<E::LevelHomeTransitionEvent, &E::LevelHomeTransitionEvent::Attempt>}}});
    // Unlike the level transition above, this event identifies the level by id alone and has no
    // level number.
    Describe<E::ChallengeHomeTransitionEvent>(
        service, {K::EVENT_NAME_CHALLENGE_HOME_TRANSITION,
                  nullptr,
                  {{K::PARAM_LEVEL_ID,
                    &Member<E::ChallengeHomeTransitionEvent, &E::ChallengeHomeTransitionEvent::LevelId>},
                   {K::PARAM_ATTEMPT,
                    &Member<E::ChallengeHomeTransitionEvent, &E::ChallengeHomeTransitionEvent::Attempt>}}});
    // The type stands for several event names, so the fixed name stays empty and EventNameOf reads
    // the name from each event. The names all share this one parameter list.
    Describe<E::LevelTriggerReachedEvent>(
        service,
        {{},
         &EventNameOf<E::LevelTriggerReachedEvent>,
         {{K::PARAM_STAGE, &Member<E::LevelTriggerReachedEvent, &E::LevelTriggerReachedEvent::Stage>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::LevelTriggerReachedEvent, &E::LevelTriggerReachedEvent::Level>},
          {K::PARAM_LEVEL_ID, &Member<E::LevelTriggerReachedEvent, &E::LevelTriggerReachedEvent::LevelId>}}});
    Describe<E::LevelShopOpenedEvent>(
        service,
        {"level_shop_opened",
         nullptr,
         {{K::PARAM_LEVEL_NUMBER, &Member<E::LevelShopOpenedEvent, &E::LevelShopOpenedEvent::Level>}}});
    // The item type key is a literal, so it has to be edited here and not in AnalyticsConstants.
    Describe<E::LevelShopBoughtEvent>(
        service,
        {"level_shop_bought",
         nullptr,
         {{K::PARAM_CURRENCY_TYPE, &Member<E::LevelShopBoughtEvent, &E::LevelShopBoughtEvent::Currency>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::LevelShopBoughtEvent, &E::LevelShopBoughtEvent::Level>},
          {"item_type", &Member<E::LevelShopBoughtEvent, &E::LevelShopBoughtEvent::ItemType>}}});
    // The layout id is the sole parameter; the level number that many of the other events carry is
    // not part of this one.
    Describe<E::LayoutStateEvent>(
        service, {{},
                  &EventNameOf<E::LayoutStateEvent>,
                  {{K::PARAM_LAYOUT_ID, &Member<E::LayoutStateEvent, &E::LayoutStateEvent::LayoutId>}}});
    // A separate type from the layout state event, because it reports where the layout was opened
    // from and the level in place of a layout id.
    Describe<E::LayoutOpenedEvent>(
        service, {{},
                  &EventNameOf<E::LayoutOpenedEvent>,
                  {{K::PARAM_OPEN_SOURCE, &Member<E::LayoutOpenedEvent, &E::LayoutOpenedEvent::Source>},
                   {K::PARAM_LEVEL_NUMBER, &Member<E::LayoutOpenedEvent, &E::LayoutOpenedEvent::Level>}}});
    // The first order list is empty, which CheckOrder accepts as the parameters' own order. The
    // second, {0, 2, 1, 3}, moves the total ahead of the source: amount, total, source, level. The
    // empty braces must stay, or the second list would slide into the first one's place.
    Describe<E::CurrencyMovedEvent>(
        service, {{},
                  &EventNameOf<E::CurrencyMovedEvent>,
                  {{K::PARAM_AMOUNT, &Member<E::CurrencyMovedEvent, &E::CurrencyMovedEvent::Amount>},
                   {K::PARAM_CURRENCY_SOURCE, &Member<E::CurrencyMovedEvent, &E::CurrencyMovedEvent::Source>},
                   {K::PARAM_TOTAL_AMOUNT, &Member<E::CurrencyMovedEvent, &E::CurrencyMovedEvent::Total>},
                   {K::PARAM_LEVEL_NUMBER, &Member<E::CurrencyMovedEvent, &E::CurrencyMovedEvent::Level>}},
                  {},
                  {0, 2, 1, 3}});
    // Both sides of the exchange go into one event, under the same soft and hard cost keys that
    // FirebaseAnalyticsService uses for soft currency bought with hard.
    Describe<E::CurrencyExchangedEvent>(
        service,
        {K::EVENT_NAME_CURRENCY_EXCHANGED,
         nullptr,
         {{K::PARAM_SOFT_COST, &Member<E::CurrencyExchangedEvent, &E::CurrencyExchangedEvent::Soft>},
          {K::PARAM_HARD_COST, &Member<E::CurrencyExchangedEvent, &E::CurrencyExchangedEvent::Hard>},
          {K::PARAM_OPEN_SOURCE, &Member<E::CurrencyExchangedEvent, &E::CurrencyExchangedEvent::Source>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::CurrencyExchangedEvent, &E::CurrencyExchangedEvent::Level>}}});
    // The value for the payer key is read from the member spelled IsPlayer.
    Describe<E::NoAdsWindowStateEvent>(
        service,
        {{},
         &EventNameOf<E::NoAdsWindowStateEvent>,
         {{K::PARAM_PRODUCT_ID, &Member<E::NoAdsWindowStateEvent, &E::NoAdsWindowStateEvent::ProductId>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::NoAdsWindowStateEvent, &E::NoAdsWindowStateEvent::Level>},
          {K::PARAM_IS_PAYER, &Member<E::NoAdsWindowStateEvent, &E::NoAdsWindowStateEvent::IsPlayer>}}});
    // Opening reports the offer as a whole; the purchase event below adds the part that was
    // bought.
    Describe<E::SequenceOfferOpenedEvent>(
        service,
        {"sequence_offer_opened",
         nullptr,
         {{K::PARAM_OFFER_ID, &Member<E::SequenceOfferOpenedEvent, &E::SequenceOfferOpenedEvent::OfferId>},
          {K::PARAM_LEVEL_NUMBER,
           &Member<E::SequenceOfferOpenedEvent, &E::SequenceOfferOpenedEvent::Level>}}});
    // The sub-offer id sits between offer and level, so the level is third here but second in the
    // opened event.
    Describe<E::SequenceOfferPurchasedEvent>(
        service, {"sequence_offer_purchased",
                  nullptr,
                  {{K::PARAM_OFFER_ID,
                    &Member<E::SequenceOfferPurchasedEvent, &E::SequenceOfferPurchasedEvent::OfferId>},
                   {K::PARAM_SUB_OFFER_ID,
                    &Member<E::SequenceOfferPurchasedEvent, &E::SequenceOfferPurchasedEvent::SubofferId>},
                   {K::PARAM_LEVEL_NUMBER,
                    &Member<E::SequenceOfferPurchasedEvent, &E::SequenceOfferPurchasedEvent::Level>}}});
    // The effect is identified by its id, with the level as the second parameter.
    Describe<E::BallEffectActivatedEvent>(
        service, {"ball_effect_activated",
                  nullptr,
                  {{K::PARAM_BALL_EFFECT_ID,
                    &Member<E::BallEffectActivatedEvent, &E::BallEffectActivatedEvent::EffectId>},
                   {K::PARAM_LEVEL_NUMBER,
                    &Member<E::BallEffectActivatedEvent, &E::BallEffectActivatedEvent::Level>}}});
    // This is the one descriptor that sets the field after the second key. The empty braces hold
    // the place of that second key, so true lands in the right position and the parameter keeps a
    // single key.
    Describe<E::NameChangedEvent>(
        service, {"name_changed",
                  nullptr,
                  {{K::PARAM_NEW_NAME, &Member<E::NameChangedEvent, &E::NameChangedEvent::NewName>, {}, true},
                   {K::PARAM_LEVEL_NUMBER, &Member<E::NameChangedEvent, &E::NameChangedEvent::Level>}}});
    // The room comes before the level here, while both bubble plant events below put the level
    // first. With no order list, that position is the order used.
    Describe<E::PlantStateEvent>(
        service, {{},
                  &EventNameOf<E::PlantStateEvent>,
                  {{K::PARAM_FLOWER_TYPE, &Member<E::PlantStateEvent, &E::PlantStateEvent::FlowerType>},
                   {K::PARAM_FLOWER_STAGE, &Member<E::PlantStateEvent, &E::PlantStateEvent::Stage>},
                   {K::PARAM_FLOWER_SOURCE, &Member<E::PlantStateEvent, &E::PlantStateEvent::Source>},
                   {K::PARAM_ROOM_ID, &Member<E::PlantStateEvent, &E::PlantStateEvent::RoomId>},
                   {K::PARAM_LEVEL_NUMBER, &Member<E::PlantStateEvent, &E::PlantStateEvent::Level>}}});
    // Covers several event names through EventNameOf, whereas claiming a bubble plant has a type
    // of its own because it carries more parameters.
    Describe<E::BubblePlantStateEvent>(
        service,
        {{},
         &EventNameOf<E::BubblePlantStateEvent>,
         {{K::PARAM_LEVEL_NUMBER, &Member<E::BubblePlantStateEvent, &E::BubblePlantStateEvent::Level>},
          {K::PARAM_ROOM_ID, &Member<E::BubblePlantStateEvent, &E::BubblePlantStateEvent::RoomId>}}});
    // Has a fixed name and, beyond the level and room of the state event, reports the flower's
    // type and stage and the currency type.
    Describe<E::BubblePlantClaimEvent>(
        service,
        {K::EVENT_NAME_BUBBLE_FLOWER_CLAIMED,
         nullptr,
         {{K::PARAM_FLOWER_TYPE, &Member<E::BubblePlantClaimEvent, &E::BubblePlantClaimEvent::FlowerType>},
          {K::PARAM_FLOWER_STAGE, &Member<E::BubblePlantClaimEvent, &E::BubblePlantClaimEvent::Stage>},
          {K::PARAM_CURRENCY_TYPE,
           &Member<E::BubblePlantClaimEvent, &E::BubblePlantClaimEvent::CurrencyType>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::BubblePlantClaimEvent, &E::BubblePlantClaimEvent::Level>},
          {K::PARAM_ROOM_ID, &Member<E::BubblePlantClaimEvent, &E::BubblePlantClaimEvent::RoomId>}}});
    // Room state changes share one type and differ by the name carried in the event.
    Describe<E::RoomStateEvent>(
        service, {{},
                  &EventNameOf<E::RoomStateEvent>,
                  {{K::PARAM_ROOM_ID, &Member<E::RoomStateEvent, &E::RoomStateEvent::RoomId>},
                   {K::PARAM_LEVEL_NUMBER, &Member<E::RoomStateEvent, &E::RoomStateEvent::Level>}}});
    // The currency of the price comes directly before the price, so the two can be read as a pair
    // in the debug line.
    Describe<E::DecorAcquiredEvent>(
        service,
        {"decor_acquired",
         nullptr,
         {{K::PARAM_ROOM_ID, &Member<E::DecorAcquiredEvent, &E::DecorAcquiredEvent::RoomId>},
          {K::PARAM_DECOR_ID, &Member<E::DecorAcquiredEvent, &E::DecorAcquiredEvent::DecorId>},
          {K::PARAM_DECOR_VARIANT, &Member<E::DecorAcquiredEvent, &E::DecorAcquiredEvent::DecorVariant>},
          {K::PARAM_DECOR_VARIANT_PRICE_TYPE,
           &Member<E::DecorAcquiredEvent, &E::DecorAcquiredEvent::Currency>},
          {K::PARAM_DECOR_VARIANT_PRICE, &Member<E::DecorAcquiredEvent, &E::DecorAcquiredEvent::Price>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::DecorAcquiredEvent, &E::DecorAcquiredEvent::Level>}}});
    // Has the same two parameters as the all-acquired event below, so the event name is what tells
    // the two apart.
    Describe<E::DecorEachAcquiredEvent>(
        service,
        {K::EVENT_NAME_DECOR_EACH_ACQUIRED,
         nullptr,
         {{K::PARAM_ROOM_ID, &Member<E::DecorEachAcquiredEvent, &E::DecorEachAcquiredEvent::RoomId>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::DecorEachAcquiredEvent, &E::DecorEachAcquiredEvent::Level>}}});
    Describe<E::DecorAllAcquiredEvent>(
        service,
        {"decor_all_acquired",
         nullptr,
         {{K::PARAM_ROOM_ID, &Member<E::DecorAllAcquiredEvent, &E::DecorAllAcquiredEvent::RoomId>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::DecorAllAcquiredEvent, &E::DecorAllAcquiredEvent::Level>}}});
    // The old variant precedes the new one. The new one uses the same key as in the acquired
    // event, so a variant can be followed across both, while the free flag takes the place of the
    // price parameters.
    Describe<E::DecorChangedEvent>(
        service,
        {"decor_changed",
         nullptr,
         {{K::PARAM_ROOM_ID, &Member<E::DecorChangedEvent, &E::DecorChangedEvent::RoomId>},
          {K::PARAM_DECOR_ID, &Member<E::DecorChangedEvent, &E::DecorChangedEvent::DecorId>},
          {K::PARAM_DECOR_VARIANT_OLD, &Member<E::DecorChangedEvent, &E::DecorChangedEvent::OldDecorVariant>},
          {K::PARAM_DECOR_VARIANT, &Member<E::DecorChangedEvent, &E::DecorChangedEvent::DecorVariant>},
          {K::PARAM_DECOR_VARIANT_CHANGE_FREE, &Member<E::DecorChangedEvent, &E::DecorChangedEvent::IsFree>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::DecorChangedEvent, &E::DecorChangedEvent::Level>}}});
    // A click carries no picture id, just the level at which it happened.
    Describe<E::PuzzleCollectionClickedEvent>(
        service, {"puzzle_coll_clicked",
                  nullptr,
                  {{K::PARAM_LEVEL_NUMBER,
                    &Member<E::PuzzleCollectionClickedEvent, &E::PuzzleCollectionClickedEvent::Level>}}});
    // The picture id key is a literal repeated in the next descriptor; the two must be changed
    // together to stay matched.
    Describe<E::PuzzlePieceGotEvent>(
        service,
        {"puzzle_coll_piece_got",
         nullptr,
         {{"picture_id", &Member<E::PuzzlePieceGotEvent, &E::PuzzlePieceGotEvent::PictureId>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::PuzzlePieceGotEvent, &E::PuzzlePieceGotEvent::Level>}}});
    // The list {0, 2, 1} puts the level ahead of the count: picture id, level, pictures count. The
    // empty braces before it leave the other order as written, which is id, count, level.
    Describe<E::PuzzlePictureFinishedEvent>(
        service,
        {"puzzle_coll_picture_finished",
         nullptr,
         {{"picture_id", &Member<E::PuzzlePictureFinishedEvent, &E::PuzzlePictureFinishedEvent::PictureId>},
          {"pictures_count",
           &Member<E::PuzzlePictureFinishedEvent, &E::PuzzlePictureFinishedEvent::PictureCount>},
          {K::PARAM_LEVEL_NUMBER,
           &Member<E::PuzzlePictureFinishedEvent, &E::PuzzlePictureFinishedEvent::Level>}},
         {},
         {0, 2, 1}});
    // The page comes first and the level second, following the common pattern of event data before
    // level.
    Describe<E::RiddlePageCompleteEvent>(
        service,
        {K::EVENT_NAME_RIDDLE_PAGE_COMPLETE,
         nullptr,
         {{K::PARAM_PAGE, &Member<E::RiddlePageCompleteEvent, &E::RiddlePageCompleteEvent::Page>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::RiddlePageCompleteEvent, &E::RiddlePageCompleteEvent::Level>}}});
    // Reports two different levels: the win streak's own under its own key and the player's under
    // the usual level key, so the two members must not be swapped.
    Describe<E::WinstreakStateEvent>(
        service,
        {{},
         &EventNameOf<E::WinstreakStateEvent>,
         {{K::PARAM_WINSTREAK_LEVEL, &Member<E::WinstreakStateEvent, &E::WinstreakStateEvent::StreakLevel>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::WinstreakStateEvent, &E::WinstreakStateEvent::Level>}}});
    // Score, place and competition index are separate parameters, so a place can be related to the
    // competition it belongs to. The event name again comes from the event.
    Describe<E::LeaderboardStateEvent>(
        service,
        {{},
         &EventNameOf<E::LeaderboardStateEvent>,
         {{K::PARAM_LEADERBOARD_SCORE, &Member<E::LeaderboardStateEvent, &E::LeaderboardStateEvent::Score>},
          {K::PARAM_LEADERBOARD_PLACE, &Member<E::LeaderboardStateEvent, &E::LeaderboardStateEvent::Place>},
          {K::PARAM_COMPETITION_INDEX, &Member<E::LeaderboardStateEvent, &E::LeaderboardStateEvent::Index>},
          {K::PARAM_LEVEL_NUMBER, &Member<E::LeaderboardStateEvent, &E::LeaderboardStateEvent::Level>}}});
    // This event supplies a ready-made handler, so changes to its name or parameters belong with
    // SessionTimeEvent and not in a descriptor here.
    service.RegisterEventHandler(Game::Analytics::SessionTimeEvent::Handler());
}

}  // namespace Services::Analytics
