// A room in an OpenGL window, reached and left with the mouse through the
// real pointer path: the greenhouse's room button brings in the current
// room over the greenhouse; the plant sent there waits in the stash strip
// beside the locked plant of the spot still to fill; dragged onto a free
// place it stands there (saved at once) and its fact opens; the home button
// brings the greenhouse back. With PINBLOOM_SCREENSHOT_DIR set the pictures
// of the room are kept.
#include "GameBootScenario.h"
#include "TempDir.h"

#include "game/merge/Greenhouse.h"
#include "game/merge/NavigationLayout.h"
#include "game/rooms/RoomDecor.h"
#include "game/rooms/RoomScene.h"
#include "game/rooms/RoomScreens.h"

#include "eng/application/Application.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"

#include "GameWindowFixture.h"
#include "ShotWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Game::Rooms::RoomSceneManager;

struct WindowShape {
    int width;
    int height;
};

void PrintTo(const WindowShape& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

// The first room (sunflower 3, pansy 3, tulip 2) holds a placed pansy on
// place 2 and a sunflower waiting in its stash; the tulip's spot is empty.
constexpr const char* kRoomPlants =
    R"({"plants":[{"PlantType":11,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":2},)"
    R"({"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":-1}]})";

class RoomSceneScreenshotTest : public ::testing::TestWithParam<WindowShape>,
                                protected pbshot::GameWindowFixture {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!OpenWindow(GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Clock::SetCurrent(&m_clock);
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path();
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] {
            pointer->Advance();
            window.PollEvents();
        };
        boot.beforeBoot = [this] {
            eng::SettingsStore::Main().SetInt("UserLevel", 25);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", 25);
            eng::SettingsStore::Main().SetString("PrPlantsroom1", roomPlants);
            if (!coins.empty()) {
                eng::SettingsStore::Main().SetString("ProfileSoftCurrency", coins);
            }
            for (const auto& [key, value] : storedInts) {
                eng::SettingsStore::Main().SetInt(key, value);
            }
            // Today's daily bonus is already taken, so its screen leaves the board free.
            pbtest::StoreTodaysDailyBonusTaken();
        };
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    eng::RectTransform* WaitForElement(std::string_view name)
    {
        return GameWindowFixture::WaitForElement(name, 1800);
    }
    std::vector<std::uint8_t> Keep(const std::string& name)
    {
        return KeepFrame("room_", name, GetParam().width, GetParam().height);
    }
    // The colour drawn at a screen point (pixels from the lower-left corner).
    static std::array<int, 3> PixelAt(const std::vector<std::uint8_t>& rgba, int width, const glm::vec2& at)
    {
        const std::size_t i = (static_cast<std::size_t>(std::lround(at.y)) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(std::lround(at.x))) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    static glm::vec2 OnScreen(const glm::vec3& world)
    {
        const RoomSceneManager* manager = RoomSceneManager::Instance();
        const glm::vec3 p = manager->RoomCamera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    static std::string ShownText(std::string_view element)
    {
        const eng::RectTransform* rect = eng::UiInspector::Find(element);
        const eng::Text* text = rect != nullptr ? rect->gameObject().GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->text : std::string();
    }
    static nlohmann::json SavedRoom()
    {
        return nlohmann::json::parse(eng::SettingsStore::Main().GetString("PrPlantsroom1"), nullptr, false);
    }

    // The room's saved plants and the player's coins ("": a new player's) at boot.
    std::string roomPlants = kRoomPlants;
    std::string coins;
    // More of the save at boot.
    std::vector<std::pair<std::string, int>> storedInts;
    eng::ManualClock m_clock{eng::FromUnixSeconds(1'767'225'600)};
};

TEST_P(RoomSceneScreenshotTest, TheRoomButtonShowsTheRoomWhereAStashPlantIsDraggedOntoAPlace)
{
    // The greenhouse's puzzle button opens the puzzle book, whose close button closes it.
    eng::RectTransform* puzzle = WaitForElement("PuzzleButton");
    ASSERT_NE(puzzle, nullptr) << "the greenhouse shows no puzzle button";
    Keep("greenhouse");
    Tap(*puzzle);
    eng::RectTransform* closeBook = WaitForElement("CloseButton");
    ASSERT_NE(closeBook, nullptr) << "the puzzle book did not open";
    Keep("greenhouse_book");
    Tap(*closeBook);
    game->RunFrames(30);
    EXPECT_EQ(eng::UiInspector::Find("PuzzleCollectionLayout"), nullptr);

    eng::RectTransform* roomButton = WaitForElement("RoomButton");
    ASSERT_NE(roomButton, nullptr) << "the greenhouse shows no room button";
    Tap(*roomButton);
    for (int frame = 0;
         frame < 600 && (RoomSceneManager::Instance() == nullptr || !RoomSceneManager::Instance()->IsShown());
         ++frame) {
        game->RunFrames(1);
    }
    RoomSceneManager* manager = RoomSceneManager::Instance();
    ASSERT_NE(manager, nullptr) << "the room scene did not load";
    ASSERT_TRUE(manager->IsShown());
    EXPECT_EQ(manager->RoomId, "room1");
    game->RunFrames(60);
    // The greenhouse's board is out of the way behind the room.
    EXPECT_EQ(eng::World::Main().Find("MergeGrid"), nullptr);

    // In the stash: the sunflower to place, then the tulip's locked plant.
    const std::vector<Game::Rooms::RoomPlant*> stash = manager->StashPlants();
    ASSERT_EQ(stash.size(), 2u);
    EXPECT_EQ(stash[0]->plantData.PlantType, 4);
    EXPECT_FALSE(stash[0]->IsLocked());
    EXPECT_EQ(stash[1]->plantData.PlantType, 7);
    EXPECT_TRUE(stash[1]->IsLocked());
    ASSERT_NE(manager->GetPlantInPlace(2), nullptr);
    EXPECT_EQ(manager->GetPlantInPlace(2)->plantData.PlantType, 11);
    // The free places are offered for the waiting plant.
    const auto* target = manager->PlantPlaces[0].Get();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsHighlighted());
    EXPECT_FALSE(manager->PlantPlaces[2]->IsHighlighted());
    const std::vector<std::uint8_t> before = Keep("stash");
    // The room's floor, not the greenhouse's glass, is drawn where the place is.
    const glm::vec2 placeOnScreen = OnScreen(target->transform().position() + glm::vec3(0.0f, 0.05f, -1.0f));
    const auto floor = PixelAt(before, GetParam().width, placeOnScreen);
    EXPECT_GT(floor[0], floor[2]) << "a warm floor, not the mint greenhouse";

    pointer->Drag(OnScreen(stash[0]->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f)),
                  OnScreen(target->transform().position()), 30);
    RunUntilIdle();
    game->RunFrames(60);
    const nlohmann::json saved = SavedRoom();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["plants"][1]["PlantType"], 4);
    EXPECT_EQ(saved["plants"][1]["PlaceIndex"], 0) << "the sunflower's place is saved";
    EXPECT_EQ(manager->StashPlants().size(), 1u) << "only the locked tulip waits";
    EXPECT_TRUE(manager->PlantPlaces[0]->IsGlowing());
    // The placed sunflower's fact opens; its button closes it.
    eng::RectTransform* close = WaitForElement("CloseButton");
    ASSERT_NE(close, nullptr);
    {
        auto* shown = eng::World::Main().FindObjectOfType<Game::Rooms::PlantFactPopup>(true);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->titleText.Get() != nullptr && shown->factText.Get() != nullptr);
        EXPECT_EQ(shown->titleText->text, "Sunflower");
        // A fact, not the plant's name a second time.
        EXPECT_NE(shown->factText->text, shown->titleText->text);
        EXPECT_NE(shown->factText->text.find("sun"), std::string::npos) << shown->factText->text;
    }
    Keep("fact");
    Tap(*close);
    game->RunFrames(10);
    auto* fact = eng::World::Main().FindObjectOfType<Game::Rooms::PlantFactPopup>(true);
    ASSERT_NE(fact, nullptr);
    EXPECT_FALSE(fact->IsShown());

    // With no plant left to place, the decor pins show; the sofa's opens its popup.
    auto* sofa = eng::World::Main().Find("Decor sofa");
    ASSERT_NE(sofa, nullptr);
    auto* item = sofa->GetComponent<Game::Rooms::RoomDecorItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsDecorButtonShown());
    EXPECT_EQ(item->ShownVariant(), 2) << "no variant chosen: the last look stands";
    // A point of the sofa's seat and one of the wall beside the window.
    const auto seat = [item] { return item->transform().position() + glm::vec3(0.0f, 0.8f, -0.6f); };
    const auto wall = [item] { return item->transform().position() + glm::vec3(-3.6f, 3.2f, 0.8f); };
    const std::vector<std::uint8_t> plain = Keep("placed");
    const auto plainSeat = PixelAt(plain, GetParam().width, OnScreen(seat()));
    const auto plainWall = PixelAt(plain, GetParam().width, OnScreen(wall()));
    pointer->Tap(OnScreen(item->button->transform().position()));
    RunUntilIdle();
    eng::RectTransform* card = WaitForElement("Variant1");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(item->IsDecorButtonShown());
    // The sofa stands out of the dimmed room while its popup is open.
    const std::vector<std::uint8_t> open = Keep("decor_open");
    const auto openSeat = PixelAt(open, GetParam().width, OnScreen(seat()));
    const auto openWall = PixelAt(open, GetParam().width, OnScreen(wall()));
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(openSeat[c], plainSeat[c], 30) << "the sofa is dimmed too, channel " << c;
        EXPECT_NEAR(openWall[c], plainWall[c] / 2, 30) << "the wall is not dimmed, channel " << c;
    }
    Tap(*card);
    game->RunFrames(20);
    EXPECT_EQ(item->ShownVariant(), 1) << "the tapped card is previewed";
    Keep("decor");
    eng::RectTransform* buy = WaitForElement("ConfirmButton");
    ASSERT_NE(buy, nullptr);
    Tap(*buy);
    game->RunFrames(20);
    // The second look costs 300 coins of the new player's 1000.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("ProfileSoftCurrency"), "700");
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorBoughtroom1-sofa-1", 0), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorroom1-sofa", -1), 1);
    EXPECT_EQ(item->ShownVariant(), 1);
    EXPECT_TRUE(item->IsDecorButtonShown());
    // The sofa's first look hangs a picture over it for good: where the light
    // wall was, a picture of sky.
    const auto* picture = eng::World::Main().Find("PictureView");
    ASSERT_NE(picture, nullptr) << "no picture over the sofa";
    game->RunFrames(60);
    const std::vector<std::uint8_t> bought = Keep("decor_bought");
    const auto sky = PixelAt(bought, GetParam().width, OnScreen(picture->transform().position()));
    EXPECT_GT(sky[2], sky[0] + 40) << "the picture does not show";
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("Prop_room1_picture", 0), 1);

    // The room list stays shut while the first room still waits for a plant:
    // the room says so and stays.
    eng::RectTransform* list = WaitForElement("RoomListButton");
    ASSERT_NE(list, nullptr);
    Tap(*list);
    game->RunFrames(5);
    EXPECT_TRUE(manager->IsShown());
    EXPECT_EQ(eng::UiInspector::Find("RoomBlock_room1"), nullptr);
    EXPECT_EQ(ShownText("MessageText"), "Complete more levels to unlock the collection");
    game->RunFrames(90);

    // Home: the greenhouse comes back in front.
    eng::RectTransform* home = WaitForElement("HomeButton");
    ASSERT_NE(home, nullptr);
    Tap(*home);
    game->RunFrames(10);
    EXPECT_FALSE(manager->IsShown());
    EXPECT_NE(eng::World::Main().Find("MergeGrid"), nullptr);
    EXPECT_NE(WaitForElement("RoomButton"), nullptr);
}

