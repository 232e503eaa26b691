/*
 * Builds room records from JSON text, a list of owned plants and a recording analytics sink, then
 * checks them by their return values, the recorded analytics lines and the raw text left in the
 * settings store. The fixture resets the process-wide store around each test, and within a test
 * that store is what carries state from one record to the next. Plants go into a record directly,
 * through the greenhouse interface or through the migration, and end up in the same per-room
 * stash. The checks follow a sequence: expected lines depend on earlier calls, so reordering
 * statements changes the results.
 */
#include "game/rooms/RoomsData.h"
#include "game/rooms/RoomsMigration.h"

#include "RecordingAnalytics.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

using Game::Config::CurrencyType;
using Game::Config::RoomsConfig;
using Game::Data::RoomPlantData;
using Game::Data::RoomsData;
using Game::Rooms::OwnedPlant;

namespace {

// Two progress rooms and one challenge room; plant kinds 4 and 11.
const char* const kRooms = R"({
  "rooms": [
    {"roomId": "room1", "plantSpots": [
        {"plantType": 4, "plantStage": 3, "queueConfig": {"startStage": 1, "plantsCount": 3}},
        {"plantType": 11, "plantStage": 2, "queueConfig": {"startStage": 1, "plantsCount": 2}}],
     "decors": [
        {"id": "sofa", "prices": [{"Currency": 1, "Price": 100}, {"Currency": 2, "Price": 5}]},
        {"id": "lamp", "prices": [{"Currency": 0}]},
        {"id": "rug", "enabled": false, "prices": [{"Currency": 1, "Price": 10}]}]},
    {"roomId": "room2", "plantSpots": [
        {"plantType": 4, "plantStage": 3, "queueConfig": {"startStage": 1}},
        {"plantType": 4, "plantStage": 4, "queueConfig": {"startStage": 1}}]}
  ],
  "challengeRooms": [
    {"roomId": "challenge1", "plantSpots": [{"plantType": 11, "plantStage": 5, "queueConfig": {"startStage": 1}}]}
  ]
})";

class RoomsDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log switch and the main settings store belong to the whole process, not to the
        // fixture, so TearDown has to put both back for the tests that follow.
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
    }
    void TearDown() override
    {
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    // Records made in one test share the settings store, so a second call sees what the first
    // record saved.
    std::unique_ptr<RoomsData> Make(const char* rooms = kRooms)
    {
        RoomsData::Sources sources;
        const std::string text = rooms;
        // The text is captured by value as a string, so the source stays usable after Make
        // returns. Malformed JSON would make parse throw, so the tests pass valid JSON here and
        // keep broken text for the saved plants.
        sources.config = [text] {
            return RoomsConfig::FromJson(nlohmann::json::parse(text), &RoomsData::IsKnownRoom);
        };
        // Reads the member at each call, so a test can change the owned plants after the record is
        // made and the next query sees them.
        sources.ownedPlants = [this] { return owned; };
        sources.plantTypeName = [](std::int32_t type) {
            return type == 4 ? "PLANT_SUNFLOWER" : "PLANT_PANSY";
        };
        sources.analytics = analytics.Source();
        return std::make_unique<RoomsData>(std::move(sources));
    }

    // Plants the player holds outside the rooms, as kind and stage. The record reaches this list
    // through the fixture pointer, so a record must not outlive the fixture.
    std::vector<OwnedPlant> owned;
    // Lines pile up in call order, which is why tests clear them before checking the next step.
    roomstest::RecordingAnalytics analytics;
};

}  // namespace

TEST_F(RoomsDataTest, TheFirstRoomIsOpenUntilThePlayerHoldsEverythingItNeeds)
{
    auto rooms = Make();
    EXPECT_EQ(rooms->LastOpenPrRoom(), 0);
    EXPECT_EQ(rooms->LastOpenChRoom(), -1);
    EXPECT_EQ(rooms->CurrentRoom()->RoomId(), "room1");

    // The first plant sent opens the first room, then moves in.
    ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(4, 3, 0)));
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"room_unlocked room1",
                                                         "flower_moved_to_room room1 PLANT_SUNFLOWER 3"}));
    EXPECT_EQ(rooms->prRooms[0].plantsInRoom[0].PlaceIndex, -1);

    // Two stage-1 pansies merge into the missing stage-2 pansy: room 1 passes
    // the fill check and room 2 opens, reported at the next plant sent.
    owned = {{11, 1}, {11, 1}};
    // Room 1 needs kind 4 stage 3, already in its stash, and kind 11 stage 2, which the two
    // stage-1 plants make up (2 x stage 1 = 1 x stage 2). Asking for the open room reports nothing
    // by itself.
    EXPECT_EQ(rooms->LastOpenPrRoom(), 1);
    analytics.lines.clear();
    ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(11, 2, 1)));
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"flower_moved_to_room room1 PLANT_PANSY 2",
                                                         "room_unlocked room2", "room_filled room1"}));
    // The default -5 is no valid room index, so a missing key cannot pass for a stored marker.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RoomPrUnlocked", -5), 1);

    // A plant whose kind and stage a room already holds goes to the next open room.
    analytics.lines.clear();
    // Room 1 already holds kind 4 stage 3, while room 2 has a free spot for the same pair.
    ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(4, 3, 0)));
    EXPECT_EQ(rooms->prRooms[1].plantsInRoom.size(), 1u);
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"flower_moved_to_room room2 PLANT_SUNFLOWER 3"}));
    // No open room takes a plant of no spot, or a challenge plant before its room opens.
    EXPECT_FALSE(rooms->AddPlantToRoom(RoomPlantData(4, 2, 0)));
    EXPECT_FALSE(rooms->AddPlantToRoom(RoomPlantData(11, 5, 0)));
}

