// Declared fields of data files: properties behind setters, enums by name,
// ranges, asset keys, arrays of structs, and the version steps.
#include "PrefabVersions.h"
#include "TempDir.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Without explicit values Round is 0 and Square is 1. The version 1 tests below depend on those
// numbers, so reordering the names would change what an old file's "shape": 1 means.
enum class Shape { Round, Square };

// Element type of the "spots" array. It describes itself through a StructBuilder, and a key left
// out of an element keeps the member's initializer here: {"at": [1, 2]} ends up with weight 1.
struct Spot {
    glm::vec2 at{};
    float weight = 1.0f;
    Shape shape = Shape::Round;
    static void Describe(eng::StructBuilder<Spot>& s)
    {
        s.Required("at", &Spot::at);
        s.Field("weight", &Spot::weight).Range(0, 1);
        s.Field("shape", &Spot::shape);
    }
};

// Keeps the size private so that a loader can only change it through SetSize. The rebuilds counter
// goes up with each such call, which lets a test tell a value that was set once from one that was
// set twice or not at all.
class Base : public eng::Component {
public:
    float size() const { return m_size; }
    void SetSize(float size)
    {
        m_size = size;
        ++rebuilds;
    }
    int rebuilds = 0;
    std::string sound;

private:
    float m_size = 1.0f;
};

class Widget : public Base {
public:
    ENG_COMPONENT(Widget)
    static void Describe(eng::TypeBuilder<Widget>& t)
    {
        t.Property("size", &Base::size, &Base::SetSize).Range(0.01, 100);
        // A property with a setter and no getter: the pair from the file is split over two floats.
        // Min applies to each item on its own, so [1, -2] is reported at spring/1 and not at
        // spring.
        t.Property<glm::vec2>("spring", [](Widget& w, glm::vec2 v) { w.SetSpring(v.x, v.y); }).Min(0);
        // The declared default, Square, differs from the member's initializer, Round, so a test
        // that reads Square knows the declaration was applied. The count field does the same with
        // 3 against 0.
        t.Field("shape", &Widget::shape, Shape::Square);
        t.Field("sound", &Base::sound, "").AssetKey("audio");
        // With no type given, a key of any asset type will do: the tests load "Colours", a config
        // asset, here, while the sound field above refuses it because it asks for "audio".
        t.Field("sounds", &Widget::sounds, std::vector<std::string>{}).AssetKey();
        t.Field("spots", &Widget::spots, std::vector<Spot>{});
        t.Field("paths", &Widget::paths, std::vector<std::vector<glm::vec2>>{});
        t.Field("count", &Widget::count, 3).Range(1, 10);
        // The setter receives the resolved Widget pointer and stores it as a handle. The file may
        // name an object instead of a component, in which case a Widget on that object is taken.
        t.RefProperty("partner", &Widget::SetPartner);
    }
    void SetSpring(float f, float d)
    {
        frequency = f;
        damping = d;
    }
    void SetPartner(Widget* w) { partner = eng::Handle<Widget>(w); }
    float frequency = 0;
    float damping = 0;
    Shape shape = Shape::Round;
    std::vector<std::string> sounds;
    std::vector<Spot> spots;
    std::vector<std::vector<glm::vec2>> paths;
    int count = 0;
    eng::Handle<Widget> partner;
};

// A float default and a required value, as the schema writes them.
class Gauge : public eng::Component {
public:
    ENG_COMPONENT(Gauge)
    static void Describe(eng::TypeBuilder<Gauge>& t)
    {
        // 0.6f is not exactly 0.6: widened to a double it reads about 0.6000000238. The schema
        // test expects plain 0.6, so the default must not be written by simple widening.
        t.Field("level", &Gauge::level, 0.6f);
        t.Required("label", &Gauge::label);
        t.RefList("needles", &Gauge::needles);
    }
    float level = 0;
    std::string label;
    std::vector<eng::Handle<Widget>> needles;
};

}  // namespace