// The first room with both open spots filled, so the decor pins show at
// once, and a player with 100 coins and no gems.
class RoomDecorShortTest : public RoomSceneScreenshotTest {
protected:
    RoomDecorShortTest()
    {
        roomPlants = R"({"plants":[{"PlantType":11,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":2},)"
                     R"({"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":0}]})";
        coins = "100";
    }
    // The greenhouse's room button, then the room once it shows.
    RoomSceneManager* OpenRoom()
    {
        eng::RectTransform* roomButton = WaitForElement("RoomButton");
        if (roomButton == nullptr) {
            return nullptr;
        }
        Tap(*roomButton);
        for (int frame = 0; frame < 600 && (RoomSceneManager::Instance() == nullptr ||
                                            !RoomSceneManager::Instance()->IsShown());
             ++frame) {
            game->RunFrames(1);
        }
        game->RunFrames(60);
        return RoomSceneManager::Instance();
    }
    // Opens the decor's popup from its pin and confirms the card of `variant`.
    void BuyVariant(const char* decorName, int variant)
    {
        auto* object = eng::World::Main().Find(decorName);
        ASSERT_NE(object, nullptr);
        auto* item = object->GetComponent<Game::Rooms::RoomDecorItem>();
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsDecorButtonShown());
        pointer->Tap(OnScreen(item->button->transform().position()));
        RunUntilIdle();
        eng::RectTransform* card = WaitForElement("Variant" + std::to_string(variant));
        ASSERT_NE(card, nullptr);
        Tap(*card);
        game->RunFrames(20);
        eng::RectTransform* buy = WaitForElement("ConfirmButton");
        ASSERT_NE(buy, nullptr);
        Tap(*buy);
        game->RunFrames(30);
    }
};

