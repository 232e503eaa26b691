// The registration table read back through the real data-file reader: one
// file with one of each engine component a level uses, and a table of bad
// files with one clear error each.
#include "GameRegistration.h"
#include "TempDir.h"
#include "eng/anim/Animator.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/audio/AudioSource.h"
#include "eng/core/Log.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CapsuleCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/DistanceJoint2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/FixedJoint2D.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/MeshCollider3D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/PolygonCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/physics/SphereCollider3D.h"
#include "eng/physics/SpringJoint2D.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Loads prefab JSON through the registry that RegisterGameComponentTypes fills, then checks the
// components built, the error texts and the type names. The fixture writes a small catalogue to a
// temporary directory, because asset fields are checked against its keys and types, and links
// catalogue, registry and world before a test body runs. The good file comes from disk and its
// parts are looked up by child path with Get. The bad files are assembled in memory around a
// components array, and each must fail without leaving an object in the world.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A file that cannot be opened inserts nothing here and the result is an empty string, so a
    // wrong path shows only in what the caller makes of the text.
    text << in.rdbuf();
    return text.str();
}

// A catalogue with one asset of each kind the engine components name.
class GameRegistrationTest : public ::testing::Test {
protected:
    // Works from the files up: the assets and catalogue.json must be on disk before Initialize
    // reads them, and the registry must have its types and catalogue before a test loads a prefab
    // through it.
    void SetUp() override
    {
        // The switch is static and outlives the fixture, so TearDown turns it back on for the
        // tests that follow.
        eng::Log::SetStderrEnabled(false);
        // Pairs of asset key and asset type. The type also serves as the directory name, so
        // "pot_mesh" ends up in mesh/pot_mesh.
        const std::pair<const char*, const char*> assets[] = {
            {"pot_mesh", "mesh"},           {"pot_material", "material"},  {"ball_sprite", "sprite"},
            {"pot_controller", "animator"}, {"sfx_ball_destroy", "audio"}, {"main_font", "font"},
        };
        std::string entries;
        for (const auto& [key, type] : assets) {
            // An ofstream does not create missing directories, so this has to come before the
            // write below.
            std::filesystem::create_directories(dir / type);
            std::ofstream(dir / type / key) << "x";
            // The first pass adds {"key": "pot_mesh", "type": "mesh", "file": "mesh/pot_mesh"};
            // later passes put a comma in front, which keeps the joined list valid JSON without a
            // trailing comma.
            entries += std::string(entries.empty() ? "" : ",") + R"({"key": ")" + key + R"(", "type": ")" +
                       type + R"(", "file": ")" + type + "/" + key + R"("})";
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the next line can read the whole file.
        std::ofstream(dir / "catalogue.json") << R"({"version": 1, "assets": [)" << entries << "]}";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // catalogue that did not load. TearDown still runs.
        ASSERT_TRUE(catalogue.Initialize(dir.Path()));
        RegisterGameComponentTypes(registry);
        // The registry is given the catalogue by address, so the catalogue must live as long as
        // the registry is used. The member order below ensures this.
        registry.SetAssetCatalogue(&catalogue);
        world.SetComponentRegistry(registry);
    }
    void TearDown() override
    {
        // Runs while the fixture's members still exist, so the objects are cleared before physics,
        // registry and catalogue are destroyed.
        world.Clear();
        eng::Log::SetStderrEnabled(true);
    }

    // Members are destroyed in reverse order: physics goes before the world it was built on, the
    // registry before the catalogue it points to, and the directory last.
    pbtest::TempDir dir;
    eng::AssetCatalogue catalogue;
    eng::ComponentRegistry registry;
    eng::World world;
    eng::Physics2D physics{world};
};

// Resolves a path relative to root, one name per level, so "Sign/Label" is the Label child of
// Sign. Both checks print the path, so a failed lookup tells which object was meant.
template <class T>
T& Get(eng::SceneObject& root, const char* path)
{
    eng::Transform* t = root.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    T* c = t != nullptr ? t->gameObject().GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
}