TEST_F(RoomsDataTest, WithEveryProgressRoomFilledTheChallengeRoomsFollow)
{
    auto rooms = Make();
    // Rooms 1 and 2 both need kind 4 stage 3, yet one such plant is owned. Both still pass, so the
    // fill check measures each room against the whole list and does not use plants up from room to
    // room.
    owned = {{4, 3}, {11, 2}, {4, 4}};
    // The index stays at the last progress room (1 of 0..1) once all are filled. CurrentRoom is
    // what moves on to the challenge room.
    EXPECT_EQ(rooms->LastOpenPrRoom(), 1);
    EXPECT_TRUE(rooms->IsProgressRoomsComplete());
    EXPECT_EQ(rooms->LastOpenChRoom(), 0);
    EXPECT_EQ(rooms->CurrentRoom()->RoomId(), "challenge1");

    // The order matters: the first kind 4 stage 3 plant goes to room 1, and the second finds that
    // pair taken there and goes to room 2.
    for (const auto& plant :
         {RoomPlantData(4, 3, 0), RoomPlantData(11, 2, 0), RoomPlantData(4, 3, 0), RoomPlantData(4, 4, 0)}) {
        ASSERT_TRUE(rooms->AddPlantToRoom(plant));
    }
    // The last progress room passing changes no progress marker.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RoomPrUnlocked", -5), 1);
    analytics.lines.clear();
    ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(11, 5, 0)));
    EXPECT_EQ(analytics.lines,
              (std::vector<std::string>{"flower_moved_to_room challenge1 PLANT_PANSY 5",
                                        "room_unlocked challenge1", "room_filled challenge1"}));
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("RoomChUnlocked", -5), 0);

    // Without challenge rooms the player stays in the last progress room.
    auto only =
        Make(R"({"rooms": [{"roomId": "room1", "plantSpots": [{"plantType": 4, "plantStage": 1}]}]})");
    owned = {{4, 1}};
    EXPECT_EQ(only->CurrentRoom()->RoomId(), "room1");
    // The index is 0 although the challenge list is empty, so it does not prove that such a room
    // exists. CurrentRoom covers that case by staying in the progress room.
    EXPECT_EQ(only->LastOpenChRoom(), 0);
    // And without any room nothing is taken.
    auto none = Make(R"({})");
    EXPECT_EQ(none->CurrentRoom(), nullptr);
    EXPECT_FALSE(none->AddPlantToRoom(RoomPlantData(4, 1, 0)));
}