TEST_P(RoomDecorShortTest, ALookThePlayerCannotAffordOpensTheGemShopOrTheCoinExchangeOverTheRoom)
{
    RoomSceneManager* manager = OpenRoom();
    ASSERT_NE(manager, nullptr) << "the room scene did not load";
    ASSERT_TRUE(manager->IsShown());

    // The sofa's third look costs 10 gems; the player has none.
    BuyVariant("Decor sofa", 2);
    EXPECT_NE(eng::UiInspector::Find("HardShopLayout"), nullptr) << "the gem shop is not shown";
    EXPECT_EQ(ShownText("MessageText"), "Not enough gems");
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorBoughtroom1-sofa-2", 0), 0);
    Keep("gem_shop");
    eng::RectTransform* close = WaitForElement("CloseButton");
    ASSERT_NE(close, nullptr);
    Tap(*close);
    game->RunFrames(40);
    EXPECT_EQ(eng::UiInspector::Find("HardShopLayout"), nullptr);
    EXPECT_TRUE(manager->IsShown()) << "the room stays behind the shop";

    // The lamp's second look costs 250 coins of the player's 100: the
    // exchange offers the 150 coins missing.
    BuyVariant("Decor lamp", 1);
    EXPECT_NE(eng::UiInspector::Find("CurrencyExchangeLayout"), nullptr) << "the exchange is not shown";
    EXPECT_EQ(ShownText("SoftAmount"), "150");
    EXPECT_EQ(eng::SettingsStore::Main().GetString("ProfileSoftCurrency"), "100");
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("PrDecorBoughtroom1-lamp-1", 0), 0);
    Keep("exchange");
}

