/*
 * Drives a world by hand, one phase at a time, and checks the order of component callbacks,
 * destruction, copying, scene loads and reparenting. Most tests attach Spy components, clear the
 * journal, act, and compare the journal with the exact sequence expected. Destroy and LoadScene
 * only queue their work, so tests call Frame or RunDestroy before looking at the result, while the
 * immediate variants are checked at once.
 */
#include "eng/scene/World.h"

#include "SpyComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

using eng::Handle;
using eng::SceneObject;
using eng::World;
using sceneTest::Spy;
using Journal = std::vector<std::string>;

namespace {

// One frame's component phases in the frame loop's order, without the rest of the engine.
void Frame(World& w, bool fixedTick = false)
{
    // Starting twice has a purpose: the first call lets new components start before the fixed
    // tick, and the second picks up those added during it, before they update.
    w.RunStart();
    if (fixedTick) {
        w.RunFixedUpdate();
    }
    w.RunStart();
    w.RunUpdate();
    w.RunLateUpdate();
    // Loads run before destruction, so the objects of a scene that a load replaces are gone by the
    // end of the same frame.
    w.RunSceneLoads();
    w.RunDestroy();
}

}  // namespace

TEST(WorldLifecycleTest, CallbacksRunInEngineOrderAcrossFrames)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& o = w.CreateObject("a");
    o.AddComponent<Spy>(&j);
    // Both callbacks arrive inside AddComponent, before any frame has run. Start waits for the
    // next frame.
    EXPECT_EQ(j, (Journal{"a.spy:Awake", "a.spy:OnEnable"}));
    j.clear();
    Frame(w, true);
    EXPECT_EQ(j, (Journal{"a.spy:Start", "a.spy:FixedUpdate", "a.spy:Update", "a.spy:LateUpdate"}));
    j.clear();
    o.SetActive(false);
    Frame(w, true);
    o.SetActive(true);
    // Only queued, so the object still gets Update and LateUpdate in the next frame and is
    // disabled and destroyed at its end. Switching it off and on again brings neither a second
    // Awake nor a second Start.
    w.Destroy(&o);
    Frame(w);
    EXPECT_EQ(j, (Journal{"a.spy:OnDisable", "a.spy:OnEnable", "a.spy:Update", "a.spy:LateUpdate",
                          "a.spy:OnDisable", "a.spy:OnDestroy"}));
}

TEST(WorldLifecycleTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& o = w.CreateObject("a");
    Spy& first = o.AddComponent<Spy>(&j, "first");
    first.onUpdate = [&](Spy& self) {
        // Clears the action first so that "late" is added once and not again on each frame.
        self.onUpdate = nullptr;
        self.gameObject().AddComponent<Spy>(&j, "late");
    };
    Frame(w);  // first starts, updates and adds "late" (awake and enabled at once)
    j.clear();
    Frame(w);
    EXPECT_EQ(j, (Journal{"a.late:Start", "a.first:Update", "a.late:Update", "a.first:LateUpdate",
                          "a.late:LateUpdate"}));
}

namespace {

// Types that override one phase, none, or one more than their base.
struct UpdateOnly : eng::Component {
    ENG_COMPONENT(UpdateOnly)
    int updates = 0;
    void Update() override { ++updates; }
};
struct Plain : eng::Component {
    ENG_COMPONENT(Plain)
};
// Despite its name it updates too, through the Update it inherits, so it must stay on the lists
// for both phases.
struct LateOnlyDerived : UpdateOnly {
    ENG_COMPONENT(LateOnlyDerived)
    int lates = 0;
    void LateUpdate() override { ++lates; }
};

}  // namespace

// Only the phases a type overrides stay on the world's lists: a component
// without any leaves them after its first frame, and copies keep what was
// learned. Update order among the rest is kept.
TEST(WorldLifecycleTest, PhasesATypeDoesNotOverrideAreNotCalledAgain)
{
    World w;
    SceneObject& o = w.CreateObject("a");
    for (int i = 0; i < 10; ++i) {
        o.AddComponent<Plain>();
    }
    auto& updater = o.AddComponent<UpdateOnly>();
    auto& derived = o.AddComponent<LateOnlyDerived>();
    // Ten Plain components and the two that update: before the first frame all of them are listed.
    EXPECT_EQ(w.UpdateListSize(), 12u);
    Frame(w, true);
    EXPECT_EQ(w.UpdateListSize(), 2u);
    for (int i = 0; i < 3; ++i) {
        Frame(w, true);
    }
    // One frame before the loop and three in it make four updates.
    EXPECT_EQ(updater.updates, 4);
    EXPECT_EQ(derived.updates, 4);
    EXPECT_EQ(derived.lates, 4);

    SceneObject& copy = w.Instantiate(o);
    // Two listed components plus two copies. The ten copied Plain components do not join the list
    // even for one frame, because their type is already known.
    EXPECT_EQ(w.UpdateListSize(), 4u);  // the copies of the two that update
    Frame(w);
    // The copy takes over the counter's value of 4 and then adds its own first update.
    EXPECT_EQ(copy.GetComponent<UpdateOnly>()->updates, 4 + 1);
    w.Destroy(&o);
    Frame(w);
    EXPECT_EQ(w.UpdateListSize(), 2u);
}

