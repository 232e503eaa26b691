/*
 * Drives the pointer system end to end with scripted input and compares the exact order of handler
 * calls. Each box carries a recorder that appends the object's name and the event to one shared
 * log. A frame runs script, feed and pointer system in that order. With the orthographic view a
 * pixel is (world + 5) * 100, so the boxes at x = -2 and 2 are centred on pixels 300 and 700.
 */
#include "eng/core/Log.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerEnterHandler.h"
#include "eng/input/PointerExitHandler.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/input/UiHitTester.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/Physics3D.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PointerRecorder : public eng::Component,
                        public eng::PointerDownHandler,
                        public eng::PointerUpHandler,
                        public eng::PointerClickHandler,
                        public eng::PointerEnterHandler,
                        public eng::PointerExitHandler,
                        public eng::BeginDragHandler,
                        public eng::DragHandler,
                        public eng::EndDragHandler {
public:
    ENG_COMPONENT(PointerRecorder)
    std::vector<std::string>* log = nullptr;
    std::string destroyOn;  // destroys its object at once on hearing this event

    void OnPointerDown(const eng::PointerEventData&) override { Add("down"); }
    void OnPointerUp(const eng::PointerEventData&) override { Add("up"); }
    void OnPointerClick(const eng::PointerEventData&) override { Add("click"); }
    void OnPointerEnter(const eng::PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const eng::PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(const eng::PointerEventData&) override { Add("begindrag"); }
    void OnDrag(const eng::PointerEventData&) override { Add("drag"); }
    void OnEndDrag(const eng::PointerEventData&) override { Add("enddrag"); }

private:
    // Repeated drags of one object are folded into one entry, so expected logs do not depend on
    // the number of moves. The entry is written before the object is destroyed, and nothing may
    // touch members after that.
    void Add(const char* what)
    {
        if (log != nullptr &&
            (log->empty() || log->back() != gameObject().name() + ":drag" || std::string(what) != "drag")) {
            log->push_back(gameObject().name() + ":" + what);
        }
        if (destroyOn == what) {
            gameObject().world().DestroyImmediate(&gameObject());
        }
    }
};

// One UI element: everything left of x = 100 pixels.
class LeftStripUi : public eng::UiHitTester {
public:
    eng::SceneObject* element = nullptr;
    eng::SceneObject* HitTest(const glm::vec2& p) const override { return p.x < 100.0f ? element : nullptr; }
};

// A 1000 x 1000 pixel screen showing world x, y in -5..5 (100 pixels per
// unit), boxes "a" at x = -2 and "b" at x = 2.
class PointerSystemTest : public ::testing::Test {
protected:
    PointerSystemTest()
    {
        eng::Log::SetStderrEnabled(false);
        pointers.SetCamera(camera);
        a = &Box("a", -2.0f);
        b = &Box("b", 2.0f);
    }
    // The recorders point to log, which is declared after world and so dies before it; the objects
    // are cleared while log still exists.
    ~PointerSystemTest() override { world.Clear(); }

    eng::SceneObject& Box(const std::string& name, float x)
    {
        auto& o = world.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        // A box 100 pixels wide: "a" covers pixels 250 to 350 in x and 450 to 550 in y.
        o.AddComponent<eng::BoxCollider3D>().SetSize({1, 1, 1});
        o.AddComponent<PointerRecorder>().log = &log;
        return o;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            script.Advance();
            feed.BeginFrame();
            pointers.Process();
        }
    }
    void Run()
    {
        while (!script.idle()) {
            Frames(1);
        }
        // Lets the released touch leave the feed, so the next script starts without old pointer
        // state.
        Frames(2);
    }

    eng::World world;
    eng::Physics3D physics{world};
    eng::TouchFeed feed;
    eng::PointerSystem pointers{world, feed};
    eng::ScriptedPointer script{feed};
    eng::CameraView camera = eng::CameraView::Orthographic({0, 0}, 5.0f, {1000, 1000});
    std::vector<std::string> log;
    eng::SceneObject* a = nullptr;
    eng::SceneObject* b = nullptr;
};

TEST_F(PointerSystemTest, TapAndDragOnOneObjectClickBeforeTheDragEnds)
{
    script.TapWorld(camera, {-2, 0, 0});
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));

    log.clear();
    // Press, click and drag all resolve to "a", so starting the drag does not cancel the click.
    script.DragWorld(camera, {-2.3f, 0, 0}, {-1.7f, 0.2f, 0}, 6);  // 60 pixels, within "a"
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:begindrag", "a:drag", "a:up", "a:click",
                                             "a:enddrag", "a:exit"}));

    log.clear();
    script.Drag({300, 500}, {305, 500}, 2);  // below the threshold: no drag at all
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