TEST_P(RoomDecorShortTest, ATappedLockedPlantShowsItsTooltipOverItForAWhile)
{
    RoomSceneManager* manager = OpenRoom();
    ASSERT_NE(manager, nullptr) << "the room scene did not load";
    // The tulip's locked plant is all the stash holds.
    const std::vector<Game::Rooms::RoomPlant*> stash = manager->StashPlants();
    ASSERT_EQ(stash.size(), 1u);
    ASSERT_TRUE(stash[0]->IsLocked());
    EXPECT_EQ(eng::UiInspector::Find("LockedTooltip"), nullptr);
    const glm::vec2 plant = OnScreen(stash[0]->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f));
    pointer->Tap(plant);
    RunUntilIdle();
    game->RunFrames(30);  // grown after a quarter of a second
    const eng::RectTransform* tooltip = eng::UiInspector::Find("LockedTooltip");
    ASSERT_NE(tooltip, nullptr) << "no tooltip over the locked plant";
    EXPECT_EQ(ShownText("TooltipText"), "Grow this plant in the greenhouse first");
    const eng::Rect rect = eng::UiInspector::Inspect(*tooltip).screenRect;
    EXPECT_GT(rect.y, plant.y - 60.0f) << "the tooltip stands above the plant";
    EXPECT_LT(std::abs(rect.x + rect.width * 0.5f - plant.x), rect.width)
        << "the tooltip stands over the plant";
    Keep("locked_tooltip");
    // Two seconds on it still shows; after its shrink it is gone.
    game->RunFrames(90);
    EXPECT_NE(eng::UiInspector::Find("LockedTooltip"), nullptr);
    game->RunFrames(60);
    EXPECT_EQ(eng::UiInspector::Find("LockedTooltip"), nullptr);
    // A press anywhere takes a shown tooltip away at once.
    pointer->Tap(plant);
    RunUntilIdle();
    game->RunFrames(30);
    ASSERT_NE(eng::UiInspector::Find("LockedTooltip"), nullptr);
    pointer->Tap(
        glm::vec2(static_cast<float>(GetParam().width) * 0.5f, static_cast<float>(GetParam().height) * 0.5f));
    RunUntilIdle();
    game->RunFrames(30);
    EXPECT_EQ(eng::UiInspector::Find("LockedTooltip"), nullptr);
}