// The greenhouse sees the rooms only through its interface: the configured
// spots, the plants each room holds, the open rooms, and a plant it sends.
TEST_F(RoomsDataTest, TheGreenhouseSeesAndFillsTheSavedRooms)
{
    auto record = Make();
    Game::Merge::IGreenhouseRooms& rooms = *record;
    EXPECT_EQ(rooms.CurrentRoomId(), "room1");
    EXPECT_EQ(rooms.LastOpenProgressRoom(), 0);
    EXPECT_EQ(rooms.LastOpenChallengeRoom(), -1);
    ASSERT_EQ(rooms.ProgressRooms().size(), 2u);
    ASSERT_EQ(rooms.ChallengeRooms().size(), 1u);
    const auto first = rooms.ProgressRooms()[0];
    ASSERT_EQ(first.spots.size(), 2u);
    EXPECT_EQ(first.spots[0].plantType, 4);
    EXPECT_EQ(first.spots[0].plantStage, 3);
    EXPECT_EQ(first.spots[0].queueConfig.startStage, 1);
    EXPECT_EQ(first.spots[0].queueConfig.plantsCount, 3);
    EXPECT_TRUE(first.plantsInRoom.empty());

    EXPECT_FALSE(rooms.AddPlantToRoom({4, 2, 0, -1})) << "no spot wants a stage-2 sunflower";
    // The fields here are kind, stage, added stage and place. The four-argument RoomPlantData
    // constructor takes the place before the added stage, so the two lists are not
    // interchangeable.
    ASSERT_TRUE(rooms.AddPlantToRoom({4, 3, 1, 5}));
    ASSERT_TRUE(rooms.AddPlantToRoom({11, 2, 0, -1}));
    // The plants wait in the first room's stash, whatever place the sender named.
    const auto filled = rooms.ProgressRooms()[0];
    ASSERT_EQ(filled.plantsInRoom.size(), 2u);
    EXPECT_EQ(filled.plantsInRoom[0].plantType, 4);
    EXPECT_EQ(filled.plantsInRoom[0].addedStage, 1);
    EXPECT_EQ(filled.plantsInRoom[0].placeIndex, -1);
    EXPECT_FALSE(filled.allPlantsPlaced);
    // No plants are owned in this test, so the stash alone fills room 1 and opens room 2.
    EXPECT_EQ(rooms.LastOpenProgressRoom(), 1);
    EXPECT_EQ(rooms.CurrentRoomId(), "room2");
    // Compares the exact text, so a change in key order, key names or spacing fails here. It is
    // read while the record is still alive, which shows that saving does not wait for its
    // destruction.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("PrPlantsroom1"),
              R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":1,"PlaceIndex":-1},)"
              R"({"PlantType":11,"PlantStage":2,"AddedUiStage":0,"PlaceIndex":-1}]})");
    // The first argument is the plant's position in the stash, the second its place in the room.
    // Both plants must leave -1 before the room counts as placed.
    record->prRooms[0].SetPlaceIndex(0, 0);
    record->prRooms[0].SetPlaceIndex(1, 1);
    EXPECT_TRUE(rooms.ProgressRooms()[0].allPlantsPlaced);
}

TEST_F(RoomsDataTest, RoomPlantsAreSavedAsCompactJsonAndComeBackAfterARestart)
{
    {
        // The inner scope destroys this record, so the next one can get its plants only from the
        // store.
        auto rooms = Make();
        ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(4, 3, 1)));
        ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(11, 2, 0)));
        rooms->prRooms[0].SetPlaceIndex(1, 3);
        EXPECT_TRUE(rooms->prRooms[0].IsAllPlantsAdded());
        // The plant at position 0 still has place -1. Added means that every spot has its plant in
        // the stash, placed or not.
        EXPECT_FALSE(rooms->prRooms[0].IsAllPlantsPlaced());
    }
    EXPECT_EQ(eng::SettingsStore::Main().GetString("PrPlantsroom1"),
              R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":1,"PlaceIndex":-1},)"
              R"({"PlantType":11,"PlantStage":2,"AddedUiStage":0,"PlaceIndex":3}]})");
    auto again = Make();
    EXPECT_EQ(again->prRooms[0].plantsInRoom,
              (std::vector<RoomPlantData>{RoomPlantData(4, 3, -1, 1), RoomPlantData(11, 2, 3, 0)}));
    again->prRooms[0].SetPlaceIndex(0, 0);
    again->prRooms[0].SetPlaceIndex(1, 1);
    EXPECT_TRUE(again->prRooms[0].IsAllPlantsPlaced());
}

TEST_F(RoomsDataTest, UnreadableSavedPlantsAreKeptAsideAndNotOverwritten)
{
    // Four ways to fail: text that is not JSON, a plant with missing keys, a negative kind, and a
    // root that is an array instead of an object.
    const char* const broken[] = {"{not json", R"({"plants":[{"PlantType":4}]})",
                                  R"({"plants":[{"PlantType":-3,)"
                                  R"("PlantStage":1,"AddedUiStage":0,"PlaceIndex":-1}]})",
                                  R"([1,2])"};
    for (const char* text : broken) {
        eng::SettingsStore::Main().OpenInMemory();
        // Must come before Make, because the record loads its saved plants while it is being
        // built.
        eng::SettingsStore::Main().SetString("PrPlantsroom1", text);
        auto rooms = Make();
        EXPECT_TRUE(rooms->prRooms[0].plantsInRoom.empty()) << text;
        // Adding a plant saves the room under its normal key, which would lose the old text had it
        // not been moved to the separate key.
        ASSERT_TRUE(rooms->AddPlantToRoom(RoomPlantData(4, 3, 0)));
        EXPECT_EQ(eng::SettingsStore::Main().GetString("PrPlantsUnreadroom1"), text);
    }
}

