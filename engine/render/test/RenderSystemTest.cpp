#include "RenderFixture.h"

#include "eng/render/BlurEffect.h"
#include "eng/render/Graphics.h"
#include "eng/render/ImageEffect.h"
#include "eng/render/Light.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/Mesh.h"
#include "eng/render/MotionBlurEffect.h"
#include "eng/render/RenderSettings.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Shader.h"
#include "eng/render/Texture2D.h"
#include "eng/scene/Transform.h"

#include <string_view>

namespace {

using RenderSystemTest = RenderFixture;

TEST_F(RenderSystemTest, ManyRenderersOfOneMaterialShareOneDrawCall)
{
    AddCamera("Main", -30.0f);
    auto ball = eng::Material::Create("Lit", "Ball");
    for (int i = 0; i < 150; ++i) {
        eng::MeshRenderer& r = AddMesh("Ball", {(i % 15) - 7.0f, (i / 15) - 5.0f, 0}, ball);
        // Per-ball colours through blocks stay in the shared draw, and so do
        // values the shader does not read.
        eng::MaterialPropertyBlock block;
        block.SetColor("_LightColor", eng::Color::FromHsv(static_cast<float>(i) / 150.0f, 1, 1));
        block.SetColor("_LColor", eng::Color::FromHsv(static_cast<float>(i) / 150.0f, 1, 1));
        block.SetVector("_LCurvature", {0.1f * static_cast<float>(i % 3), 0, 0, 0});
        r.SetPropertyBlock(block);
    }
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().drawCalls, 1);
    EXPECT_EQ(render.stats().instances, 150);
    EXPECT_EQ(render.stats().renderers, 150);

    // A block value the shader reads that is not instanced or another mesh
    // break the batch; an instance material with the same values does not.
    auto renderers = world.FindObjectsOfType<eng::MeshRenderer>();
    eng::MaterialPropertyBlock odd;
    odd.SetTexture("_MainTex", eng::Texture2D::Solid(eng::Color::Red()));
    renderers[0]->SetPropertyBlock(odd);
    renderers[1]->material();
    renderers[2]->SetMesh(eng::PrimitiveMeshes::Cube());
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().drawCalls, 3);
}