// The first room holding only its first plant, the sunflower, still in the stash.
class RoomFirstPlantTest : public RoomDecorShortTest {
protected:
    RoomFirstPlantTest()
    {
        roomPlants = R"({"plants":[{"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":-1}]})";
        coins.clear();
    }
    static glm::vec2 FingerAt()
    {
        const eng::RectTransform* finger = eng::UiInspector::Find("HintFinger");
        if (finger == nullptr) {
            return {-1.0f, -1.0f};
        }
        const eng::Rect rect = eng::UiInspector::Inspect(*finger).screenRect;
        return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    }
};

TEST_P(RoomFirstPlantTest, AFingerShowsTheFirstPlantsDragToItsOnlyHighlightedPlaceUntilItIsPlaced)
{
    RoomSceneManager* manager = OpenRoom();
    ASSERT_NE(manager, nullptr) << "the room scene did not load";
    auto* navigation = eng::World::Main().FindObjectOfType<Game::Merge::NavigationLayout>(true);
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->IsLocked()) << "the tab bar waits for the first plant";
    // One place is offered, the one the finger goes to.
    const Game::Rooms::RoomPlantPlace* target = nullptr;
    int highlighted = 0;
    for (const auto& handle : manager->PlantPlaces) {
        if (handle.Get() != nullptr && handle->IsHighlighted()) {
            target = handle.Get();
            ++highlighted;
        }
    }
    ASSERT_EQ(highlighted, 1);
    // Over two loops the finger goes from the strip at the bottom of the
    // screen up onto the room's floor and back.
    const float height = static_cast<float>(GetParam().height);
    float lowest = height;
    float highest = 0.0f;
    bool keptShowing = true;
    for (int frame = 0; frame < 2 * 96; ++frame) {
        game->RunFrames(1);
        const glm::vec2 at = FingerAt();
        keptShowing = keptShowing && at.y >= 0.0f;
        if (at.y > height * 0.3f && highest <= height * 0.3f) {
            Keep("drag_hint");  // on its way over the floor
        }
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
    }
    EXPECT_TRUE(keptShowing);
    EXPECT_LT(lowest, height * 0.2f) << "the finger starts at the stash";
    EXPECT_GT(highest, height * 0.3f) << "the finger reaches the floor";

    // Dragging the plant hides the finger; placed, the hint ends and the tab bar is free.
    // The sunflower waits first in the stash, before the other spots' locked plants.
    const std::vector<Game::Rooms::RoomPlant*> stash = manager->StashPlants();
    ASSERT_FALSE(stash.empty());
    ASSERT_FALSE(stash[0]->IsLocked());
    pointer->Drag(OnScreen(stash[0]->transform().position() + glm::vec3(0.0f, 0.3f, 0.0f)),
                  OnScreen(target->transform().position()), 30);
    game->RunFrames(10);
    EXPECT_EQ(eng::UiInspector::Find("HintFinger"), nullptr) << "the finger hides under a press";
    RunUntilIdle();
    game->RunFrames(30);
    EXPECT_EQ(eng::UiInspector::Find("HintFinger"), nullptr);
    EXPECT_FALSE(navigation->IsLocked());
    EXPECT_NE(manager->GetPlantInPlace(target->Index), nullptr) << "the sunflower took the shown place";
}

// The first room with all three spots filled and one decor bought (so the
// second room and the room list are open), the greenhouse tutorial at its
// last step: open the second room.
class RoomSecondRoomStepTest : public RoomDecorShortTest {
protected:
    RoomSecondRoomStepTest()
    {
        roomPlants = R"({"plants":[{"PlantType":11,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":2},)"
                     R"({"PlantType":4,"PlantStage":3,"AddedUiStage":0,"PlaceIndex":0},)"
                     R"({"PlantType":7,"PlantStage":2,"AddedUiStage":0,"PlaceIndex":1}]})";
        coins.clear();
        storedInts = {{"FirstTutorStep", 5}, {"PrDecorBoughtroom1-sofa-1", 1}};
    }
    static Game::Merge::NavigationLayout* Navigation()
    {
        return eng::World::Main().FindObjectOfType<Game::Merge::NavigationLayout>(true);
    }
    template <class T>
    void TapObject(const eng::Handle<T>& handle)
    {
        ASSERT_NE(handle.Get(), nullptr);
        const auto* rect = handle->gameObject().template GetComponent<eng::RectTransform>();
        ASSERT_NE(rect, nullptr);
        Tap(*rect);
    }
    static int Brightest(const std::array<int, 3>& rgb) { return std::max({rgb[0], rgb[1], rgb[2]}); }
};