TEST_F(RoomsDataTest, DecorPurchasesReportEachRoomMilestone)
{
    auto rooms = Make();
    Game::Data::RoomData& room = rooms->prRooms[0];
    room.SetDecorBought("sofa", 1);
    room.SetDecorBought("lamp", 0);
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"decor_acquired room1 sofa 1 hard 5",
                                                         "decor_acquired room1 lamp 0 reward 0"}));
    analytics.lines.clear();
    // The rug is disabled but still counts towards the milestones. With it, sofa, lamp and rug
    // have one variant each.
    room.SetDecorBought("rug", 0);  // now every decor has a variant, some are still unbought
    // Sofa variant 0 is the last of the four variants (sofa 2, lamp 1, rug 1). Buying it again in
    // the next call repeats both reports.
    room.SetDecorBought("sofa", 0);
    room.SetDecorBought("sofa", 0);
    EXPECT_EQ(analytics.lines,
              (std::vector<std::string>{"decor_acquired room1 rug 0 soft 10", "decor_each_acquired room1",
                                        "decor_acquired room1 sofa 0 soft 100", "decor_all_acquired room1",
                                        "decor_acquired room1 sofa 0 soft 100", "decor_all_acquired room1"}));
    // Counts decors, not variants: the sofa with both variants is one, the lamp the other.
    EXPECT_EQ(room.GetBoughtDecorCount(), 2) << "the disabled rug does not count";
    EXPECT_TRUE(room.IsDecorBought("sofa", 1));
    EXPECT_FALSE(room.IsDecorBought("sofa", 2));

    analytics.lines.clear();
    // -1 means no variant is chosen yet, and it appears as the old value in the first change
    // report.
    EXPECT_EQ(room.GetDecorVariant("sofa"), -1);
    room.SetDecorVariant("sofa", 1, false);
    room.SetDecorVariant("sofa", 0, true);
    EXPECT_EQ(room.GetDecorVariant("sofa"), 0);
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"decor_changed room1 sofa -1 1 paid",
                                                         "decor_changed room1 sofa 1 0 free"}));
}

TEST_F(RoomsDataTest, OnlyRoomsOfTheGamesOwnScenesAndUsableSpotsAreRead)
{
    auto rooms = Make(R"({"rooms": [
        {"roomId": "../room1"},
        {"roomId": "attic"},
        {"roomId": "room2", "plantSpots": [
            {"plantType": 4, "plantStage": 3},
            {"plantType": 4, "plantStage": 3},
            {"plantType": 4, "plantStage": 30},
            {"plantType": 4, "plantStage": 15, "queueConfig": {"startStage": 1}}],
         "decors": [{"id": "a b"}, {"id": "shelf", "prices": [{"Currency": 7, "Price": 1}]}]},
        {"roomId": "room2"}]})");
    // Unknown room ids are dropped, and of the two room2 entries the first stays, since the second
    // has no spots or decors.
    ASSERT_EQ(rooms->prRooms.size(), 1u);
    EXPECT_EQ(rooms->prRooms[0].RoomId(), "room2");
    // Of four spots one is left: the repeated pair counts once, and stages 30 and 15 are dropped.
    EXPECT_EQ(rooms->prRooms[0].GetSpotsConfig().size(), 1u);
    ASSERT_EQ(rooms->prRooms[0].GetDecors().size(), 1u);
    // Currency 7 is read as reward, and the decor is kept.
    EXPECT_EQ(rooms->prRooms[0].GetDecors()[0].prices[0].Currency, CurrencyType::reward);
    // The lookup returns the stored element itself, so changes made through the pointer reach the
    // record.
    EXPECT_EQ(rooms->GetRoomData("room2"), &rooms->prRooms[0]);
    EXPECT_EQ(rooms->GetRoomData("attic"), nullptr);
}

TEST_F(RoomsDataTest, TheMigrationDescribesTheProgressRoomsAndFillsTheirStashes)
{
    RoomsData::Sources sources;
    sources.config = [] {
        return RoomsConfig::FromJson(nlohmann::json::parse(kRooms), &RoomsData::IsKnownRoom);
    };
    Game::Rooms::RoomsMigration migration(sources);
    const auto rooms = migration.LoadRooms();
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].spotCount, 2);
    // Room 1 has spots of stages 3 and 2, so the smallest is 2; room 2 has 3 and 4, giving 3.
    EXPECT_EQ(rooms[0].smallestSpotStage, 2);
    EXPECT_EQ(rooms[1].smallestSpotStage, 3);
    // The arguments are room index, kind, stage and added stage. The plant goes straight to room 2
    // while room 1 is still empty, so the open-room order does not apply here.
    migration.AddPlantToRoom(1, 4, 4, 2);
    // Index 5 is outside the two progress rooms, and the call has no effect on room 2's stash.
    migration.AddPlantToRoom(5, 4, 4, 2);
    // The game's own record, made after the migration, finds the plant in room 2's stash.
    EXPECT_EQ(Make()->prRooms[1].plantsInRoom, (std::vector<RoomPlantData>{RoomPlantData(4, 4, -1, 2)}));
    EXPECT_EQ(migration.LoadRooms()[1].plantCount, 1);
}
