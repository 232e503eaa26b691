/*
 * Pairs each event's reported name with the names of its explicit values and a list of automatic
 * parameters picked by letter. The template arguments type the explicit values, one argument per
 * name in the same order, so a change to either list needs the same change in the other. The
 * entries are inline static members: the program holds one object per event however many files
 * include the header. Each entry calls Set while it is being initialised, normally before main, so
 * Set cannot rely on anything that start-up code creates later.
 */
#pragma once

#include "game/analytics/CustomAnalyticsEvent.h"

#include <string>

namespace Game::Analytics::CustomEvents {

// The catalogue of custom event definitions, mirroring the typed events.
// Each entry has a fresh list of automatic parameters. Nothing in the game
// reports through it; it is kept for tools and future reports. Built at
// program start, read-only afterwards.
class AnalyticsEvents {
public:
    // The automatic-parameter lists, each call a fresh list.
    static CustomAnalyticsEvent<>::AutoParameters Set(char set);
    // One int matches one name: a value of 3 belongs to "attempt", and Set('A') supplies the rest
    // of the parameters.
    static inline const CustomAnalyticsEvent<int> LevelStart{"level_start", {"attempt"}, Set('A')};
    // All three values are texts, so the compiler cannot notice swapped arguments; only their
    // position tells the level id from the replaced one. Unlike the plain level events around it,
    // this one takes Set('D').
    static inline const CustomAnalyticsEvent<std::string, std::string, std::string> FallLevelStart{
        "fallback_level_load", {"fallback_type", "level_id", "replace_level_id"}, Set('D')};
    // Attempt and ball count are both ints and are told apart by position only: 2, 15, 48.5f
    // stands for attempt 2, 15 balls and a game time of 48.5.
    static inline const CustomAnalyticsEvent<int, int, float> LevelComplete{
        "level_complete", {"attempt", "balls_count", "game_time"}, Set('A')};
    static inline const CustomAnalyticsEvent<int, int> LevelFail{
        "level_fail", {"attempt", "balls_count"}, Set('A')};
    static inline const CustomAnalyticsEvent<int> LevelRestart{"level_restart", {"attempt"}, Set('A')};
    // The member name and the reported name differ: search for "level_quit" when tracing this
    // event in reports.
    static inline const CustomAnalyticsEvent<int> LevelHomeTransition{"level_quit", {"attempt"}, Set('A')};
    // With an empty template list there are no value names to give, so the set directly follows
    // the event name. Adding a value means adding both its type and a name list.
    static inline const CustomAnalyticsEvent<> BonusLevelStart{"bonus_level_start", Set('B')};
    static inline const CustomAnalyticsEvent<> BonusLevelComplete{"bonus_level_complete", Set('B')};
    static inline const CustomAnalyticsEvent<> BonusLevelFail{"bonus_level_fail", Set('B')};
    static inline const CustomAnalyticsEvent<> BonusLevelRestart{"bonus_level_restart", Set('B')};
    // Challenge levels carry an attempt number, which the bonus and riddle start events do not,
    // and they take their own set, 'C'.
    static inline const CustomAnalyticsEvent<int> ChallengeLevelStart{
        "challenge_level_start", {"attempt"}, Set('C')};
    static inline const CustomAnalyticsEvent<int> ChallengeLevelComplete{
        "challenge_level_complete", {"attempt"}, Set('C')};
    static inline const CustomAnalyticsEvent<int> ChallengeLevelFail{
        "challenge_level_fail", {"attempt"}, Set('C')};
    static inline const CustomAnalyticsEvent<int> ChallengeLevelRestart{
        "challenge_level_restart", {"attempt"}, Set('C')};
    static inline const CustomAnalyticsEvent<int> ChallengeHomeTransition{
        "challenge_level_quit", {"attempt"}, Set('C')};
    // The same event name is reported by AnalyticsLevelStageTrigger through its typed event, with
    // the stage set on the component. Renaming it here does not rename it there.
    static inline const CustomAnalyticsEvent<int> LevelTriggerReached{
        "level_trigger_reached", {"stage"}, Set('A')};
    static inline const CustomAnalyticsEvent<int> LevelPinReached{"level_pin_reached", {"stage"}, Set('A')};
    static inline const CustomAnalyticsEvent<> RiddleLevelStart{"riddle_level_start", Set('B')};
    static inline const CustomAnalyticsEvent<> RiddleLevelComplete{"riddle_level_complete", Set('B')};
    static inline const CustomAnalyticsEvent<> RiddleLevelFail{"riddle_level_fail", Set('B')};
    static inline const CustomAnalyticsEvent<> RiddleLevelRestart{"riddle_level_restart", Set('B')};
    // The one riddle event with an explicit value; it still shares Set('B') with the other riddle
    // and bonus events.
    static inline const CustomAnalyticsEvent<int> RiddlePageComplete{
        "riddle_level_page_complete", {"page"}, Set('B')};
    // The amount is a whole number although coins are held as doubles elsewhere.
    // AnalyticsModule::ToReportedCoins describes the narrowing used for reports: 12.9 coins become
    // 12.
    static inline const CustomAnalyticsEvent<int, std::string> SoftCurrencyMoved{
        "soft_currency_moved", {"cost_soft", "currency_source"}, Set('F')};
    // Both the amount's name and the set differ from the soft currency event, so one definition
    // cannot serve both currencies.
    static inline const CustomAnalyticsEvent<int, std::string> HardCurrencyMoved{
        "hard_currency_moved", {"cost_hard", "currency_source"}, Set('G')};
    // Set('E') is used by the three no-ads events only, so changing that set leaves the other
    // entries as they are.
    static inline const CustomAnalyticsEvent<std::string> NoAdsWindowOpened{
        "noads_window_opened", {"product_id"}, Set('E')};
    static inline const CustomAnalyticsEvent<std::string> NoAdsWindowClosed{
        "noads_window_closed", {"product_id"}, Set('E')};
    static inline const CustomAnalyticsEvent<std::string> NoAdsOfferAppeared{
        "noads_offer_appeared", {"product_id"}, Set('E')};
    static inline const CustomAnalyticsEvent<std::string> CurrencyExchangeOpened{
        "currency_exchange_opened", {"open_source"}, Set('D')};
    // The soft amount comes before the hard one and both are ints, so a swap would compile: 500,
    // 10 stands for 500 soft and 10 hard.
    static inline const CustomAnalyticsEvent<int, int, std::string> CurrencyExchanged{
        "currency_exchanged", {"cost_soft", "cost_hard", "open_source"}, Set('D')};
    static inline const CustomAnalyticsEvent<std::string> HardShopOpened{
        "shop_openned", {"open_source"}, Set('D')};
    static inline const CustomAnalyticsEvent<std::string> SkinShopOpened{
        "skin_shop_opened", {"open_source"}, Set('D')};
    static inline const CustomAnalyticsEvent<> GalleryShopOpened{"gallery_shop_opened", Set('D')};
    static inline const CustomAnalyticsEvent<std::string> CurrencyShopOpened{
        "currency_shop_opened", {"open_source"}, Set('D')};
    // Whether the room is the current one is told by the event name, not by a flag; this event and
    // the next carry the same single value.
    static inline const CustomAnalyticsEvent<std::string> CurrentRoomOpened{
        "room_opened_current", {"room_id"}, Set('D')};
    static inline const CustomAnalyticsEvent<std::string> OtherRoomOpened{
        "room_opened_other", {"room_id"}, Set('D')};
    static inline const CustomAnalyticsEvent<> RoomListOpened{"room_list_opened", Set('D')};
    // Set('H') is shared by the unlock and fill events here and the two decor completion events
    // below, while opening a room uses 'D'.
    static inline const CustomAnalyticsEvent<std::string> RoomUnlocked{
        "room_unlocked", {"room_id"}, Set('H')};
    static inline const CustomAnalyticsEvent<std::string> RoomFilled{"room_filled", {"room_id"}, Set('H')};
    static inline const CustomAnalyticsEvent<std::string> RoomFilledAndSet{
        "room_filled_and_set", {"room_id"}, Set('H')};
    // The price type sits between two ints: "room1", "lamp", 2, "soft", 300 stands for variant 2
    // of the lamp at a price of 300 soft.
    static inline const CustomAnalyticsEvent<std::string, std::string, int, std::string, int> DecorAcquired{
        "decor_acquired",
        {"room_id", "decor_id", "decor_variant", "decor_variant_price_type", "decor_variant_price"},
        Set('D')};
    static inline const CustomAnalyticsEvent<std::string> DecorEachAcquired{
        "decor_each_acquired", {"room_id"}, Set('H')};
    static inline const CustomAnalyticsEvent<std::string> DecorAllAcquired{
        "decor_all_acquired", {"room_id"}, Set('H')};
    // The old variant comes before the new one, and both are ints: 1, 3, true stands for a free
    // change from variant 1 to variant 3.
    static inline const CustomAnalyticsEvent<std::string, std::string, int, int, bool> DecorChanged{
        "decor_changed",
        {"room_id", "decor_id", "decor_variant_old", "decor_variant", "decor_variant_change_free"},
        Set('D')};
    static inline const CustomAnalyticsEvent<std::string, int, std::string> FlowerAcquired{
        "flower_acquired", {"flower_type", "flower_stage", "flower_source"}, Set('R')};
    static inline const CustomAnalyticsEvent<std::string, int> FlowerCollected{
        "flower_collected", {"flower_type", "flower_stage"}, Set('R')};
    static inline const CustomAnalyticsEvent<std::string, int> FlowerMerged{
        "flower_merged", {"flower_type", "flower_stage"}, Set('R')};
    // The room id leads here, whereas PlantMovedToRoom puts the flower type first. Both are texts,
    // so copying an argument list from one to the other would compile with the values crossed.
    static inline const CustomAnalyticsEvent<std::string, std::string, int> FlowerPlaced{
        "flower_placed", {"room_id", "flower_type", "flower_stage"}, Set('D')};
    static inline const CustomAnalyticsEvent<std::string, std::string, int> FlowerSwapped{
        "flower_swapped", {"room_id", "flower_type", "flower_stage"}, Set('D')};
    static inline const CustomAnalyticsEvent<std::string, std::string> PlantMovedToRoom{
        "plant_moved_to_room", {"flower_type", "room_id"}, Set('D')};
    static inline const CustomAnalyticsEvent<> BubbleFlowerAppeared{"bubble_flower_appeared", Set('R')};
    static inline const CustomAnalyticsEvent<> BubbleFlowerClicked{"bubble_flower_clicked", Set('R')};
    static inline const CustomAnalyticsEvent<std::string, int, std::string> BubbleFlowerClaimed{
        "bubble_flower_claimed", {"flower_type", "flower_stage", "currency_type"}, Set('R')};
    // The offer id is an int here, while the mediator's TrackCircleOfferEvent takes its offer id
    // as text.
    static inline const CustomAnalyticsEvent<int> SequenceOfferOpened{
        "sequence_offer_opened", {"offer_id"}, Set('D')};
    static inline const CustomAnalyticsEvent<int, int> SequenceOfferPurchased{
        "sequence_offer_purchased", {"offer_id", "sub_offer_id"}, Set('D')};
    static inline const CustomAnalyticsEvent<int> BallEffectActivated{
        "ball_effect_activated", {"ball_effect_id"}, Set('D')};
    static inline const CustomAnalyticsEvent<> LevelShopOpened{"level_shop_opened", Set('D')};
    static inline const CustomAnalyticsEvent<std::string, std::string> LevelShopBought{
        "level_shop_bought", {"currency_type", "item_type"}, Set('D')};
    static inline const CustomAnalyticsEvent<std::string> NameChanged{"name_changed", {"new_name"}, Set('D')};
    // Three ints in the order score, place, competition: 1200, 4, 2 stands for 1200 points, fourth
    // place, competition 2. LeaderboardEventOver uses the same names in the same order, so keep
    // the two aligned.
    static inline const CustomAnalyticsEvent<int, int, int> LeaderboardScoreChanged{
        "leaderboard_score_changed",
        {"leaderboard_score", "leaderboard_place", "competition_index"},
        Set('D')};
    static inline const CustomAnalyticsEvent<int, int, int> LeaderboardEventOver{
        "leaderboard_over", {"leaderboard_score", "leaderboard_place", "competition_index"}, Set('D')};
    static inline const CustomAnalyticsEvent<int> WinStreakShown{
        "win_streak_shown", {"levels_in_streak"}, Set('D')};
    static inline const CustomAnalyticsEvent<int> WinStreakCanceled{
        "win_streak_canceled", {"levels_in_streak"}, Set('D')};
    static inline const CustomAnalyticsEvent<int> WinStreakChestClaimed{
        "win_streak_chest_claimed", {"levels_in_streak"}, Set('D')};
    // The two layout events are the only entries built with '-' instead of a letter. Their names
    // are also the ones AnalyticsModule::TrackLayoutState is given as its event name.
    static inline const CustomAnalyticsEvent<std::string> LayoutActivated{
        "layout_activated", {"layout_id"}, Set('-')};
    static inline const CustomAnalyticsEvent<std::string> LayoutDeactivated{
        "layout_deactivated", {"layout_id"}, Set('-')};
    static inline const CustomAnalyticsEvent<> PuzzleCollectionClicked{"puzzle_coll_clicked", Set('D')};
    static inline const CustomAnalyticsEvent<int> PuzzlePieceGot{
        "puzzle_coll_piece_got", {"picture_id"}, Set('D')};
    // The picture's id comes first and the count second; both are ints, so only the order
    // separates them.
    static inline const CustomAnalyticsEvent<int, int> PuzzlePictureFinished{
        "puzzle_coll_picture_finished", {"picture_id", "pictures_count"}, Set('D')};
};

}  // namespace Game::Analytics::CustomEvents
