#include "UiFixture.h"

#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerEnterHandler.h"
#include "eng/input/PointerExitHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/Physics3D.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Mask.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Records every pointer event it hears as "name:event"; the same on UI
// elements and on world objects.
class Recorder : public eng::Component,
                 public eng::PointerDownHandler,
                 public eng::PointerUpHandler,
                 public eng::PointerClickHandler,
                 public eng::PointerEnterHandler,
                 public eng::PointerExitHandler,
                 public eng::BeginDragHandler,
                 public eng::DragHandler,
                 public eng::EndDragHandler {
public:
    ENG_COMPONENT(Recorder)
    explicit Recorder(std::vector<std::string>* log = nullptr) : m_log(log) {}
    void OnPointerDown(const eng::PointerEventData&) override { Add("down"); }
    void OnPointerUp(const eng::PointerEventData&) override { Add("up"); }
    void OnPointerClick(const eng::PointerEventData&) override { Add("click"); }
    void OnPointerEnter(const eng::PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const eng::PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(const eng::PointerEventData&) override { Add("begin"); }
    void OnDrag(const eng::PointerEventData&) override { Add("drag"); }
    void OnEndDrag(const eng::PointerEventData&) override { Add("end"); }

private:
    void Add(const char* what) { m_log->push_back(gameObject().name() + ":" + what); }
    std::vector<std::string>* m_log;
};

// Takes presses and clicks only (no drag), like a button.
class ClickOnly : public eng::Component,
                  public eng::PointerDownHandler,
                  public eng::PointerUpHandler,
                  public eng::PointerClickHandler {
public:
    ENG_COMPONENT(ClickOnly)
    explicit ClickOnly(std::vector<std::string>* log = nullptr) : m_log(log) {}
    void OnPointerDown(const eng::PointerEventData&) override
    {
        m_log->push_back(gameObject().name() + ":down");
    }
    void OnPointerUp(const eng::PointerEventData&) override { m_log->push_back(gameObject().name() + ":up"); }
    void OnPointerClick(const eng::PointerEventData&) override
    {
        m_log->push_back(gameObject().name() + ":click");
    }

private:
    std::vector<std::string>* m_log;
};

// The UI over a world seen by an orthographic camera at 100 pixels per unit
// with the world origin at the screen centre (540, 960).
class PointerRoutingTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        pointers.SetCamera(camera);
    }
    void TearDown() override
    {
        world.Clear();
        UiFixture::TearDown();
    }
    std::string HitName(glm::vec2 p)
    {
        eng::UiRaycastHit hit;
        return ui.Raycast(p, hit) ? hit.graphic->gameObject().name() : "";
    }
    // A unit box with a recorder at world x (screen x 540 + 100 x).
    eng::SceneObject& WorldBox(const std::string& name, float x)
    {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        o.AddComponent<eng::BoxCollider3D>().SetSize({1, 1, 1});
        o.AddComponent<Recorder>(&log);
        return o;
    }
    void Drag(glm::vec2 from, glm::vec2 to, int frames)
    {
        Press(from);
        for (int i = 1; i <= frames; ++i) {
            MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        }
        Release(to);
    }

    eng::Physics3D physics{world};
    eng::CameraView camera = eng::CameraView::Orthographic({0, 0}, 9.6f, {1080, 1920});
    std::vector<std::string> log;
};