// Opaque renderers of one mesh whose materials differ only in the values
// each instance carries (colours, texture placement) share a draw; anything
// else the shader reads, another shader or queue, the transparent queue or
// switched-off instancing keeps them apart.
TEST_F(RenderSystemTest, MaterialsDifferingOnlyInInstanceValuesShareADraw)
{
    struct Case {
        const char* what;
        const char* shader;  // the second material's; the first's is "Lit" but for "Unlit/Transparent"
        void (*change)(eng::Material&);
        int drawCalls;
    };
    const Case cases[] = {
        {"colours", "Lit",
         [](eng::Material& m) {
             m.SetColor("_Color", eng::Color::Red());
             m.SetColor("_LightColor", eng::Color::Green());
             m.SetColor("_ShadowColor", eng::Color::Blue());
             m.SetTextureScale("_MainTex", {2, 2});
         },
         1},
        {"a value the shader does not read", "Lit", [](eng::Material& m) { m.SetFloat("_Unread", 3.0f); }, 1},
        {"a texture", "Lit",
         [](eng::Material& m) { m.SetMainTexture(eng::Texture2D::Solid(eng::Color::Red())); }, 2},
        {"a queue", "Lit", [](eng::Material& m) { m.SetRenderQueue(eng::RenderQueue::kGeometry + 1); }, 2},
        {"no instancing", "Lit", [](eng::Material& m) { m.enableInstancing = false; }, 2},
        {"another shader", "Unlit", [](eng::Material&) {}, 2},
        // Drawn back to front: B lies between A and C in the sequence.
        {"transparent", "Unlit/Transparent",
         [](eng::Material& m) { m.SetColor("_Color", eng::Color::Red()); }, 3},
    };
    for (const Case& c : cases) {
        world.Clear();
        AddCamera("Main", -10.0f);
        const bool transparent = std::string_view(c.shader) == "Unlit/Transparent";
        auto first = eng::Material::Create(transparent ? c.shader : "Lit", "First");
        auto second = eng::Material::Create(c.shader, "Second");
        c.change(*second);
        AddMesh("A", {-1, 0, 0}, first);
        AddMesh("B", {1, 0, 0}, second);
        AddMesh("C", {0, 1, 0}, first);
        render.RenderFrame(world);
        EXPECT_EQ(render.stats().drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(render.stats().instances, 3) << c.what;
    }
}

// Spheres a few pixels wide draw with a coarser sphere; one draw of several
// uses the detail that fits its largest ball, so batching is kept.
TEST_F(RenderSystemTest, SmallSpheresDrawWithADetailFitForTheirSizeOnScreen)
{
    AddCamera("Main", -20.0f);  // 960 pixels see about 23 units at the balls' depth
    auto ball = eng::Material::Create("Lit", "Ball");
    auto big = eng::Material::Create("Lit", "Big");
    const std::shared_ptr<eng::Mesh> sphere = eng::PrimitiveMeshes::Sphere();
    struct Case {
        float scale;
        std::size_t maxTriangles;
        std::size_t minTriangles;
    };
    const Case cases[] = {
        {0.2f, 100, 1},                                            // about 4 pixels across: the coarsest
        {0.5f, 250, 101},                                          // about 10: a middle one
        {6.0f, sphere->triangleCount(), sphere->triangleCount()},  // half the screen: the full mesh
    };
    for (const Case& c : cases) {
        world.Clear();
        AddCamera("Main", -20.0f);
        for (int i = 0; i < 3; ++i) {
            AddMesh("Ball", {static_cast<float>(i) - 1.0f, 0, 0}, ball)
                .transform()
                .SetLocalScale(glm::vec3(c.scale));
        }
        render.RenderFrame(world);
        ASSERT_EQ(render.records().size(), 1u) << c.scale;
        EXPECT_LE(render.records()[0].mesh->triangleCount(), c.maxTriangles) << c.scale;
        EXPECT_GE(render.records()[0].mesh->triangleCount(), c.minTriangles) << c.scale;
        EXPECT_EQ(render.records()[0].mesh->bounds().extents, sphere->bounds().extents);
    }

    // Small balls and one near the camera share a draw at the full detail.
    world.Clear();
    AddCamera("Main", -20.0f);
    for (int i = 0; i < 5; ++i) {
        AddMesh("Ball", {static_cast<float>(i), 0, 0}, ball).transform().SetLocalScale(glm::vec3(0.2f));
    }
    AddMesh("Ball", {0, 0, -18.0f}, ball).transform().SetLocalScale(glm::vec3(0.5f));
    AddMesh("Other", {0, 2, 0}, big).transform().SetLocalScale(glm::vec3(0.2f));
    render.RenderFrame(world);
    ASSERT_EQ(render.records().size(), 2u);
    for (const auto& rec : render.records()) {
        if (rec.material == "Ball") {
            EXPECT_EQ(rec.instances, 6);
            EXPECT_EQ(rec.mesh, sphere.get());
        } else {
            EXPECT_LT(rec.mesh->triangleCount(), sphere->triangleCount());
        }
    }
}

TEST_F(RenderSystemTest, LayerMasksAndDepthOrderChooseWhatEachCameraDraws)
{
    eng::Camera& overlay = AddCamera("Overlay");
    overlay.depth = 5.0f;
    overlay.clearFlags = eng::CameraClearFlags::DepthOnly;
    overlay.cullingMask = 1u << 8;
    eng::Camera& main = AddCamera("Main");
    main.cullingMask = ~(1u << 8);
    auto m = eng::Material::Create("Unlit");
    AddMesh("Level", {0, 0, 0}, m, 0);
    AddMesh("StartPin", {0, 1, 0}, m, 8);

    render.RenderFrame(world);
    ASSERT_EQ(render.records().size(), 2u);
    EXPECT_EQ(render.records()[0].camera, "Main");
    EXPECT_EQ(render.records()[0].renderers.front()->gameObject().name(), "Level");
    EXPECT_EQ(render.records()[1].camera, "Overlay");
    EXPECT_EQ(render.records()[1].renderers.front()->gameObject().name(), "StartPin");
    EXPECT_EQ(render.stats().cameras, 2);

    overlay.SetEnabled(false);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().cameras, 1);
    EXPECT_EQ(render.stats().drawCalls, 1);
}

