/*
 * Loads prefab documents from text and checks the values, the references and the error messages
 * that result. The fixture registers Pin and gives the world the same registry that is passed to
 * Load. One good document serves two tests: one copies it out of its template, the other builds it
 * into a scene through BuildSceneFromFile. Bad documents run through a table that compares the
 * message with both the returned error and the log, and then checks that the world holds as many
 * objects as before.
 */
#include "eng/scene/Prefab.h"

#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

namespace {

// The values are spelled out because the version 1 document below stores the kind as a number,
// where 1 has to become Start.
enum class Kind { Plain = 0, Start = 1 };

}  // namespace

namespace eng {
ENG_ENUM_NAMES(Kind, {"Plain", Kind::Plain}, {"Start", Kind::Start});
}  // namespace eng

namespace {

class Pin : public eng::Component {
public:
    ENG_COMPONENT(Pin)
    static void Describe(eng::TypeBuilder<Pin>& t)
    {
        t.Field("isStartPin", &Pin::isStartPin, false);
        t.Field("speed", &Pin::speed, 2.5f);
        t.Required("label", &Pin::label);
        t.Field("kind", &Pin::kind, Kind::Plain);
        t.Field("offsets", &Pin::offsets, std::vector<glm::vec2>{});
        t.Ref("holder", &Pin::holder);
        // An entry may name a Pin by its component id or by the id of the object that carries it.
        // The good document uses both forms for the same Pin.
        t.RefList("peers", &Pin::peers);
    }
    bool isStartPin = true;
    float speed = 0;
    std::string label;
    Kind kind = Kind::Start;
    std::vector<glm::vec2> offsets;
    eng::Handle<eng::SceneObject> holder;
    std::vector<eng::Handle<Pin>> peers;
};

class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.Add<Pin>("Pin");
        world.SetComponentRegistry(registry);
        eng::Log::SetStderrEnabled(false);
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }
    eng::ComponentRegistry registry;
    eng::World world;
};

// The first Pin refers to "h", "p1" and "hobj", which appear only later, under "children".
// References can therefore be resolved only once the whole tree has been read.
const char* kGood = R"({
  "version": 1,
  "root": {
    "name": "Level", "id": "root", "layer": "UI",
    "transform": {"position": [1, 2, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
    "components": [{"type": "Pin", "id": "p0", "fields": {"label": "a", "holder": {"ref": "h"}, "peers": [{"ref": "p1"}, {"ref": "hobj"}]}}],
    "children": [
      {"name": "Holder", "id": "h", "active": false},
      {"name": "Other", "id": "hobj", "components": [{"type": "Pin", "id": "p1", "fields": {"label": "b", "isStartPin": true, "kind": 1, "offsets": [[1, 2], [3, 4]]}}]}
    ]
  }
})";

}  // namespace