TEST_F(PointerRoutingTest, HitsFollowDrawOrderMasksGroupsAndRaycastTargets)
{
    // Screen pixels equal canvas units; the canvas centre is (540, 960).
    ImageElement("Back", {0, 0}, {400, 400});
    auto& masked = ImageElement("Viewport", {0, 0}, {200, 200});
    masked.gameObject().AddComponent<eng::Mask>();
    ImageElement("Inside", {150, 0}, {200, 100}, &masked.gameObject());  // half outside the mask
    auto& group = Element("Group", {0, 150}, {100, 100});
    auto& cg = group.gameObject().AddComponent<eng::CanvasGroup>();
    ImageElement("Grouped", {0, 0}, {100, 100}, &group.gameObject());
    auto& decoration = ImageElement("Decoration", {-150, -150}, {50, 50});
    ui.UpdateLayout();

    EXPECT_EQ(HitName({540 + 80, 960}), "Inside");  // inside the mask: the child drawn last wins
    EXPECT_EQ(HitName({540 + 150, 960}), "Back");   // the child's part outside the mask does not hit
    EXPECT_EQ(HitName({540, 960}), "Viewport");
    EXPECT_EQ(HitName({540, 960 + 150}), "Grouped");
    EXPECT_EQ(HitName({540 - 150, 960 - 150}), "Decoration");
    EXPECT_EQ(HitName({10, 10}), "");
    const eng::UiHitTester& tester = ui;
    EXPECT_EQ(tester.HitTest({540, 960}), &masked.gameObject());
    EXPECT_EQ(tester.HitTest({10, 10}), nullptr);

    cg.blocksRaycasts = false;
    decoration.raycastTarget = false;
    EXPECT_EQ(HitName({540, 960 + 150}), "Back");
    EXPECT_EQ(HitName({540 - 150, 960 - 150}), "Back");
    // A nested group that ignores its parents blocks again.
    auto& inner = ImageElement("Inner", {0, 0}, {20, 20}, &group.gameObject());
    inner.gameObject().AddComponent<eng::CanvasGroup>().ignoreParentGroups = true;
    EXPECT_EQ(HitName({540, 960 + 150}), "Inner");

    // A second canvas drawn later sits on top; a lower sorting order goes below.
    auto& overlayObject = eng::CreateUiObject(world, "Overlay");
    auto& overlay = overlayObject.AddComponent<eng::Canvas>();
    auto& cover = overlayObject.AddComponent<eng::Image>();
    ui.UpdateLayout();
    EXPECT_EQ(HitName({540, 960}), "Overlay");
    overlay.sortingOrder = -1;
    EXPECT_EQ(HitName({540, 960}), "Viewport");
    EXPECT_EQ(HitName({10, 10}), "Overlay");
    cover.SetEnabled(false);
    EXPECT_EQ(HitName({10, 10}), "");
}

TEST_F(PointerRoutingTest, PressReleaseClickEnterExitBubbleToHandlers)
{
    auto& panel = ImageElement("Panel", {0, 0}, {400, 400});
    panel.gameObject().AddComponent<Recorder>(&log);
    ImageElement("Icon", {0, 0}, {50, 50}, &panel.gameObject());  // no handler: bubbles to Panel
    ui.UpdateLayout();
    const glm::vec2 centre{540, 960};

    Press(centre);
    EXPECT_TRUE(pointers.IsPointerOverUi(1));
    MoveTo(centre + glm::vec2(3, 0));  // below the drag threshold; still inside Panel: no exit
    Release(centre + glm::vec2(3, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:click",
                                             "Panel:exit"}));

    // Released elsewhere: no click. Pressed outside the UI: no press for the UI, only enter and exit.
    log.clear();
    Press(centre);
    Release({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:exit"}));
    log.clear();
    Press({10, 10});
    EXPECT_FALSE(pointers.IsPointerOverUi(1));
    MoveTo(centre);
    Release(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Panel:exit"}));
    EXPECT_TRUE(pointers.IsOverUi(centre));
    EXPECT_FALSE(pointers.IsOverUi({10, 10}));
}

TEST_F(PointerRoutingTest, DragPastThresholdMovesThePressToTheDragHandler)
{
    auto& list = ImageElement("List", {0, 0}, {400, 400});
    list.gameObject().AddComponent<Recorder>(&log);
    auto& item = ImageElement("Item", {0, 0}, {100, 100}, &list.gameObject());
    item.gameObject().AddComponent<ClickOnly>(&log);
    ui.UpdateLayout();
    const glm::vec2 centre{540, 960};

    Press(centre);
    MoveTo(centre + glm::vec2(0, 5));
    MoveTo(centre + glm::vec2(0, 15));
    MoveTo(centre + glm::vec2(0, 30));
    Release(centre + glm::vec2(0, 30));
    // The item loses its press (up, no click) when the list's drag begins.
    EXPECT_EQ(log, (std::vector<std::string>{"List:enter", "Item:down", "List:begin", "Item:up", "List:drag",
                                             "List:drag", "List:end", "List:exit"}));

    // A cancel ends the drag without a click.
    log.clear();
    Press(centre);
    MoveTo(centre + glm::vec2(20, 0));
    Cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"List:enter", "Item:down", "List:begin", "Item:up", "List:drag",
                                             "List:end", "List:exit"}));
}