TEST_F(RenderSystemTest, OpaqueDrawsFrontToBackAndTransparentBackToFront)
{
    AddCamera("Main", -10.0f);
    auto near = eng::Material::Create("Unlit", "NearMat");
    auto far = eng::Material::Create("Unlit", "FarMat");
    AddMesh("FarOpaque", {0, 0, 20}, far);
    AddMesh("NearOpaque", {0, 0, 1}, near);
    auto glass = eng::Material::Create("Unlit/Transparent", "Glass");
    AddMesh("NearGlass", {0, 0, 2}, glass);
    AddMesh("FarGlass", {0, 0, 10}, glass);
    AddMesh("MidGlass", {0, 0, 5}, glass);
    auto background = eng::Material::Create("Unlit", "Back");
    background->SetRenderQueue(eng::RenderQueue::kBackground);
    AddMesh("Background", {0, 0, 40}, background);

    render.RenderFrame(world);
    EXPECT_EQ(DrawOrder(), "Background NearOpaque FarOpaque FarGlass MidGlass NearGlass");
    // Transparent neighbours of one material still merge when nothing lies between them.
    EXPECT_EQ(render.stats().drawCalls, 4);
}

TEST_F(RenderSystemTest, RenderersOutsideTheViewOrSwitchedOffAreNotDrawn)
{
    AddCamera("Main", -10.0f);
    auto m = eng::Material::Create("Unlit");
    eng::MeshRenderer& seen = AddMesh("Seen", {0, 0, 0}, m);
    eng::MeshRenderer& behind = AddMesh("Behind", {0, 0, -20}, m);
    eng::MeshRenderer& off = AddMesh("Off", {0, 0, 0}, m);
    off.SetEnabled(false);
    eng::MeshRenderer& inactive = AddMesh("Inactive", {0, 0, 0}, m);
    inactive.gameObject().SetActive(false);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().renderers, 1);
    EXPECT_TRUE(seen.isVisible());
    EXPECT_FALSE(behind.isVisible());
}

TEST_F(RenderSystemTest, WorldBoundsExistHeadlessAndFollowTheTransform)
{
    auto m = eng::Material::Create("Lit");
    eng::MeshRenderer& plank = AddMesh("Plank", {0, 0, 0}, m);
    plank.SetMesh(eng::PrimitiveMeshes::RoundedBox({4, 1, 1}, 0.2f));
    plank.transform().SetLocalScale({2, 1, 1});
    plank.transform().SetEulerAngles({0, 0, 90});
    plank.transform().SetPosition({1, -3, 0});
    eng::Bounds b = plank.bounds();
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 8.0f, 1e-4f);
    EXPECT_NEAR(b.min().y, -7.0f, 1e-4f);

    // The lowest renderer of a level, as the level builder asks.
    AddMesh("Low", {0, -12, 0}, m);
    float lowest = 1e9f;
    for (eng::Renderer* r : world.FindObjectsOfType<eng::Renderer>()) {
        lowest = std::min(lowest, r->bounds().min().y);
    }
    EXPECT_NEAR(lowest, -12.5f, 1e-4f);

    eng::MeshRenderer& none = AddMesh("NoMesh", {0, 0, 0}, m);
    none.SetMesh(nullptr);
    EXPECT_TRUE(none.bounds().empty);
}

class CountingEffect : public eng::ImageEffect {
public:
    ENG_COMPONENT(CountingEffect)
    int calls = 0;
    glm::ivec2 sourceSize{0};
    bool destinationWasNull = false;
    void OnRenderImage(eng::RenderTexture& source, eng::RenderTexture* destination) override
    {
        ++calls;
        sourceSize = {source.width(), source.height()};
        destinationWasNull = destination == nullptr;
        eng::Graphics::Blit(source, destination);
    }
};