TEST(WorldLifecycleTest, InactiveParentDefersAwakeAndSwitchingOffDisablesChildren)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& parent = w.CreateObject("p");
    parent.SetActive(false);
    SceneObject& child = w.CreateObject("c", &parent.transform());
    child.AddComponent<Spy>(&j);
    // Adding a component under an inactive parent calls nothing, not even Awake. Both callbacks
    // come later, when the parent is switched on.
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"c.spy:Awake", "c.spy:OnEnable"}));
    j.clear();
    parent.SetActive(false);
    EXPECT_EQ(j, (Journal{"c.spy:OnDisable"}));
    // Switching the parent off leaves the child's own flag alone, so the child comes back when the
    // parent does.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST(WorldDestroyTest, DeferredDestroyKeepsObjectUntilEndOfFrameThenHandlesReadNull)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& parent = w.CreateObject("p");
    SceneObject& child = w.CreateObject("c", &parent.transform());
    child.AddComponent<Spy>(&j);
    Handle<SceneObject> hp(&parent);
    Handle<SceneObject> hc(&child);
    Handle<Spy> hs(child.GetComponent<Spy>());
    w.Destroy(&parent);
    w.Destroy(&parent);  // twice is harmless
    EXPECT_TRUE(hp);
    EXPECT_TRUE(hc);
    // Up to this call the handles still reach both objects. Destroying the parent takes the child
    // and its component along, and the journal shows a single OnDestroy although Destroy was
    // called twice.
    w.RunDestroy();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hs);
    EXPECT_EQ(w.Find("c"), nullptr);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c.spy:OnDestroy"), 1);
}

TEST(WorldDestroyTest, ImmediateDestroyFromOwnUpdateIsSafeAndOthersStillUpdate)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& a = w.CreateObject("a");
    SceneObject& b = w.CreateObject("b");
    // The action destroys the object whose Update is running it. Spy calls a local copy of the
    // action, so the closure lasts until the call returns even though its component is gone.
    a.AddComponent<Spy>(&j).onUpdate = [&](Spy& self) {
        self.gameObject().world().DestroyImmediate(&self.gameObject());
    };
    Spy& bs = b.AddComponent<Spy>(&j);
    // The cast selects the overload for components, so only the Spy is removed and the object b
    // stays in the world.
    bs.onUpdate = [&](Spy&) { w.DestroyImmediate(static_cast<eng::Component*>(&bs)); };
    Frame(w);
    EXPECT_EQ(w.Find("a"), nullptr);
    EXPECT_NE(w.Find("b"), nullptr);
    EXPECT_EQ(b.GetComponent<Spy>(), nullptr);
    j.clear();
    Frame(w);
    EXPECT_TRUE(j.empty());
}

TEST(WorldInstantiateTest, CopiesTreeAndRemapsInternalReferencesButKeepsExternalOnes)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& outside = w.CreateObject("outside");
    SceneObject& root = w.CreateObject("root");
    root.SetLayer(7);
    root.transform().SetLocalPosition({1, 2, 3});
    SceneObject& child = w.CreateObject("child", &root.transform());
    child.SetActive(false);
    Spy& rootSpy = root.AddComponent<Spy>(&j, "r");
    Spy& childSpy = child.AddComponent<Spy>(&j, "c");
    // Sets up the three cases a copy has to tell apart: an object inside the tree, a component
    // inside the tree, and an object outside it.
    rootSpy.target = Handle<SceneObject>(&child);
    rootSpy.peer = Handle<Spy>(&childSpy);
    childSpy.target = Handle<SceneObject>(&outside);
    j.clear();

    // The quaternion takes w first, so this is no rotation. The given position replaces the
    // source's (1, 2, 3) and is not added to it.
    SceneObject& copy = w.Instantiate(root, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(&copy, &root);
    EXPECT_EQ(copy.layer(), 7);
    EXPECT_EQ(copy.transform().position(), glm::vec3(5, 0, 0));
    ASSERT_EQ(copy.transform().childCount(), 1u);
    SceneObject& copiedChild = copy.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(copiedChild.activeSelf());
    Spy* copiedRootSpy = copy.GetComponent<Spy>();
    Spy* copiedChildSpy = copiedChild.GetComponent<Spy>();
    ASSERT_NE(copiedRootSpy, nullptr);
    ASSERT_NE(copiedChildSpy, nullptr);
    EXPECT_EQ(copiedRootSpy->target.Get(), &copiedChild);
    EXPECT_EQ(copiedRootSpy->peer.Get(), copiedChildSpy);
    EXPECT_EQ(copiedChildSpy->target.Get(), &outside);
    // Only the active part of the copy woke up.
    EXPECT_EQ(j, (Journal{"root.r:Awake", "root.r:OnEnable"}));
}

