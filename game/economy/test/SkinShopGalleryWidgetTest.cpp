// The skin shop's button on the greenhouse main screen: shown only while
// the newer shops are on and from the level the ball and pin shop opens on,
// and a press opens the skin shop.
#include "EconomyTestRig.h"

#include "game/economy/SkinShopLayout.h"

#include "game/core/LayoutEvents.h"

#include "eng/app/Engine.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiSystem.h"

namespace {

using Events::LayoutEvents::LayoutEvents;
using Game::Greenhouse::Menu::SkinShopGalleryWidget;

// Presses the skin shop button the way a finger would and watches which layout the game then asks
// for. The constructor sends inspector clicks through the touch feed and pointer system to the UI,
// and records the name of each layout set active. Each case sets the config and level, rebuilds
// the screen from an empty world and runs a few frames before looking for the button.
class SkinShopGalleryWidgetTest : public pbtest::EconomyTestRig {
protected:
    SkinShopGalleryWidgetTest()
    {
        eng::Time::Reset();
        eng::Screen::width = 1080;
        eng::Screen::height = 1920;
        pointers.SetUiHitTester(&ui);
        eng::UiInspector::UsePointerPath(&feed, &pointers);
        m_layouts = LayoutEvents::OnSetLayoutActive().Subscribe([this](std::string_view name, bool active) {
            if (active) {
                opened.emplace_back(name);
            }
        });
    }
    // The inspector holds bare pointers to this fixture's members, and the handler captures this,
    // so both are released here.
    ~SkinShopGalleryWidgetTest() override
    {
        LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layouts);
        eng::World::Main().Clear();
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
    }

    eng::Engine engine;
    eng::UiSystem ui;
    eng::TouchFeed feed;
    // The pointer system is built from the feed, so the feed has to be declared above it.
    eng::PointerSystem pointers{eng::World::Main(), feed};
    std::vector<std::string> opened;

private:
    std::uint64_t m_layouts = 0;
};

TEST_F(SkinShopGalleryWidgetTest, ShowsWithTheNewerShopsFromTheirLevelAndOpensTheSkinShop)
{
    // User level 3 plays level 4, one short of the opening level, so the button is absent. At user
    // level 10 the level is high enough, but the newer shops are off.
    struct Case {
        bool newShops;
        int userLevel;
        bool shown;
    };
    // The ball and pin shop opens on level 5 (user level 4 plays level 5).
    const Case cases[] = {{true, 4, true}, {true, 3, false}, {false, 10, false}};
    for (const Case& c : cases) {
        UseConfig({{"newHardShopEnabled", c.newShops}, {"shopPinAndBallsOpenOnLevel", 5}});
        player().SetUserLevel(c.userLevel);
        // Without this, the button of an earlier case could still be found under the same path.
        eng::World::Main().Clear();
        opened.clear();
        eng::SceneObject& main = eng::CreateUiObject(eng::World::Main(), "Main");
        main.AddComponent<eng::Canvas>();
        SkinShopGalleryWidget::Create(main);
        Game::Greenhouse::Menu::InitSkinShopGalleryWidget();
        engine.RunFrames(2, 1.0 / 30.0);
        eng::RectTransform* button = eng::UiInspector::Find("Main/SkinShopGalleryWidget");
        EXPECT_EQ(button != nullptr, c.shown) << c.newShops << " " << c.userLevel;
        if (button != nullptr) {
            EXPECT_TRUE(eng::UiInspector::Click(*button));
            engine.RunFrames(2, 1.0 / 30.0);
            EXPECT_EQ(opened, std::vector<std::string>{"SkinShopLayout"});
        }
    }
}

}  // namespace