// Checks the loaded prefab object by object, then an instance made from it. Values that guard a
// later dereference or index use ASSERT; the rest use EXPECT, so one run reports as many wrong
// fields as possible.
TEST_F(GameRegistrationTest, AFileWithOneOfEachEngineComponentBuildsThemAll)
{
    std::string error;
    auto prefab = eng::Prefab::Load(ReadText(PINBLOOM_GAME_TEST_DIR "/OneOfEach.json"), "OneOfEach.json",
                                    world, registry, &error);
    ASSERT_TRUE(prefab) << error;
    eng::SceneObject& root = *prefab->root();
    // The angle is compared with a tolerance of 0.001 degrees, while the scale below must match
    // exactly; 2 and 1 have exact float values.
    EXPECT_NEAR(root.transform().localEulerAngles().z, 30.0f, 1e-3f);
    EXPECT_EQ(root.transform().localScale(), glm::vec3(2, 2, 1));

    auto& mesh = Get<eng::MeshRenderer>(root, "Pot");
    EXPECT_EQ(mesh.meshKey, "pot_mesh");
    EXPECT_EQ(mesh.materialKey, "pot_material");
    EXPECT_EQ(mesh.sortingOrder, 3);
    // Must be fatal, since the next three checks dereference the block.
    ASSERT_NE(mesh.propertyBlock(), nullptr);
    EXPECT_EQ(mesh.propertyBlock()->GetColor("_Color"), eng::Color(1, 0.5f, 0));
    EXPECT_FLOAT_EQ(mesh.propertyBlock()->GetFloat("_Glow"), 0.25f);
    EXPECT_EQ(mesh.propertyBlock()->GetVector("_Wind"), glm::vec4(1, 0, 0, 0));
    // Kept as a reference because the joints on Ball are compared with this body's address further
    // down.
    auto& potBody = Get<eng::Rigidbody2D>(root, "Pot");
    EXPECT_EQ(potBody.bodyType(), eng::BodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(potBody.mass(), 2.0f);
    EXPECT_FLOAT_EQ(potBody.gravityScale(), 0.5f);
    EXPECT_TRUE(potBody.freezeRotation());
    EXPECT_EQ(potBody.collisionDetection(), eng::CollisionDetection2D::Continuous);
    auto& box = Get<eng::BoxCollider2D>(root, "Pot");
    EXPECT_EQ(box.size(), glm::vec2(2, 1));
    EXPECT_EQ(box.offset(), glm::vec2(0, -0.5f));
    EXPECT_FLOAT_EQ(box.material().friction, 0.1f);
    EXPECT_FLOAT_EQ(box.material().bounciness, 0.5f);
    auto& capsule = Get<eng::CapsuleCollider2D>(root, "Pot");
    EXPECT_EQ(capsule.direction(), eng::CapsuleDirection2D::Horizontal);
    EXPECT_TRUE(capsule.isTrigger());
    auto& edge = Get<eng::EdgeCollider2D>(root, "Pot");
    EXPECT_EQ(edge.points().size(), 3u);
    EXPECT_FLOAT_EQ(edge.edgeRadius(), 0.05f);
    auto& polygon = Get<eng::PolygonCollider2D>(root, "Pot");
    // Must be fatal, since path(1) below needs a second path.
    ASSERT_EQ(polygon.pathCount(), 2u);
    EXPECT_EQ(polygon.path(1).size(), 3u);

    auto& sprite = Get<eng::SpriteRenderer>(root, "Ball");
    EXPECT_EQ(sprite.spriteKey, "ball_sprite");
    EXPECT_TRUE(sprite.flipX);
    // 128/255 is about 0.50196, and the tolerance of 1e-6 is tight enough to tell it from 0.5.
    EXPECT_NEAR(sprite.color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Get<eng::CircleCollider2D>(root, "Ball").radius(), 0.25f);
    EXPECT_FLOAT_EQ(Get<eng::TrailRenderer>(root, "Ball").time, 0.5f);
    EXPECT_FLOAT_EQ(Get<eng::TrailRenderer>(root, "Ball").widthCurve.Evaluate(1.0f), 0.0f);
    auto& distance = Get<eng::DistanceJoint2D>(root, "Ball");
    // Compares addresses, so a different body with equal values would not pass: the reference has
    // to resolve to the component on Pot itself.
    EXPECT_EQ(distance.connectedBody(), &potBody);
    EXPECT_FLOAT_EQ(distance.distance(), 2.0f);
    EXPECT_FALSE(distance.autoConfigureDistance());
    auto& hinge = Get<eng::HingeJoint2D>(root, "Ball");
    EXPECT_EQ(hinge.connectedBody(), &potBody);  // an object id names its body
    EXPECT_TRUE(hinge.useMotor());
    EXPECT_FLOAT_EQ(hinge.motorSpeed(), 90.0f);
    EXPECT_FLOAT_EQ(hinge.maxMotorTorque(), 5.0f);
    EXPECT_TRUE(hinge.useLimits());
    EXPECT_FLOAT_EQ(hinge.lowerAngle(), -30.0f);
    EXPECT_FLOAT_EQ(hinge.upperAngle(), 45.0f);
    auto& spring = Get<eng::SpringJoint2D>(root, "Ball");
    EXPECT_FLOAT_EQ(spring.frequency(), 3.0f);
    EXPECT_FLOAT_EQ(spring.dampingRatio(), 0.4f);
    EXPECT_EQ(spring.anchor(), glm::vec2(0, 0.5f));
    auto& fixed = Get<eng::FixedJoint2D>(root, "Ball");
    // The case without a connected body: the joint still loads, and the pointer stays null.
    EXPECT_EQ(fixed.connectedBody(), nullptr);
    EXPECT_FLOAT_EQ(fixed.frequency(), 2.0f);
    EXPECT_FLOAT_EQ(fixed.dampingRatio(), 0.7f);
    EXPECT_TRUE(fixed.enableCollision());

    auto& line = Get<eng::LineRenderer>(root, "Rope");
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_FALSE(line.useWorldSpace);
    EXPECT_EQ(line.colorGradient.mode, eng::GradientMode::Fixed);
    auto& particles = Get<eng::ParticleSystem>(root, "Rope");
    EXPECT_FALSE(particles.looping);
    // Minimum and maximum are read separately, here 0.5 and 1, so a reader that filled both from
    // one number would fail.
    EXPECT_FLOAT_EQ(particles.startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(particles.startLifetime.max, 1.0f);
    EXPECT_FLOAT_EQ(particles.startSize.max, 0.2f);
    EXPECT_EQ(particles.shape, eng::ParticleShape::Circle);
    EXPECT_EQ(particles.simulationSpace, eng::ParticleSpace::World);
    // Must be fatal, since bursts[1] and bursts[0] are indexed below.
    ASSERT_EQ(particles.bursts.size(), 2u);
    EXPECT_EQ(particles.bursts[1].cycles, 2);
    EXPECT_FLOAT_EQ(particles.bursts[0].interval, 0.01f);  // the struct's default
    EXPECT_TRUE(particles.colorOverLifetimeEnabled);

    EXPECT_EQ(Get<eng::BoxCollider3D>(root, "Touch").size(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Get<eng::BoxCollider3D>(root, "Touch").center(), glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(Get<eng::SphereCollider3D>(root, "Touch").radius(), 0.75f);
    EXPECT_EQ(Get<eng::MeshCollider3D>(root, "Touch").indices().size(), 3u);
    auto& animator = Get<eng::Animator>(root, "Touch");
    EXPECT_EQ(animator.controllerKey, "pot_controller");
    EXPECT_FLOAT_EQ(animator.speed(), 1.5f);
    EXPECT_EQ(animator.updateMode(), eng::AnimatorUpdateMode::UnscaledTime);
    auto& audio = Get<eng::AudioSource>(root, "Touch");
    EXPECT_EQ(audio.clipKey, "sfx_ball_destroy");
    EXPECT_FLOAT_EQ(audio.volume(), 0.5f);
    EXPECT_TRUE(audio.loop());
    EXPECT_FLOAT_EQ(audio.panStereo(), -0.25f);

    auto& canvas = Get<eng::Canvas>(root, "Sign");
    EXPECT_EQ(canvas.renderMode, eng::CanvasRenderMode::WorldSpace);
    EXPECT_EQ(canvas.sortingOrder, 2);
    EXPECT_EQ(Get<eng::RectTransform>(root, "Sign").sizeDelta, glm::vec2(300, 80));
    auto& text = Get<eng::Text>(root, "Sign/Label");
    EXPECT_EQ(text.text, "Level 1");
    EXPECT_EQ(text.fontKey, "main_font");
    EXPECT_EQ(text.fontSize, 48);
    EXPECT_EQ(text.alignment, eng::TextAnchor::MiddleCenter);

    // A live copy keeps the keys and the joint's body is the copy's own.
    eng::SceneObject* copy = prefab->Instantiate();
    // Must be fatal, since each lookup below dereferences the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Get<eng::Text>(*copy, "Sign/Label").fontKey, "main_font");
    EXPECT_EQ(Get<eng::AudioSource>(*copy, "Touch").clipKey, "sfx_ball_destroy");
    EXPECT_EQ(Get<eng::Animator>(*copy, "Touch").controllerKey, "pot_controller");
    EXPECT_EQ(Get<eng::MeshRenderer>(*copy, "Pot").materialKey, "pot_material");
    // Both sides are looked up in the copy. A joint still pointing at the prefab's own Pot would
    // have equal values but another address, and would fail here.
    EXPECT_EQ(Get<eng::DistanceJoint2D>(*copy, "Ball").connectedBody(), &Get<eng::Rigidbody2D>(*copy, "Pot"));
    // One step of 0.02 seconds runs before the joint is asked whether it takes part in the
    // simulation, so keep this order.
    physics.Simulate(0.02f);
    EXPECT_TRUE(Get<eng::DistanceJoint2D>(*copy, "Ball").inSimulation());
}

// Runs each bad components array through the same load and expects three things: no prefab, the
// expected text in the error string, and the same text in the log.
TEST_F(GameRegistrationTest, BadFilesGetOneErrorNamingFilePointerAndWhatWasExpected)
{
    struct Case {
        // A JSON array that becomes the root object's components, which is why each expected
        // pointer starts at /root/components/0.
        const char* components;
        // Searched for as a substring, so it may stop early: the alignment case ends after
        // "UpperLeft," and does not list the other names.
        const char* expected;
    };
    // Pointers count array entries from 0: paths/0/2 is the third point of the first path, where
    // "x" stands in place of a number, and color/3 is the fourth channel. A missing field is named
    // by the place it would have had, as in motor/maxTorque.
    const Case cases[] = {
        {R"([{"type": "Rigidbody2D", "fields": {"bodyType": "Floating"}}])",
         "bad.json#/root/components/0/fields/bodyType: unknown name \"Floating\", expected one of: Dynamic, "
         "Kinematic, Static"},
        {R"([{"type": "Rigidbody2D", "fields": {"mass": 0}}])",
         "bad.json#/root/components/0/fields/mass: expected a number from 0.0001 to 1e+06, got 0"},
        {R"([{"type": "CircleCollider2D", "fields": {"radius": -1}}])",
         "bad.json#/root/components/0/fields/radius: expected a number from 0.0001 to 10000, got -1"},
        {R"([{"type": "BoxCollider2D", "fields": {"material": {"friction": 0.2, "bounce": 1}}}])",
         "bad.json#/root/components/0/fields/material/bounce: unknown key, expected one of: friction, "
         "bounciness"},
        {R"([{"type": "PolygonCollider2D", "fields": {"paths": [[[0, 0], [1, 0], [1, "x"]]]}}])",
         "bad.json#/root/components/0/fields/paths/0/2: expected an array of 2 numbers"},
        {R"([{"type": "HingeJoint2D", "fields": {"motor": {"speed": 10}}}])",
         "bad.json#/root/components/0/fields/motor/maxTorque: missing required field"},
        {R"([{"type": "DistanceJoint2D", "fields": {"connectedBody": {"ref": "nowhere"}}}])",
         "bad.json#/root/components/0/fields/connectedBody: dangling reference 'nowhere'"},
        {R"([{"type": "MeshRenderer", "fields": {"material": "materials/pot.json"}}])",
         "bad.json#/root/components/0/fields/material: expected an asset key of the catalogue (not a path)"},
        {R"([{"type": "MeshRenderer", "fields": {"material": "ball_sprite"}}])",
         "bad.json#/root/components/0/fields/material: asset \"ball_sprite\" is of type \"sprite\", expected "
         "an "
         "asset of type \"material\""},
        {R"([{"type": "MeshRenderer", "fields": {"materialProperties": [{"name": "_Glow", "int": 1}]}}])",
         "bad.json#/root/components/0/fields/materialProperties/0/int: expected {\"name\": \"<property>\"} "
         "with one "
         "of \"float\", \"color\" or \"vector\""},
        {R"([{"type": "AudioSource", "fields": {"clip": "sfx_missing"}}])",
         "bad.json#/root/components/0/fields/clip: unknown asset key \"sfx_missing\" (not in the asset "
         "catalogue)"},
        {R"([{"type": "AudioSource", "fields": {"volume": 1.5}}])",
         "bad.json#/root/components/0/fields/volume: expected a number from 0 to 1, got 1.5"},
        {R"([{"type": "SpriteRenderer", "fields": {"color": [1, 0, 0, 2]}}])",
         "bad.json#/root/components/0/fields/color/3: expected a colour"},
        {R"([{"type": "LineRenderer", "fields": {"widthCurve": {"keys": [{"time": 0, "value": 1}, {"time": 0, "value": 2}]}}}])",
         "bad.json#/root/components/0/fields/widthCurve/keys/1: a second key at time 0"},
        {R"([{"type": "TrailRenderer", "fields": {"colorGradient": {"colorKeys": [{"color": [1, 1, 1], "time": 1.5}]}}}])",
         "bad.json#/root/components/0/fields/colorGradient/colorKeys/0/time: expected a number from 0 to 1, "
         "got 1.5"},
        {R"([{"type": "ParticleSystem", "fields": {"startSpeed": {"min": 2, "max": 1}}}])",
         "bad.json#/root/components/0/fields/startSpeed/max: expected a number not below min"},
        {R"([{"type": "ParticleSystem", "fields": {"bursts": [{"count": 5}, {"time": 1}]}}])",
         "bad.json#/root/components/0/fields/bursts/1/count: missing required field"},
        {R"([{"type": "Text", "fields": {"alignment": "Centre"}}])",
         "bad.json#/root/components/0/fields/alignment: unknown name \"Centre\", expected one of: "
         "UpperLeft,"},
        {R"([{"type": "Canvas", "fields": {"renderMode": 1}}])",
         "bad.json#/root/components/0/fields/renderMode: expected one of: ScreenSpaceOverlay, WorldSpace"},
        {R"([{"type": "Animator", "fields": {"controller": "", "speed": 1}}])",
         "bad.json#/root/components/0/fields/controller: expected an asset key of the catalogue (not a "
         "path), got \"\""},
        {R"([{"type": "MeshCollider3D", "fields": {"mesh": {"vertices": []}}}])",
         "bad.json#/root/components/0/fields/mesh/indices: missing required field"},
        {R"([{"type": "Rigidbody3D"}])",
         "bad.json#/root/components/0/type: unknown component type 'Rigidbody3D'"},
    };
    for (const Case& c : cases) {
        // The trailing braces close the root object and then the file. The root's id "r" is the
        // only one in it, so the reference to "nowhere" has nothing to resolve to.
        const std::string file =
            std::string(R"({"version": 2, "root": {"id": "r", "components": )") + c.components + "}}";
        // Declared inside the loop so that each case has a capture of its own and is not matched
        // by a message from the case before.
        eng::LogCapture log;
        std::string error;
        // EXPECT rather than ASSERT, so a failing case does not hide the ones after it; the
        // components text in the message identifies it.
        EXPECT_EQ(eng::Prefab::Load(file, "bad.json", world, registry, &error), nullptr) << c.components;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(c.expected)) << c.components;
        // Carries out pending destruction after each case, so that objects a failed load may have
        // marked do not add up and the count below is meaningful.
        world.RunDestroy();
    }
    // A load that fails part of the way must not leave objects behind, whichever of the cases
    // caused it.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Creates one component of each registered type and compares the name it reports with the name it
// is registered under. A mismatch would still load from a file but break the remapping of
// references in copies.
TEST_F(GameRegistrationTest, EveryRegisteredTypeIsNamedAfterItsClass)
{
    // Copies remap declared references by the live component's type name, so
    // the data-file name must be the class name.
    for (const eng::ComponentTypeInfo* info : registry.Types()) {
        EXPECT_EQ(info->create()->TypeName(), info->name);
    }
    // A lower bound, so registering more types keeps the test passing while losing some below 23
    // fails it. It also keeps the loop above from passing on an empty registry.
    EXPECT_GE(registry.size(), 23u);
}

}  // namespace