namespace eng {
// The order of the pairs is the order in which error messages and the schema list the names,
// "Round, Square", so changing it breaks the expected texts below.
ENG_ENUM_NAMES(Shape, {"Round", Shape::Round}, {"Square", Shape::Square});
}  // namespace eng

namespace {

class FieldDeclarationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refused files are logged as errors, which would fill the test output. The switch is
        // static and outlives the fixture, so TearDown has to turn it on again for the tests that
        // follow.
        eng::Log::SetStderrEnabled(false);
        // An ofstream creates no directories, so the parent path is made first. The stream is a
        // temporary that closes at the end of its statement, which puts the text on disk before
        // the catalogue reads it.
        auto write = [&](const std::string& rel, const std::string& text) {
            std::filesystem::create_directories((dir / rel).parent_path());
            std::ofstream(dir / rel) << text;
        };
        write("audio/pop.wav", "RIFF");
        write("config/c.json", "{}");
        write("catalogue.json", R"({"version": 1, "assets": [
            {"key": "pop", "type": "audio", "file": "audio/pop.wav"},
            {"key": "Colours", "type": "config", "file": "config/c.json"}]})");
        // Runs after the files are written, since the catalogue reads them from this directory. A
        // fatal failure here makes gtest skip the test body, so no test goes on with an empty
        // catalogue.
        ASSERT_TRUE(catalogue.Initialize(dir.Path()));
        registry.Add<Widget>("Widget");
        registry.SetAssetCatalogue(&catalogue);
        world.SetComponentRegistry(registry);
    }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // Wraps the fields in a document with one object, "r", that holds one Widget, "w". That fixed
    // shape is why the expected error pointers start with #/root/components/0/fields.
    std::string FileWith(const std::string& fields, int version = 2)
    {
        return R"({"version": )" + std::to_string(version) +
               R"(, "root": {"id": "r", "components": [{"type": "Widget", "id": "w", "fields": )" + fields +
               "}]}}";
    }

    // Members are destroyed in reverse order: the world first, then the registry, then the
    // catalogue the registry points to, and the directory last. Keep this order when adding
    // members.
    pbtest::TempDir dir;
    eng::AssetCatalogue catalogue;
    eng::ComponentRegistry registry;
    eng::World world;
};

TEST_F(FieldDeclarationTest, ReadsPropertiesEnumsKeysAndArraysOfStructs)
{
    std::string error;
    auto prefab = eng::Prefab::Load(FileWith(R"({
        "size": 2.5, "spring": [4, 0.5], "shape": "Round", "sound": "pop", "sounds": ["pop", "Colours"],
        "spots": [{"at": [1, 2]}, {"at": [3, 4], "weight": 0.25, "shape": "Square"}],
        "paths": [[[0, 0], [1, 0], [0, 1]], []], "partner": {"ref": "r"}})"),
                                    "w.json", world, registry, &error);
    ASSERT_TRUE(prefab) << error;
    // Reads the template's own component, with no Instantiate in between, so the counts below come
    // from loading alone and not from copying.
    const Widget* w = prefab->root()->GetComponent<Widget>();
    EXPECT_FLOAT_EQ(w->size(), 2.5f);
    EXPECT_EQ(w->rebuilds, 1);  // through the setter, once
    EXPECT_FLOAT_EQ(w->frequency, 4.0f);
    EXPECT_FLOAT_EQ(w->damping, 0.5f);
    EXPECT_EQ(w->shape, Shape::Round);
    EXPECT_EQ(w->sound, "pop");
    EXPECT_EQ(w->sounds, (std::vector<std::string>{"pop", "Colours"}));
    ASSERT_EQ(w->spots.size(), 2u);
    EXPECT_EQ(w->spots[0].at, glm::vec2(1, 2));
    EXPECT_FLOAT_EQ(w->spots[0].weight, 1.0f);  // the struct's own default
    EXPECT_EQ(w->spots[1].shape, Shape::Square);
    ASSERT_EQ(w->paths.size(), 2u);
    EXPECT_EQ(w->paths[0].size(), 3u);
    EXPECT_EQ(w->count, 3);
    EXPECT_EQ(w->partner.Get(), w);  // an object id names its first Widget

    // Left out, a property keeps the component's value and no setter runs.
    auto plain = eng::Prefab::Load(FileWith("{}"), "p.json", world, registry, &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->root()->GetComponent<Widget>()->rebuilds, 0);
    EXPECT_EQ(plain->root()->GetComponent<Widget>()->shape, Shape::Square);  // the declared default
}