TEST_F(PointerRoutingTest, UiAndWorldShareOnePointerPath)
{
    // Panel covers screen x 140..340; the box covers x 790..890; both around y 960.
    auto& panel = ImageElement("Panel", {-300, 0}, {200, 200});
    panel.gameObject().AddComponent<Recorder>(&log);
    WorldBox("Box", 3.0f);
    ui.UpdateLayout();

    // A hovering mouse tells nothing, over the UI or the world.
    feed.MouseMove({240, 960});
    Input();
    feed.MouseMove({840, 960});
    Input();
    EXPECT_TRUE(log.empty());

    // From the UI onto the world: the drag stays with the panel; the box only hears enter and exit.
    Drag({240, 960}, {840, 960}, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:exit", "Panel:begin",
                                             "Panel:drag", "Panel:drag", "Panel:drag", "Box:enter",
                                             "Panel:drag", "Panel:up", "Panel:end", "Box:exit"}));
    // And back: the same rules with the roles swapped.
    log.clear();
    Drag({840, 960}, {240, 960}, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"Box:enter", "Box:down", "Box:exit", "Box:begin", "Box:drag",
                                             "Box:drag", "Box:drag", "Panel:enter", "Box:drag", "Box:up",
                                             "Box:end", "Panel:exit"}));
}

TEST_F(PointerRoutingTest, UiBlocksTheWorldUnlessItLetsThePointerThrough)
{
    // The box sits at the screen centre, under each of these in turn.
    WorldBox("Box", 0.0f);
    const std::vector<std::string> worldTap{"Box:enter", "Box:down", "Box:up", "Box:click", "Box:exit"};

    // An element without handlers still blocks.
    auto& cover = ImageElement("Cover", {0, 0}, {300, 300});
    // The element over the centre is a child outside its parent's mask.
    auto& viewport = ImageElement("Viewport", {-400, 0}, {200, 200});
    auto& mask = viewport.gameObject().AddComponent<eng::Mask>();
    ImageElement("Spill", {400, 0}, {300, 300}, &viewport.gameObject());
    // The element over the centre is under a canvas group.
    auto& grouped = Element("Grouped", {0, 0}, {300, 300});
    auto& group = grouped.gameObject().AddComponent<eng::CanvasGroup>();
    ImageElement("Inside", {0, 0}, {300, 300}, &grouped.gameObject());

    struct Case {
        const char* name;
        eng::SceneObject* root;
        std::function<void(bool)> letThrough;
    };
    const Case cases[] = {
        {"not a raycast target", &cover.gameObject(), [&](bool on) { cover.raycastTarget = !on; }},
        {"masked out", &viewport.gameObject(), [&](bool on) { mask.SetEnabled(on); }},
        {"group not blocking", &grouped.gameObject(), [&](bool on) { group.blocksRaycasts = !on; }},
    };
    for (const Case& c : cases) {
        cover.gameObject().SetActive(false);
        viewport.gameObject().SetActive(false);
        grouped.gameObject().SetActive(false);
        c.root->SetActive(true);
        SCOPED_TRACE(c.name);
        c.letThrough(false);
        ui.UpdateLayout();
        log.clear();
        Drag({540, 960}, {540, 960}, 0);
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(pointers.IsOverUi({540, 960}));

        c.letThrough(true);
        ui.UpdateLayout();
        Drag({540, 960}, {540, 960}, 0);
        EXPECT_EQ(log, worldTap);
        EXPECT_FALSE(pointers.IsOverUi({540, 960}));
    }
}

}  // namespace