TEST_F(PointerSystemTest, DragAcrossObjectsStaysWithThePressedOne)
{
    // Moves go from pixel 300 to 700 in steps of 50. Each move updates the hover before sending
    // the drag, so a:exit and b:enter split the drag entries. The release is over "b", so "a" gets
    // no click.
    script.DragWorld(camera, {-2, 0, 0}, {2, 0, 0}, 8);
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down", "a:begindrag", "a:drag", "a:exit", "a:drag",
                                             "b:enter", "a:drag", "a:up", "a:enddrag", "b:exit"}));
}

TEST_F(PointerSystemTest, HoverDoesNothingAndPressesBubbleToParents)
{
    feed.MouseMove({300, 500});
    feed.MouseMove({700, 500});
    Frames(2);
    EXPECT_TRUE(log.empty());

    auto& child = world.CreateObject("child", &b->transform());
    child.transform().SetLocalPosition({0, 1, 0});
    // The child has a collider but no recorder; hits on it resolve to "b".
    child.AddComponent<eng::BoxCollider3D>();
    script.TapWorld(camera, {2, 1, 0});
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "b:down", "b:up", "b:click", "b:exit"}));

    // Moving from the child onto its parent stays inside the parent: no exit and enter between.
    log.clear();
    // One move of 100 pixels, which starts the drag and sends the first drag call in the same
    // frame.
    script.DragWorld(camera, {2, 1.2f, 0}, {2, 0.2f, 0}, 1);
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "b:down", "b:begindrag", "b:drag", "b:up", "b:click",
                                             "b:enddrag", "b:exit"}));
}

TEST_F(PointerSystemTest, UiIsAskedFirst)
{
    LeftStripUi ui;
    auto& button = world.CreateObject("button");
    button.SetLayer(5);
    button.AddComponent<PointerRecorder>().log = &log;
    ui.element = &button;
    pointers.SetUiHitTester(&ui);
    // Put "a" under the UI strip: the UI element takes the press.
    a->transform().SetPosition({-4.2f, 0, 0});
    // x = -4.2 is pixel 80, inside the strip, so "a" lies under the button and must log nothing.
    script.TapWorld(camera, {-4.2f, 0, 0});
    // The release comes in a later frame, so the press is still held for the check below.
    Frames(1);
    EXPECT_TRUE(pointers.IsPointerOverUi(eng::TouchFeed::kMouseId));
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "button:down", "button:up", "button:click",
                                             "button:exit"}));
    EXPECT_TRUE(pointers.IsOverUi({50, 500}, eng::LayerBit(5)));
    EXPECT_FALSE(pointers.IsOverUi({50, 500}, eng::LayerBit(0)));
    EXPECT_EQ(pointers.Pick({700, 500}), b);
    // ui is a local that dies before the fixture, so the pointer system must let go of it here.
    pointers.SetUiHitTester(nullptr);
}

TEST_F(PointerSystemTest, ReleaseAfterThePressedObjectDiedIsSafe)
{
    // Press in frame 0, release in frame 3; the object dies after frame 1. Its handle then reads
    // null, so no up, click or exit follows.
    script.Tap({300, 500}, 3);
    Frames(2);
    world.DestroyImmediate(a);
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down"}));
}

TEST_F(PointerSystemTest, AHandlerDestroyingItsObjectEndsItsEventsSafely)
{
    const std::vector<std::string> all{"a:enter", "a:down",  "a:begindrag", "a:drag",
                                       "a:up",    "a:click", "a:enddrag",   "a:exit"};
    // Each round adds its own box in the same place, so the fixture's must go first.
    world.DestroyImmediate(a);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        auto& victim = Box("a", -2.0f);
        victim.GetComponent<PointerRecorder>()->destroyOn = all[i].substr(2);
        log.clear();
        script.DragWorld(camera, {-2.3f, 0, 0}, {-1.7f, 0, 0}, 3);
        Run();
        // Destroyed on entry i, the object logs entries 0 to i and nothing more; for i = 1 that is
        // a:enter and a:down.
        EXPECT_EQ(log,
                  std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i) + 1));
    }
}

}  // namespace