TEST_F(PrefabTest, ReadsFieldsDefaultsAndReferencesAndCopiesKeepThemInside)
{
    std::string error;
    auto prefab = eng::Prefab::Load(kGood, "levels/Level.json", world, registry, &error);
    ASSERT_TRUE(prefab) << error;
    EXPECT_EQ(world.Find("Level"), nullptr);  // a template is in no scene
    eng::SceneObject* level = prefab->Instantiate();
    ASSERT_NE(level, nullptr);
    // The layer name "UI" from the file has become its number.
    EXPECT_EQ(level->layer(), 5);
    EXPECT_NEAR(level->transform().localEulerAngles().z, 90.0f, 1e-3f);
    Pin* p0 = level->GetComponent<Pin>();
    ASSERT_NE(p0, nullptr);
    EXPECT_FALSE(p0->isStartPin);  // the declared default, not the constructor's
    EXPECT_FLOAT_EQ(p0->speed, 2.5f);
    EXPECT_EQ(p0->kind, Kind::Plain);
    eng::SceneObject* holder = &level->transform().Find("Holder")->gameObject();
    eng::SceneObject* other = &level->transform().Find("Other")->gameObject();
    EXPECT_EQ(p0->holder.Get(), holder);
    EXPECT_FALSE(holder->activeSelf());
    Pin* p1 = other->GetComponent<Pin>();
    ASSERT_EQ(p0->peers.size(), 2u);
    EXPECT_EQ(p0->peers[0].Get(), p1);  // by component id
    EXPECT_EQ(p0->peers[1].Get(), p1);  // by object id: its first Pin
    EXPECT_EQ(p1->offsets, (std::vector<glm::vec2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(p1->kind, Kind::Start);
    // A second copy refers to its own holder, not to the first copy's.
    eng::SceneObject* second = prefab->Instantiate();
    EXPECT_EQ(second->GetComponent<Pin>()->holder.Get(), &second->transform().Find("Holder")->gameObject());
}

TEST_F(PrefabTest, RefusesBadFilesWithTheFileLocationAndFieldAndKeepsNothing)
{
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"not json", "f.json#: not valid JSON (at line 1, column 2)"},
        {"{\n  \"version\": 2,\n  \"root\": {]\n}", "f.json#: not valid JSON (at line 3, column 12)"},
        {"[1]", "f.json#: expected a JSON object, found array"},
        {R"({"version": 2, "root": {"transform": {"position": [2e308, -1e308, 0]}}})",
         "f.json#: not valid JSON (a number out of range)"},
        {R"({"version": 1, "root": {"components": [{"type": "Pin", "fields": {"label": "x", "is\u0000Start": 1}}]}})",
         "f.json#/root/components/0/fields/is\\u0000Start: unknown field of Pin"},
        {R"({"version": 1, "root": {"transform": {"position": [1e308, -1e308, 0]}}})",
         "f.json#/root/transform/position: expected an array of 3 numbers (item 0: expected a finite "
         "number)"},
        {R"({"version": 3, "root": {}})", "f.json#/version: version 3 is newer than this reader"},
        {R"({"version": 1, "root": {"components": [{"type": "Nope"}]}})",
         "f.json#/root/components/0/type: unknown component type 'Nope'"},
        {R"({"version": 1, "root": {"components": [{"type": "Pin", "fields": {}}]}})",
         "f.json#/root/components/0/fields/label: missing required field"},
        {R"({"version": 1, "root": {"components": [{"type": "Pin", "fields": {"label": "x", "isStartPin": 1}}]}})",
         "f.json#/root/components/0/fields/isStartPin: expected a boolean"},
        {R"({"version": 1, "root": {"components": [{"type": "Pin", "fields": {"label": "x", "colour": 1}}]}})",
         "f.json#/root/components/0/fields/colour: unknown field of Pin"},
        {R"({"version": 1, "root": {"children": [{"components": [{"type": "Pin", "fields": {"label": "x", "holder": {"ref": "ghost"}}}]}]}})",
         "f.json#/root/children/0/components/0/fields/holder: dangling reference 'ghost'"},
        {R"({"version": 1, "root": {"layer": 40}})", "f.json#/root/layer: layer out of range"},
        {R"({"version": 1, "root": {"id": "a", "children": [{"id": "a"}]}})",
         "f.json#/root/children/0/id: duplicate id"},
        {R"({"version": 1, "root": {"transform": {"position": [1, 2]}}})", "f.json#/root/transform/position"},
        // Finite as a double, beyond what a float holds.
        {R"({"version": 1, "root": {"components": [{"type": "Pin", "fields": {"label": "x", "speed": 1e300}}]}})",
         "f.json#/root/components/0/fields/speed: expected a finite number"},
    };
    const std::size_t before = world.ObjectCount();
    for (const Case& c : cases) {
        eng::LogCapture log;
        std::string error;
        EXPECT_EQ(eng::Prefab::Load(c.json, "f.json", world, registry, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(c.expected)) << c.json;
        // Pending destruction has to run before the count is compared, or objects merely waiting
        // to be destroyed would look like leftovers.
        world.RunDestroy();
        EXPECT_EQ(world.ObjectCount(), before) << c.json;
    }
}

TEST_F(PrefabTest, DeepNestingIsRefused)
{
    std::string json = R"({"version": 1, "root": )";
    // Opens 70 objects, each with a "children" array, and closes them again below in matching
    // number. The text stays valid JSON, so depth is the only reason left to refuse it.
    for (int i = 0; i < 70; ++i) {
        json += R"({"children": [)";
    }
    json += "{}";
    for (int i = 0; i < 70; ++i) {
        json += "]}";
    }
    json += "}";
    std::string error;
    EXPECT_EQ(eng::Prefab::Load(json, "deep.json", world, registry, &error), nullptr);
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
}

TEST_F(PrefabTest, SceneFromFileBringsObjectsIntoTheLoadedScene)
{
    const std::string text = kGood;
    // The builder captures the text by reference and runs inside LoadSceneNow, so the scene must
    // not be loaded again after this test body has returned.
    world.RegisterScene("Gameplay", [&](eng::World& w, eng::Scene&) {
        eng::BuildSceneFromFile(text, "scenes/Gameplay.json", w, registry);
    });
    ASSERT_TRUE(world.LoadSceneNow("Gameplay"));
    eng::SceneObject* level = world.Find("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->scene()->name(), "Gameplay");
    // Unlike a template, the objects built here belong to a live scene, so their components have
    // already woken up.
    EXPECT_TRUE(level->GetComponent<Pin>()->awoken());
}