TEST_P(RoomSecondRoomStepTest, TheRoomListLoadsARoomWhoseDimmingLeadsBackToTheListForTheSecondRoomOnly)
{
    // The tab bar's room-list tab opens the list over the greenhouse: the
    // first room with one of its two decors, the challenge rooms all locked,
    // the event page with only what is to come.
    ASSERT_NE(WaitForElement("RoomButton"), nullptr);
    Game::Merge::NavigationLayout* navigation = Navigation();
    ASSERT_NE(navigation, nullptr);
    TapObject(navigation->collectionButton);
    ASSERT_NE(WaitForElement("RoomBlock_room1"), nullptr) << "the room-list tab shows an empty page";
    EXPECT_EQ(navigation->ActiveTab(), Game::Merge::Tab::RoomCollection);
    EXPECT_EQ(ShownText("ProgressText"), "1/2") << "one of the first room's two decors is bought";
    EXPECT_NE(eng::UiInspector::Find("RoomBlock_room2"), nullptr);
    EXPECT_NE(eng::UiInspector::Find("ComingSoonBlock"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find("TutorBlock"), nullptr);
    const std::vector<std::uint8_t> list = Keep("list");
    // An open room's picture in its colours: the first room's wooden floor.
    const auto floorOf = [this](const std::vector<std::uint8_t>& frame, std::string_view icon) {
        const eng::RectTransform* rect = eng::UiInspector::Find(icon);
        if (rect == nullptr) {
            ADD_FAILURE() << "no " << icon;
            return std::array<int, 3>{};
        }
        const eng::Rect r = eng::UiInspector::Inspect(*rect).screenRect;
        return PixelAt(frame, GetParam().width, {r.x + r.width * 0.5f, r.y + r.height * 0.12f});
    };
    const auto woodenFloor = floorOf(list, "ActiveIcon");
    EXPECT_GT(woodenFloor[0], woodenFloor[2] + 40) << "the open room's picture is not in its colours";
    eng::RectTransform* challenges = WaitForElement("ChallengePageButton");
    ASSERT_NE(challenges, nullptr);
    Tap(*challenges);
    ASSERT_NE(WaitForElement("RoomBlock_challenge1"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find("ProgressText"), nullptr) << "a challenge room is open";
    EXPECT_NE(eng::UiInspector::Find("RoomLock"), nullptr);
    game->RunFrames(30);
    // A locked room's picture in greys.
    const auto greyFloor = floorOf(Keep("list_challenges"), "InactiveIcon");
    EXPECT_LE(std::abs(greyFloor[0] - greyFloor[2]), 12) << "the locked room's picture is not grey";
    eng::RectTransform* events = WaitForElement("EventPageButton");
    ASSERT_NE(events, nullptr);
    Tap(*events);
    game->RunFrames(20);
    EXPECT_EQ(eng::UiInspector::Find("RoomBlock_challenge1"), nullptr);
    EXPECT_NE(eng::UiInspector::Find("ComingSoonBlock"), nullptr);
    eng::RectTransform* main = WaitForElement("MainPageButton");
    ASSERT_NE(main, nullptr);
    Tap(*main);

    // The first room's block loads it; the tab bar follows to the room's tab.
    eng::RectTransform* first = WaitForElement("RoomBlock_room1");
    ASSERT_NE(first, nullptr);
    Tap(*first);
    for (int frame = 0;
         frame < 600 && (RoomSceneManager::Instance() == nullptr || !RoomSceneManager::Instance()->IsShown());
         ++frame) {
        game->RunFrames(1);
    }
    RoomSceneManager* manager = RoomSceneManager::Instance();
    ASSERT_NE(manager, nullptr) << "the room list loaded no room";
    ASSERT_TRUE(manager->IsShown());
    EXPECT_EQ(manager->RoomId, "room1");
    EXPECT_EQ(navigation->ActiveTab(), Game::Merge::Tab::Room);
    EXPECT_EQ(eng::World::Main().Find("MergeGrid"), nullptr);

    // With a room loaded the tutorial's last step dims the room; the bar over it stays bright.
    game->RunFrames(60);
    const std::vector<std::uint8_t> dimmed = Keep("second_room_fade");
    const eng::RectTransform* coin = eng::UiInspector::Find("CoinIcon");
    ASSERT_NE(coin, nullptr);
    const eng::Rect coinRect = eng::UiInspector::Inspect(*coin).screenRect;
    const glm::vec2 coinMiddle{coinRect.x + coinRect.width * 0.5f, coinRect.y + coinRect.height * 0.5f};
    EXPECT_GT(Brightest(PixelAt(dimmed, GetParam().width, coinMiddle)), 200) << "the coin stays bright";
    // The light wall under the bar's coin reads half as bright.
    const glm::vec2 wall{coinMiddle.x, coinRect.y - 120.0f};
    EXPECT_LT(Brightest(PixelAt(dimmed, GetParam().width, wall)), 150) << "the room is not dimmed";

    // The room-list button leads back to the list, now in tutor mode.
    eng::RectTransform* listButton = WaitForElement("RoomListButton");
    ASSERT_NE(listButton, nullptr);
    Tap(*listButton);
    ASSERT_NE(WaitForElement("RoomBlock_room2"), nullptr);
    ASSERT_NE(eng::UiInspector::Find("TutorBlock"), nullptr) << "the room list is not in tutor mode";
    EXPECT_FALSE(manager->IsShown());
    EXPECT_EQ(navigation->ActiveTab(), Game::Merge::Tab::RoomCollection);
    EXPECT_NE(eng::UiInspector::Find("Selected"), nullptr) << "the loaded room is marked";
    Keep("list_tutor");

    // The page buttons and the first room do nothing now.
    challenges = WaitForElement("ChallengePageButton");
    ASSERT_NE(challenges, nullptr);
    Tap(*challenges);
    game->RunFrames(20);
    EXPECT_NE(eng::UiInspector::Find("RoomBlock_room2"), nullptr) << "the page changed in tutor mode";
    first = WaitForElement("RoomBlock_room1");
    ASSERT_NE(first, nullptr);
    Tap(*first);
    game->RunFrames(30);
    EXPECT_FALSE(manager->IsShown());
    EXPECT_NE(eng::UiInspector::Find("TutorBlock"), nullptr);

    // The second room loads and shows; the tutorial is over.
    eng::RectTransform* second = WaitForElement("RoomBlock_room2");
    ASSERT_NE(second, nullptr);
    Tap(*second);
    for (int frame = 0; frame < 600 && (RoomSceneManager::Instance() == nullptr ||
                                        RoomSceneManager::Instance()->RoomId != "room2" ||
                                        !RoomSceneManager::Instance()->IsShown());
         ++frame) {
        game->RunFrames(1);
    }
    manager = RoomSceneManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->RoomId, "room2");
    EXPECT_TRUE(manager->IsShown());
    EXPECT_EQ(navigation->ActiveTab(), Game::Merge::Tab::Room);
    game->RunFrames(30);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("FirstTutorStep", 0), 6);
    Keep("second_room");

    // Home gives the grid back and the tab bar its grid tab; its room tab
    // brings the room in again, not an empty page.
    eng::RectTransform* home = WaitForElement("HomeButton");
    ASSERT_NE(home, nullptr);
    Tap(*home);
    game->RunFrames(30);
    EXPECT_FALSE(manager->IsShown());
    EXPECT_NE(eng::World::Main().Find("MergeGrid"), nullptr);
    EXPECT_EQ(navigation->ActiveTab(), Game::Merge::Tab::Gallery);
    TapObject(navigation->roomButton);
    game->RunFrames(30);
    EXPECT_TRUE(manager->IsShown()) << "the room tab shows an empty page";
    EXPECT_EQ(navigation->ActiveTab(), Game::Merge::Tab::Room);
    EXPECT_EQ(eng::World::Main().Find("MergeGrid"), nullptr);
    Keep("room_tab");
}

INSTANTIATE_TEST_SUITE_P(Windows, RoomSecondRoomStepTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, RoomFirstPlantTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, RoomDecorShortTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, RoomSceneScreenshotTest,
                         ::testing::Values(WindowShape{540, 960}, WindowShape{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowShape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

}  // namespace