TEST_F(FieldDeclarationTest, BadValuesGetOneErrorWithTheirPointer)
{
    struct Case {
        const char* fields;
        const char* expected;
    };
    // The expected text is searched for inside the error, so entries may leave out the file name
    // or the end of the message. The last entry shows JSON Pointer escaping: "~" becomes "~0" and
    // "/" becomes "~1", so the key a/b~ appears as a~1b~0.
    const Case cases[] = {
        {R"({"size": 0})",
         "f.json#/root/components/0/fields/size: expected a number from 0.01 to 100, got 0"},
        {R"({"count": 11})", "#/root/components/0/fields/count: expected a number from 1 to 10, got 11"},
        {R"({"spring": [1, -2]})",
         "#/root/components/0/fields/spring/1: expected a number of at least 0, got -2"},
        {R"({"shape": "Oval"})",
         "#/root/components/0/fields/shape: unknown name \"Oval\", expected one of: Round, Square"},
        {R"({"shape": 1})", "#/root/components/0/fields/shape: expected one of: Round, Square"},
        {R"({"sound": "audio/pop.wav"})",
         "#/root/components/0/fields/sound: expected an asset key of the catalogue (not a path), got "
         "\"audio/pop.wav\""},
        {R"({"sound": "boom"})",
         "#/root/components/0/fields/sound: unknown asset key \"boom\" (not in the asset catalogue)"},
        {R"({"sound": "Colours"})",
         "#/root/components/0/fields/sound: asset \"Colours\" is of type \"config\", expected an asset of "
         "type "
         "\"audio\""},
        {R"({"sounds": ["pop", "nope"]})", "#/root/components/0/fields/sounds/1: unknown asset key \"nope\""},
        {R"({"spots": [{"at": [0, 0]}, {"weight": 0.5}]})",
         "#/root/components/0/fields/spots/1/at: missing required field"},
        {R"({"spots": [{"at": [0, 0], "weight": 2}]})",
         "#/root/components/0/fields/spots/0/weight: expected a number from 0 to 1, got 2"},
        {R"({"spots": [{"at": [0, 0], "colour": 2}]})",
         "#/root/components/0/fields/spots/0/colour: unknown key, expected one of: at, weight, shape"},
        {R"({"paths": [[[0, 0]], [[0, 0], [1]]]})",
         "#/root/components/0/fields/paths/1/1: expected an array of 2 numbers"},
        {R"({"partner": {"ref": "nobody"}})",
         "#/root/components/0/fields/partner: dangling reference 'nobody'"},
        {R"({"a/b~": 1})",
         "#/root/components/0/fields/a~1b~0: unknown field of Widget, expected one of: size,"},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        std::string error;
        EXPECT_EQ(eng::Prefab::Load(FileWith(c.fields), "f.json", world, registry, &error), nullptr)
            << c.fields;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Carries out pending destruction after each case, so that the object count after the loop
        // shows only what refused loads really left in the world.
        world.RunDestroy();
    }
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(FieldDeclarationTest, VersionsOlderAreUpgradedAndNewerRefused)
{
    std::string error;
    // The table above sees {"shape": 1} refused in a version 2 file. Marked as version 1, the same
    // text loads, because the number is first turned into the name Square.
    auto old = eng::Prefab::Load(FileWith(R"({"shape": 1})", 1), "old.json", world, registry, &error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->root()->GetComponent<Widget>()->shape, Shape::Square);

    // A number with no matching name cannot be upgraded, so the load fails with the pointer of the
    // field and a list of the known numbers.
    EXPECT_EQ(eng::Prefab::Load(FileWith(R"({"shape": 7})", 1), "old.json", world, registry, &error),
              nullptr);
    EXPECT_NE(error.find(
                  "old.json#/root/components/0/fields/shape: enum number 7 is none of 0 (Round), 1 (Square)"),
              std::string::npos)
        << error;
    // The fields are empty, so nothing but the version number can be the cause of the refusal.
    EXPECT_EQ(eng::Prefab::Load(FileWith("{}", 3), "new.json", world, registry, &error), nullptr);
    EXPECT_NE(error.find("new.json#/version: version 3 is newer than this reader (it reads versions 1 to 2)"),
              std::string::npos)
        << error;
    EXPECT_EQ(eng::Prefab::Load(R"({"root": {}})", "none.json", world, registry, &error), nullptr);
    EXPECT_NE(error.find("none.json#/version: missing version"), std::string::npos) << error;
}

// Returns the whole file as text. A file that cannot be opened gives an empty string, on which the
// JSON parser throws, so a wrong fixture path still fails the test.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(PINBLOOM_SCENE_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(FieldDeclarationTest, Version1To2WritesEnumNumbersAsNames)
{
    nlohmann::json doc = nlohmann::json::parse(ReadFixture("prefab_v1.json"));
    // The step changes the document in place and returns an error text, which is empty on success.
    // The results are compared as parsed JSON, so spacing and the order of keys in the fixtures do
    // not matter.
    ASSERT_EQ(eng::prefabversion::Version1To2(doc, registry), "");
    EXPECT_EQ(doc, nlohmann::json::parse(ReadFixture("prefab_v1_as_v2.json")));
}

// The schema shows each declaration as written (expected values by hand):
// kinds, ranges, defaults (a float as its shortest decimal), asset keys,
// enum names and references.
TEST(FieldSchemaTest, TheSchemaShowsEachFieldAsDeclared)
{
    eng::ComponentRegistry registry;
    registry.Add<Widget>("Widget");
    registry.Add<Gauge>("Gauge");
    // The limit shows up twice in the schema: as "fileLimit" on the Gauge type, and with its
    // maximum of 4 in the list at the end.
    registry.LimitPerFile("gauges", 4, {"Gauge"});
    const nlohmann::json schema = registry.Schema();
    // Arrays compare by position: Gauge must come before Widget although it was added second, and
    // fields must follow their order in Describe. An AssetKey without a type appears as an empty
    // string, which keeps it apart from a field with no asset key at all.
    const nlohmann::json expected = nlohmann::json::parse(R"({
      "types": [
        {"type": "Gauge", "fileLimit": "gauges",
         "fields": [{"name": "level", "kind": "number", "default": 0.6},
                    {"name": "label", "kind": "string", "required": true}],
         "refs": [{"name": "needles", "list": true}]},
        {"type": "Widget",
         "fields": [{"name": "size", "kind": "number", "min": 0.01, "max": 100},
                    {"name": "spring", "kind": "vec2", "min": 0},
                    {"name": "shape", "kind": "enum", "default": "Square", "enum": ["Round", "Square"]},
                    {"name": "sound", "kind": "string", "default": "", "assetKey": "audio"},
                    {"name": "sounds", "kind": "array of string", "default": [], "assetKey": ""},
                    {"name": "spots", "kind": "array of object", "default": []},
                    {"name": "paths", "kind": "array of array of vec2", "default": []},
                    {"name": "count", "kind": "int", "default": 3, "min": 1, "max": 10}],
         "refs": [{"name": "partner"}]}
      ],
      "fileLimits": [{"what": "gauges", "max": 4}]
    })");
    EXPECT_EQ(schema, expected) << schema.dump(1);
}

}  // namespace