TEST_F(RenderSystemTest, ImageEffectsRunInOrderAfterTheCameraAndReturnTheirTemporaries)
{
    eng::Camera& cam = AddCamera("Main");
    cam.rect = {0, 0, 0.5f, 0.5f};
    auto& first = cam.gameObject().AddComponent<CountingEffect>();
    auto& blur = cam.gameObject().AddComponent<eng::BlurEffect>();
    auto& motion = cam.gameObject().AddComponent<eng::MotionBlurEffect>();
    motion.force = 0.5f;
    AddMesh("Ball", {0, 0, 0}, eng::Material::Create("Unlit"));
    for (int frame = 0; frame < 3; ++frame) {
        render.RenderFrame(world);
    }
    EXPECT_EQ(first.calls, 3);
    EXPECT_EQ(first.sourceSize, glm::ivec2(270, 480));
    EXPECT_FALSE(first.destinationWasNull);
    ASSERT_NE(motion.previousFrame(), nullptr);
    EXPECT_EQ(motion.previousFrame()->width(), 270);
    // 1 mesh + 1 copy + blur (down-sample, 3 passes, copy) + motion (blend, keep, show).
    EXPECT_EQ(render.stats().drawCalls, 1 + 1 + 5 + 3);
    std::size_t pooled = eng::RenderTexture::TemporaryCount();
    render.RenderFrame(world);
    EXPECT_EQ(eng::RenderTexture::TemporaryCount(), pooled);  // reused, not grown

    blur.SetEnabled(false);
    motion.SetEnabled(false);
    first.SetEnabled(false);
    for (int frame = 0; frame < 6; ++frame) {
        render.RenderFrame(world);
    }
    EXPECT_EQ(eng::RenderTexture::TemporaryCount(), 0u);  // idle temporaries are freed
}

// At force 0 the motion blur would hand its picture on unchanged: the camera
// then draws straight to the screen, with no off-screen texture and no copies.
TEST_F(RenderSystemTest, MotionBlurAtForceZeroRendersNoOffScreenPass)
{
    eng::Camera& cam = AddCamera("Main");
    auto& motion = cam.gameObject().AddComponent<eng::MotionBlurEffect>();
    AddMesh("Ball", {0, 0, 0}, eng::Material::Create("Unlit"));
    struct Step {
        float force;
        int drawCalls;  // the mesh, plus the effect's copies
    };
    const Step steps[] = {
        {0.0f, 1},     {0.0f, 1},
        {-0.5f, 1},    {0.5f, 1 + 1 + 3},  // starts from its own picture, then blend, keep, show
        {0.5f, 1 + 3},                     // blends with the frame before
        {0.0f, 1},     {0.7f, 1 + 1 + 3},  // the frame it sat out is not blended with
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        motion.force = steps[i].force;
        render.RenderFrame(world);
        EXPECT_EQ(render.stats().drawCalls, steps[i].drawCalls) << "step " << i;
        if (i < 3) {
            EXPECT_EQ(eng::RenderTexture::TemporaryCount(), 0u) << "step " << i;
            EXPECT_EQ(motion.previousFrame(), nullptr) << "step " << i;
        }
    }
}

TEST_F(RenderSystemTest, BlitOutsideAnEffectIsIgnoredWithALogLine)
{
    eng::LogCapture log;
    auto rt = eng::RenderTexture::Create(4, 4);
    eng::Graphics::Blit(*rt, nullptr);
    EXPECT_TRUE(log.Contains("outside an image effect"));
}

TEST_F(RenderSystemTest, ScreenSizedTexturesFollowTheScreen)
{
    auto full = eng::RenderTexture::CreateScreenSized();
    auto half = eng::RenderTexture::CreateScreenSized(2, false);
    auto fixed = eng::RenderTexture::Create(64, 64);
    EXPECT_EQ(full->width(), 540);
    eng::Screen::width = 1080;
    eng::Screen::height = 1920;
    std::uint32_t before = full->version();
    render.RenderFrame(world);
    EXPECT_EQ(full->width(), 1080);
    EXPECT_EQ(half->height(), 960);
    EXPECT_EQ(fixed->width(), 64);
    EXPECT_GT(full->version(), before);
    full->Release();
    EXPECT_FALSE(full->isCreated());
}

TEST_F(RenderSystemTest, ShadowsDrawOnlyWhenTheLightAndTheSwitchAllowThem)
{
    AddCamera("Main");
    eng::SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    eng::Light& light = sun.AddComponent<eng::Light>();
    eng::MeshRenderer& a = AddMesh("A", {0, 0, 0}, eng::Material::Create("Lit"));
    // A texture of its own keeps B's draw apart from A's.
    auto textured = eng::Material::Create("Lit");
    textured->SetMainTexture(eng::Texture2D::Solid(eng::Color::Red()));
    AddMesh("B", {2, 0, 0}, textured);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().shadowDrawCalls, 0);
    light.shadows = eng::LightShadows::Soft;
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().shadowDrawCalls, 2);
    a.castShadows = false;
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().shadowDrawCalls, 1);
    eng::RenderSettings::shadowsEnabled = false;
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().shadowDrawCalls, 0);
    eng::RenderSettings::shadowsEnabled = true;
}

}  // namespace