TEST(WorldInstantiateTest, TemplatesRunNoCallbacksAndStayOutOfQueries)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    SceneObject& t = w.CreateTemplate("ball");
    t.AddComponent<Spy>(&j);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(w.Find("ball"), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Spy>(true), nullptr);
    SceneObject& a = w.Instantiate(t);
    EXPECT_EQ(j, (Journal{"ball.spy:Awake", "ball.spy:OnEnable"}));
    // The copy bears the template's name, so the search that found nothing before now finds the
    // copy.
    EXPECT_EQ(w.Find("ball"), &a);
}

TEST(WorldSceneTest, SingleLoadReplacesScenesButKeepsPersistentObjectsAndAdditiveStacks)
{
    Journal j;  // outlives the world, whose teardown still reports callbacks
    World w;
    std::vector<std::string> loaded;
    // Records the name and mode of each finished load, so the last check covers the order of the
    // queue as well.
    w.OnSceneLoaded().Subscribe([&](eng::Scene& s, eng::LoadSceneMode mode) {
        loaded.push_back(s.name() + (mode == eng::LoadSceneMode::Single ? "/single" : "/additive"));
    });
    w.RegisterScene("Menu",
                    [&](World& world, eng::Scene&) { world.CreateObject("menuRoot").AddComponent<Spy>(&j); });
    w.RegisterScene("Room", [&](World& world, eng::Scene&) { world.CreateObject("roomRoot"); });
    SceneObject& keeper = w.CreateObject("keeper");
    w.DontDestroyOnLoad(keeper);
    Handle<SceneObject> hk(&keeper);

    ASSERT_TRUE(w.LoadScene("Menu"));
    EXPECT_TRUE(w.isLoadPending());
    EXPECT_EQ(w.Find("menuRoot"), nullptr);  // loads run in the scene phase of the frame
    Frame(w);
    ASSERT_NE(w.Find("menuRoot"), nullptr);
    EXPECT_EQ(w.activeScene()->name(), "Menu");

    ASSERT_TRUE(w.LoadScene("Room", eng::LoadSceneMode::Additive));
    ASSERT_TRUE(w.LoadScene("Menu"));  // asked while another load is pending: runs after it
    Frame(w);
    EXPECT_NE(w.Find("roomRoot"), nullptr);
    // One frame has run only the first of the two queued loads, and an additive load leaves the
    // active scene as it was.
    EXPECT_EQ(w.activeScene()->name(), "Menu");
    j.clear();
    Frame(w);
    // The second load replaces the added Room as well as the old Menu. The menuRoot found next is
    // a new object, while the old one has reported its OnDestroy once.
    EXPECT_EQ(w.Find("roomRoot"), nullptr);
    EXPECT_NE(w.Find("menuRoot"), nullptr);
    EXPECT_TRUE(hk);
    EXPECT_EQ(keeper.scene(), &w.persistentScene());
    EXPECT_EQ(std::count(j.begin(), j.end(), "menuRoot.spy:OnDestroy"), 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu/single", "Room/additive", "Menu/single"}));
    // A name that was not registered is refused when it is asked for.
    EXPECT_FALSE(w.LoadScene("Nowhere"));
}

TEST(WorldSceneTest, UnloadingAnAdditiveSceneDestroysOnlyItsObjects)
{
    World w;
    w.RegisterScene("Main", [](World& world, eng::Scene&) { world.CreateObject("main"); });
    w.RegisterScene("Extra", [](World& world, eng::Scene&) { world.CreateObject("extra"); });
    w.LoadSceneNow("Main");
    w.LoadSceneNow("Extra", eng::LoadSceneMode::Additive);
    ASSERT_TRUE(w.UnloadScene("Extra"));
    // The check comes after a full frame, so that any destruction the unload has queued is carried
    // out.
    Frame(w);
    EXPECT_EQ(w.Find("extra"), nullptr);
    EXPECT_NE(w.Find("main"), nullptr);
    EXPECT_EQ(w.GetSceneByName("Extra"), nullptr);
}

TEST(WorldHierarchyTest, ReparentKeepsWorldPoseOrLocalPoseAndRefusesCycles)
{
    World w;
    SceneObject& a = w.CreateObject("a");
    SceneObject& b = w.CreateObject("b");
    a.transform().SetPosition({10, 0, 0});
    a.transform().SetLocalScale({2, 2, 2});
    b.transform().SetPosition({12, 4, 0});
    ASSERT_TRUE(b.transform().SetParent(&a.transform(), true));
    EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(12, 4, 0)), 0.0f, 1e-5f);
    // The world position is kept, so the local one is worked back through the parent: (12 - 10) /
    // 2 = 1.
    EXPECT_NEAR(b.transform().localPosition().x, 1.0f, 1e-5f);
    // b is already a child of a, so this would close a loop. The call returns false.
    EXPECT_FALSE(a.transform().SetParent(&b.transform()));
    ASSERT_TRUE(b.transform().SetParent(nullptr, false));
    // With false the local position is kept instead, so the 1 from above now counts as a world
    // position and b jumps there from 12.
    EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-5f);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(b.scene(), a.scene());
}
