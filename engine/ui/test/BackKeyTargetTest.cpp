#include "UiFixture.h"

#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/Button.h"

#include <string>
#include <vector>

namespace {

class BackKeyTargetTest : public UiFixture {
protected:
    // A screen under parent with one button that records its clicks.
    eng::BackKeyTarget& Screen(const std::string& name, eng::SceneObject* parent = nullptr)
    {
        eng::SceneObject& screen = Element(name, {0.0f, 0.0f}, {400.0f, 400.0f}, parent).gameObject();
        eng::Button& button = Element(name + "Button", {0.0f, 0.0f}, {100.0f, 100.0f}, &screen)
                                  .gameObject()
                                  .AddComponent<eng::Button>();
        button.onClick().Subscribe([this, name] { clicks.push_back(name); });
        auto& target = screen.AddComponent<eng::BackKeyTarget>();
        target.buttons = {&button};
        return target;
    }
    static eng::Button& ButtonOf(eng::BackKeyTarget& target) { return *target.buttons.front().Get(); }

    std::vector<std::string> clicks;
};

TEST_F(BackKeyTargetTest, TheScreenDrawnOnTopTakesThePressWhicheverOpenedFirst)
{
    // The popup draws over the HUD (a later sibling) though the HUD opened after it.
    eng::SceneObject& hudSlot = Element("HudSlot", {0.0f, 0.0f}, {10.0f, 10.0f}).gameObject();
    eng::BackKeyTarget& popup = Screen("Popup");
    eng::BackKeyTarget& hud = Screen("Hud", &hudSlot);
    EXPECT_EQ(eng::BackKeyTarget::Top(), &popup);
    EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Popup"}));

    // A canvas of a higher sorting order is drawn over both, whatever its place.
    eng::SceneObject& overlayCanvas = eng::CreateUiObject(world, "OverlayCanvas");
    overlayCanvas.AddComponent<eng::Canvas>().sortingOrder = 100;
    overlayCanvas.transform().SetAsFirstSibling();
    eng::SceneObject& overlayScreen = eng::CreateUiObject(world, "Overlay", &overlayCanvas.transform());
    auto& overlay = overlayScreen.AddComponent<eng::BackKeyTarget>();
    bool asking = true;
    overlay.isOpen = [&asking] { return asking; };
    int answers = 0;
    overlay.onBack = [&answers] { ++answers; };
    clicks.clear();
    EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(clicks.empty());

    // Closed (or fading out), it lets the press through to the next screen down.
    asking = false;
    EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Popup"}));

    // A popup whose way back is not clickable now takes the press and does nothing.
    clicks.clear();
    ButtonOf(popup).interactable = false;
    EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
    EXPECT_TRUE(clicks.empty());
    ButtonOf(popup).interactable = true;

    // Switched off, it is gone: the HUD has the key; with the HUD off too, nobody.
    popup.gameObject().SetActive(false);
    EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hud"}));
    hudSlot.SetActive(false);
    EXPECT_EQ(eng::BackKeyTarget::Top(), nullptr);
    EXPECT_FALSE(eng::BackKeyTarget::Dispatch());
    (void)hud;
}

TEST_F(BackKeyTargetTest, TheFirstClickableButtonIsTheWayBack)
{
    eng::BackKeyTarget& screen = Screen("Complete");
    eng::Button& next = ButtonOf(screen);
    eng::Button& skip = Element("Skip", {0.0f, 200.0f}, {100.0f, 100.0f}, &screen.gameObject())
                            .gameObject()
                            .AddComponent<eng::Button>();
    skip.onClick().Subscribe([this] { clicks.push_back("Skip"); });
    screen.buttons.emplace_back(&skip);
    struct Case {
        bool nextShown;
        bool skipShown;
        std::vector<std::string> clicked;
    };
    const Case cases[] = {
        {true, true, {"Complete"}},
        {false, true, {"Skip"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        next.gameObject().SetActive(c.nextShown);
        skip.gameObject().SetActive(c.skipShown);
        clicks.clear();
        EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
        EXPECT_EQ(clicks, c.clicked) << c.nextShown << c.skipShown;
    }
    // A destroyed button is skipped, never dereferenced.
    world.DestroyImmediate(&next.gameObject());
    skip.gameObject().SetActive(true);
    clicks.clear();
    EXPECT_TRUE(eng::BackKeyTarget::Dispatch());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Skip"}));
}

}  // namespace
