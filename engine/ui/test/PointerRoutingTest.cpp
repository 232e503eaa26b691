#include "UiFixture.h"

#include "eng/render/Window.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Mask.h"
#include "eng/ui/UiEventHandlers.h"
#include "eng/ui/UiEventSystem.h"

#include <string>
#include <vector>

namespace {

// Records every UI event it hears as "name:event".
class Recorder : public eng::Component,
                 public eng::UiPointerDownHandler,
                 public eng::UiPointerUpHandler,
                 public eng::UiPointerClickHandler,
                 public eng::UiPointerEnterHandler,
                 public eng::UiPointerExitHandler,
                 public eng::UiBeginDragHandler,
                 public eng::UiDragHandler,
                 public eng::UiEndDragHandler {
public:
    ENG_COMPONENT(Recorder)
    explicit Recorder(std::vector<std::string>* log = nullptr) : m_log(log) {}
    bool takesDrag = true;
    void OnPointerDown(eng::UiPointerEventData&) override { Add("down"); }
    void OnPointerUp(eng::UiPointerEventData&) override { Add("up"); }
    void OnPointerClick(eng::UiPointerEventData&) override { Add("click"); }
    void OnPointerEnter(eng::UiPointerEventData&) override { Add("enter"); }
    void OnPointerExit(eng::UiPointerEventData&) override { Add("exit"); }
    void OnBeginDrag(eng::UiPointerEventData&) override { Add("begin"); }
    void OnDrag(eng::UiPointerEventData&) override { Add("drag"); }
    void OnEndDrag(eng::UiPointerEventData&) override { Add("end"); }

private:
    void Add(const char* what) { m_log->push_back(gameObject().name() + ":" + what); }
    std::vector<std::string>* m_log;
};

// Takes presses and clicks only (no drag), like a button.
class ClickOnly : public eng::Component,
                  public eng::UiPointerDownHandler,
                  public eng::UiPointerUpHandler,
                  public eng::UiPointerClickHandler {
public:
    ENG_COMPONENT(ClickOnly)
    explicit ClickOnly(std::vector<std::string>* log = nullptr) : m_log(log) {}
    void OnPointerDown(eng::UiPointerEventData&) override { m_log->push_back(gameObject().name() + ":down"); }
    void OnPointerUp(eng::UiPointerEventData&) override { m_log->push_back(gameObject().name() + ":up"); }
    void OnPointerClick(eng::UiPointerEventData&) override
    {
        m_log->push_back(gameObject().name() + ":click");
    }

private:
    std::vector<std::string>* m_log;
};

class PointerRoutingTest : public UiFixture {
protected:
    eng::UiEventSystem& events() { return ui.events(); }
    bool Send(eng::PointerPhase phase, glm::vec2 p, int id = 1)
    {
        eng::PointerEvent e;
        e.id = id;
        e.phase = phase;
        e.position = p;
        e.fromMouse = false;
        return events().HandlePointer(e);
    }
    std::string HitName(glm::vec2 p)
    {
        eng::UiRaycastHit hit;
        return ui.Raycast(p, hit) ? hit.graphic->gameObject().name() : "";
    }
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
    auto& icon = ImageElement("Icon", {0, 0}, {50, 50}, &panel.gameObject());  // no handler: bubbles to Panel
    (void)icon;
    ui.UpdateLayout();
    const glm::vec2 centre{540, 960};

    EXPECT_TRUE(Send(eng::PointerPhase::Down, centre));
    EXPECT_TRUE(events().IsPointerCaptured(1));
    EXPECT_TRUE(Send(eng::PointerPhase::Move, centre + glm::vec2(3, 0)));  // below the drag threshold
    EXPECT_TRUE(Send(eng::PointerPhase::Up, centre + glm::vec2(3, 0)));
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:click",
                                             "Panel:exit"}));

    // Released elsewhere: no click. Pressed outside the UI: the world gets it.
    log.clear();
    Send(eng::PointerPhase::Down, centre);
    EXPECT_TRUE(Send(eng::PointerPhase::Up, {10, 10}));
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:exit"}));
    log.clear();
    EXPECT_FALSE(Send(eng::PointerPhase::Down, {10, 10}));
    EXPECT_FALSE(Send(eng::PointerPhase::Move, centre));  // dragged in from the world: not captured...
    EXPECT_FALSE(Send(eng::PointerPhase::Up, centre));    // ...and not the UI's to release
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(events().IsPointerOverUi(centre));
    EXPECT_FALSE(events().IsPointerOverUi({10, 10}));
}

TEST_F(PointerRoutingTest, DragPastThresholdMovesThePressToTheDragHandler)
{
    auto& list = ImageElement("List", {0, 0}, {400, 400});
    list.gameObject().AddComponent<Recorder>(&log);
    auto& item = ImageElement("Item", {0, 0}, {100, 100}, &list.gameObject());
    item.gameObject().AddComponent<ClickOnly>(&log);
    ui.UpdateLayout();
    const glm::vec2 centre{540, 960};

    Send(eng::PointerPhase::Down, centre);
    Send(eng::PointerPhase::Move, centre + glm::vec2(0, 5));
    Send(eng::PointerPhase::Move, centre + glm::vec2(0, 15));
    Send(eng::PointerPhase::Move, centre + glm::vec2(0, 30));
    Send(eng::PointerPhase::Up, centre + glm::vec2(0, 30));
    // The item loses its press (up, no click) when the list's drag begins.
    EXPECT_EQ(log, (std::vector<std::string>{"List:enter", "Item:down", "List:begin", "Item:up", "List:drag",
                                             "List:drag", "List:end", "List:exit"}));

    // A cancel ends the drag without a click.
    log.clear();
    Send(eng::PointerPhase::Down, centre);
    Send(eng::PointerPhase::Move, centre + glm::vec2(20, 0));
    Send(eng::PointerPhase::Cancel, centre + glm::vec2(20, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"List:enter", "Item:down", "List:begin", "Item:up", "List:drag",
                                             "List:end", "List:exit"}));
}

}  // namespace
