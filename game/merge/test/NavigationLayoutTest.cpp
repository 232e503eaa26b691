// The greenhouse's tab bar in the built "Gallery" scene, headless: which tabs
// open when, the locked tooltips, the bar's locks, and the pages it switches.
#include "GreenhouseScene.h"

namespace {

using namespace greenhouse_test;

class NavigationLayoutTest : public GreenhouseScene {};

TEST(TabBarRulesTest, TabsOpenWithTheFirstRoomAndTheShopLevel)
{
    struct Case {
        int roomPlants;
        bool filled;
        int userLevel;
        bool collectionLocked;
        bool roomLocked;
        bool shopLocked;
    };
    const Case cases[] = {
        {0, false, 0, true, true, true},     // a new player
        {1, false, 13, true, false, true},   // playing level 14
        {1, true, 14, false, false, false},  // playing level 15: the shop opens
        {2, true, 40, false, false, false},
    };
    for (const Case& c : cases) {
        const TabButtonStates s =
            TabBarRules::ButtonStates(Tab::Room, c.roomPlants, c.filled, c.userLevel, 15);
        EXPECT_EQ(s.collectionLocked, c.collectionLocked) << c.roomPlants << " " << c.userLevel;
        EXPECT_EQ(s.roomLocked, c.roomLocked) << c.roomPlants << " " << c.userLevel;
        EXPECT_EQ(s.shopLocked, c.shopLocked) << c.roomPlants << " " << c.userLevel;
        EXPECT_TRUE(s.roomActive);
        EXPECT_FALSE(s.homeActive || s.collectionActive || s.shopActive);
    }
}

TEST(TabBarRulesTest, ARoomIsFilledWhenOwnedPlantsCoverEverySpotWithoutAPlant)
{
    GreenhouseRoom room;
    RoomPlantSpotConfig tulip;
    tulip.plantType = 7;
    tulip.plantStage = 4;
    tulip.queueConfig.startStage = 2;
    RoomPlantSpotConfig rose = tulip;
    rose.plantType = 5;
    room.spots = {tulip, rose};
    const auto plant = [](int type, int stage) {
        UserPlantData p;
        p.plantType = type;
        p.currentStage = stage;
        return p;
    };
    struct Case {
        std::vector<RoomPlantData> inRoom;
        std::vector<UserPlantData> owned;
        bool filled;
    };
    const Case cases[] = {
        {{}, {plant(7, 4), plant(5, 4)}, true},
        // Two tulips of stage 3 merge into one of stage 4.
        {{}, {plant(7, 3), plant(7, 3), plant(5, 4)}, true},
        {{}, {plant(7, 3), plant(5, 4)}, false},
        // A plant past the spot's stage never counts.
        {{}, {plant(7, 5), plant(5, 4)}, false},
        {{RoomPlantData{7, 4, 0, 0}}, {plant(5, 4)}, true},
        {{RoomPlantData{7, 4, 0, 0}}, {plant(7, 4)}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        room.plantsInRoom = cases[i].inRoom;
        EXPECT_EQ(TabBarRules::RoomFillCheck(room, cases[i].owned), cases[i].filled) << "case " << i;
    }
}

TEST_F(NavigationLayoutTest, ANewPlayersLockedTabsExplainThemselvesAndTheShopDoesNothing)
{
    Start(0);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    EXPECT_TRUE(bar->homeButton.Get()->IsActive());
    EXPECT_TRUE(bar->collectionButton.Get()->IsLocked());
    EXPECT_TRUE(bar->roomButton.Get()->IsLocked());
    EXPECT_TRUE(bar->shopButton.Get()->IsLocked());

    Tap(bar->collectionButton);
    EXPECT_TRUE(bar->IsTooltipShown());
    EXPECT_EQ(TooltipKey(), "collection_unlock_tooltip");
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    // It grows, stays about two seconds and shrinks away: gone after 2.5 s.
    Frames(50);
    EXPECT_TRUE(bar->IsTooltipShown());
    Frames(12);
    EXPECT_FALSE(bar->IsTooltipShown());

    // Any press closes it early.
    Tap(bar->roomButton);
    ASSERT_TRUE(bar->IsTooltipShown());
    EXPECT_EQ(TooltipKey(), "room_unlock_tooltip");
    eng::TouchFeed::Main().MouseDown({10.0f, 10.0f});
    eng::TouchFeed::Main().BeginFrame();
    Frames(10);
    eng::TouchFeed::Main().MouseUp({10.0f, 10.0f});
    eng::TouchFeed::Main().BeginFrame();
    eng::TouchFeed::Main().BeginFrame();
    EXPECT_FALSE(bar->IsTooltipShown());
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    EXPECT_TRUE(roomViews.empty());

    // The shop tab below its level takes no tap at all.
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    EXPECT_FALSE(bar->IsTooltipShown());
    EXPECT_TRUE(Shown("GreenhouseMainLayout"));
}

TEST_F(NavigationLayoutTest, TheShopTabShowsTheShopPageAndHomeComesBack)
{
    // The gallery shop's page comes from its area; the hard shop has none yet.
    GreenhousePageMakers::Current().Set("GalleryShopLayout", [](eng::SceneObject& container) {
        GreenhouseEmptyPage::Create(container, "GalleryShopLayout");
    });
    Start(14);
    ASSERT_FALSE(bar->shopButton.Get()->IsLocked());
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::HardShop);
    EXPECT_TRUE(Shown("HardShopLayout"));
    EXPECT_FALSE(Shown("GreenhouseMainLayout"));
    EXPECT_TRUE(bar->shopButton.Get()->IsActive());
    Tap(bar->homeButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    EXPECT_FALSE(Shown("HardShopLayout"));
    EXPECT_TRUE(Shown("GreenhouseMainLayout"));

    config->newHardShopEnabled = true;
    Tap(bar->shopButton);
    EXPECT_TRUE(Shown("GalleryShopLayout"));
    // The shop closed from elsewhere takes the bar back to the grid.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("GalleryShopLayout", false);
    Frames(20);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    EXPECT_TRUE(Shown("GreenhouseMainLayout"));
}

TEST_F(NavigationLayoutTest, EachLockHolderFreesOnlyItsOwnHold)
{
    Start(14);
    bar->SetTutorLocked(true);
    bar->HoldLock(TabBarLock::Merge, true);
    bar->HoldLock(TabBarLock::Merge, false);
    // A merge ending during a tutorial step leaves the bar locked.
    EXPECT_TRUE(bar->IsLocked());
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    bar->HoldLock(TabBarLock::PlantFlights, true);
    bar->SetTutorLocked(false);
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    bar->HoldLock(TabBarLock::PlantFlights, false);
    EXPECT_FALSE(bar->IsLocked());
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::HardShop);
}

TEST_F(NavigationLayoutTest, TheRoomTabOpensWithTheFirstRoomsPlantAndMarksAStashedOne)
{
    rooms->plantsInRoom = {RoomPlantData{4, 5, 0, -1}};
    Start(14);
    EXPECT_TRUE(bar->IsRoomUnlocked());
    EXPECT_FALSE(bar->IsCollectionUnlocked());
    EXPECT_TRUE(bar->plantNotification.Get()->activeSelf());

    // While the tutorial points at the room, the other tabs do nothing.
    bar->ShowRoomNotificationArrow();
    Tap(bar->shopButton);
    Tap(bar->collectionButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Gallery);
    EXPECT_FALSE(bar->IsTooltipShown());

    Tap(bar->roomButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::Room);
    EXPECT_TRUE(Shown("RoomMenuLayout"));
    EXPECT_FALSE(Shown("GreenhouseMainLayout"));
    EXPECT_EQ(roomViews, std::vector<bool>{true});
    EXPECT_FALSE(bar->roomNotificationArrow.Get()->activeSelf());

    // The plant set on its place: the mark goes.
    rooms->plantsInRoom.front().placeIndex = 0;
    MergeEvents::OnRoomPlantPlaced().Send();
    EXPECT_FALSE(bar->plantNotification.Get()->activeSelf());

    // The shop opened and closed from the room returns to the room.
    Tap(bar->shopButton);
    EXPECT_EQ(bar->ActiveTab(), Tab::HardShop);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("HardShopLayout", false);
    Frames(20);
    EXPECT_EQ(bar->ActiveTab(), Tab::Room);
    EXPECT_TRUE(Shown("RoomMenuLayout"));
}

}  // namespace
