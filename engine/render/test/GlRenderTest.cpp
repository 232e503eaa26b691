/*
 * Each test fills the world with cameras, quads or balls, renders one or more frames, and reads
 * the picture back to compare single pixels or whole images. The fixture's SetUp opens a 60 by 100
 * window and builds the render system on it; TearDown takes them apart in the opposite order. Draw
 * counts come from stats(), which describes the latest frame, so a test checks them before it
 * renders the next one.
 */
#include "RenderFixture.h"

#include "eng/render/BlurEffect.h"
#include "eng/render/Light.h"
#include "eng/render/MaterialPropertyBlock.h"
#include "eng/render/MesaLeakSuppressions.h"
#include "eng/render/MotionBlurEffect.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Window.h"
#include "eng/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <vector>

// Draws through OpenGL (a window on Xvfb, or the off-screen driver, with
// Mesa's software GL) and checks known colours at known pixels. Skips when
// no GL 3.3 context can be made.
namespace {

// Holds the window, the world and the render system for one test. The window must be open before
// the render system is made and must outlive it.
class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        // The engine clock is static, so it is reset to keep one test's time out of the next.
        eng::Time::Reset();
        eng::WindowOptions options;
        options.allowOffscreen = true;
        options.width = 60;
        options.height = 100;
        options.resizable = false;
        options.vsync = false;
        // Skipping leaves SetUp at once, so render stays null and the test body does not run.
        // TearDown still runs, and resetting a null pointer does no harm.
        if (!window.Open(options)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        render = std::make_unique<eng::RenderSystem>(window);
        // A headless render system would draw nothing, and the pixel checks would then fail
        // without a clear reason.
        ASSERT_FALSE(render->isHeadless());
        render->SetPresent(false);
    }
    void TearDown() override
    {
        // The world's objects go while the render system still exists, and the render system goes
        // before the window it was built on.
        world.Clear();
        render.reset();
        window.Close();
    }

    // Places the camera at z = -10, looking along +z at the scene. The orthographic view is 10
    // units high, so on 60 by 100 pixels one unit is 10 pixels and the view is 6 units wide. The
    // background is blue, so a red value above 0 comes from something drawn.
    eng::Camera& AddCamera(const std::string& name, bool ortho = true)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({0, 0, -10});
        auto& cam = o.AddComponent<eng::Camera>();
        cam.orthographic = ortho;
        cam.orthographicSize = 5.0f;
        cam.backgroundColor = eng::Color(0, 0, 1, 1);
        return cam;
    }

    // The object is placed by its centre. The layer decides which cameras see it through their
    // culling masks.
    eng::MeshRenderer& AddQuad(const std::string& name, const glm::vec3& position, const glm::vec3& scale,
                               std::shared_ptr<eng::Material> material, int layer = 0)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        o.SetLayer(layer);
        return o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), std::move(material));
    }

    // Makes a new material on every call, so a colour set here affects one quad only.
    static std::shared_ptr<eng::Material> Unlit(const eng::Color& c)
    {
        auto m = eng::Material::Create("Unlit");
        m->SetColor(c);
        return m;
    }

    // RGBA of a pixel counted from the lower-left corner.
    glm::ivec4 Pixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y) const
    {
        // Rows follow each other from the bottom, with four bytes per pixel. At width 60, pixel
        // (1, 1) starts at (60 + 1) x 4 = 244.
        std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    // Reads the whole screen back on each call and overwrites pixels; the colour is returned by
    // value, so earlier results stay valid.
    glm::ivec4 ScreenPixel(int x, int y)
    {
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(pixels, w, h));
        return Pixel(pixels, w, x, y);
    }

    // Members are destroyed in reverse order, so even without TearDown the render system would go
    // before the window.
    eng::Window window;
    eng::World world;
    std::unique_ptr<eng::RenderSystem> render;
    std::vector<std::uint8_t> pixels;
};

TEST_F(GlRenderTest, ClearColourAndAnUnlitQuadLandWhereTheCameraPutsThem)
{
    eng::Camera& cam = AddCamera("Main");
    AddQuad("Red", {0, 0, 0}, {2, 2, 1}, Unlit(eng::Color::Red()));
    // A quad hidden by the layer mask must not show.
    AddQuad("Hidden", {0, 3, 0}, {2, 2, 1}, Unlit(eng::Color::Green()), 8);
    // Clears bit 8 alone, so the camera sees every layer but the hidden quad's.
    cam.cullingMask = ~(1u << 8);
    render->RenderFrame(world);
    ASSERT_EQ(eng::Screen::width, 60);
    glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_EQ(ScreenPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)),
              glm::ivec4(255, 0, 0, 255));
    // Three units above the centre is pixel (30, 80), which must show the blue background.
    glm::vec3 hidden = cam.WorldToScreenPoint({0, 3, 0});
    EXPECT_EQ(ScreenPixel(static_cast<int>(hidden.x), static_cast<int>(hidden.y)),
              glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(ScreenPixel(1, 1), glm::ivec4(0, 0, 255, 255));
    // The masked quad is culled before drawing, so it does not appear in the count either.
    EXPECT_EQ(render->stats().drawCalls, 1);
}

TEST_F(GlRenderTest, ASecondCameraRendersIntoATextureShownByTheFirst)
{
    eng::Camera& main = AddCamera("Main");
    // Both quads sit at the origin, and the masks keep them apart. Without them the pin camera
    // would also draw the quad that shows the very texture it is rendering into.
    main.cullingMask = 1u << 0;
    eng::Camera& pinCam = AddCamera("PinCamera");
    pinCam.depth = -1.0f;  // draws first, so its texture is ready
    pinCam.cullingMask = 1u << 9;
    pinCam.backgroundColor = eng::Color(1, 1, 0, 1);
    pinCam.targetTexture = eng::RenderTexture::Create(32, 32);
    // The 10-unit view covers 32 pixels, so the 5-unit quad fills the middle 16, from 8 to 24.
    // Pixel 16 is green and pixel 1 is background.
    AddQuad("Pin", {0, 0, 0}, {5, 5, 1}, Unlit(eng::Color::Green()), 9);
    auto screenMat = eng::Material::Create("Unlit");
    screenMat->SetMainTexture(pinCam.targetTexture);
    // 6 by 10 units fill the main view exactly, so the texture is stretched over the whole screen.
    AddQuad("Screen", {0, 0, 0}, {6, 10, 1}, screenMat);
    render->RenderFrame(world);

    std::vector<std::uint8_t> rt;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(render->ReadPixels(*pinCam.targetTexture, rt, w, h));
    EXPECT_EQ(Pixel(rt, w, 16, 16), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(Pixel(rt, w, 1, 1), glm::ivec4(255, 255, 0, 255));
    EXPECT_EQ(ScreenPixel(30, 50), glm::ivec4(0, 255, 0, 255));  // the texture's centre
    EXPECT_EQ(ScreenPixel(2, 2), glm::ivec4(255, 255, 0, 255));  // its yellow edge
}

TEST_F(GlRenderTest, LitBallsShareOneDrawAndFaceTheLightBrighter)
{
    eng::Camera& cam = AddCamera("Main", false);
    eng::SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({0, 90, 0});  // shines along +x: lights the -x side
    sun.AddComponent<eng::Light>();
    auto ball = eng::Material::Create("Lit", "Ball");
    ball->SetColor("_LightColor", eng::Color(1, 1, 1, 1));
    ball->SetColor("_ShadowColor", eng::Color(0.2f, 0.2f, 0.2f, 1));
    for (int i = 0; i < 150; ++i) {
        eng::SceneObject& o = world.CreateObject("Ball");
        // Ten columns and fifteen rows, set behind the big ball.
        o.transform().SetPosition({(i % 10) * 0.2f - 1.0f, (i / 10) * 0.2f - 1.5f, 5.0f});
        o.transform().SetLocalScale(glm::vec3(0.15f));
        o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Sphere(), ball);
    }
    eng::SceneObject& big = world.CreateObject("Big");
    big.transform().SetPosition({0, 3.5f, 0});
    big.transform().SetLocalScale(glm::vec3(3.0f));
    big.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Sphere(), ball);
    render->RenderFrame(world);
    // The small balls and the big one share mesh and material and differ only in their transforms,
    // so 150 + 1 instances fit in one draw.
    EXPECT_EQ(render->stats().drawCalls, 1);
    EXPECT_EQ(render->stats().instances, 151);
    // The two points mirror each other about the big ball's centre, so the light is what makes
    // them differ.
    glm::vec3 lit = cam.WorldToScreenPoint({-1.2f, 3.5f, -0.5f});
    glm::vec3 dark = cam.WorldToScreenPoint({1.2f, 3.5f, -0.5f});
    glm::ivec4 a = ScreenPixel(static_cast<int>(lit.x), static_cast<int>(lit.y));
    glm::ivec4 b = ScreenPixel(static_cast<int>(dark.x), static_cast<int>(dark.y));
    EXPECT_GT(a.r, b.r + 60) << "lit " << a.r << " dark " << b.r;
}

TEST_F(GlRenderTest, BlurSoftensAHardEdge)
{
    eng::Camera& cam = AddCamera("Main");
    AddQuad("White", {-5, 0, 0}, {10, 20, 1}, Unlit(eng::Color::White()));  // left half white
    auto& blur = cam.gameObject().AddComponent<eng::BlurEffect>();
    blur.downsample = 2;
    render->RenderFrame(world);
    // The white ends at x = 0, which is column 30. Unblurred, this pixel would be either full
    // white or background, with red at 255 or 0.
    glm::ivec4 edge = ScreenPixel(30, 50);
    EXPECT_GT(edge.r, 20);
    EXPECT_LT(edge.r, 235);
    // Column 2 lies far from the edge, where the blur mixes white with white.
    EXPECT_EQ(ScreenPixel(2, 50).r, 255);
}

// The motion blur at force 0 leaves the picture exactly as the camera drew
// it; when the force rises, the first blended frame starts from its own
// picture, not from the last frame it blended long before.
TEST_F(GlRenderTest, MotionBlurAtForceZeroLeavesThePictureAsDrawn)
{
    eng::Camera& cam = AddCamera("Main");
    eng::MeshRenderer& quad = AddQuad("White", {-5, 0, 0}, {10, 20, 1}, Unlit(eng::Color::White()));
    render->RenderFrame(world);
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(render->ReadScreenPixels(plain, w, h));

    auto& motion = cam.gameObject().AddComponent<eng::MotionBlurEffect>();
    std::vector<std::uint8_t> shown;
    // The second frame matters because it is the first with an earlier blur frame before it that
    // could leak in.
    for (int frame = 0; frame < 2; ++frame) {
        render->RenderFrame(world);
        ASSERT_TRUE(render->ReadScreenPixels(shown, w, h));
        EXPECT_EQ(shown, plain) << "frame " << frame;
        EXPECT_EQ(render->stats().drawCalls, 1);
    }

    // Blurring the left half white, then resting at 0 while the quad moves right.
    motion.force = 1.0f;
    // Two blended frames leave a picture with a white left half as the last one blended.
    render->RenderFrame(world);
    render->RenderFrame(world);
    motion.force = 0.0f;
    quad.transform().SetPosition({5, 0, 0});
    // This frame passes without blending, so the blur's stored picture is out of date when the
    // force rises again.
    render->RenderFrame(world);
    EXPECT_EQ(ScreenPixel(2, 50), glm::ivec4(0, 0, 255, 255));
    motion.force = 1.0f;
    render->RenderFrame(world);
    EXPECT_EQ(ScreenPixel(2, 50), glm::ivec4(0, 0, 255, 255)) << "no ghost of the old picture";
    // The quad now spans x = 0 to 10, which covers the right half.
    EXPECT_EQ(ScreenPixel(57, 50), glm::ivec4(255, 255, 255, 255));
    // Frames in a row do blend: with the quad moved back the previous frame shows through.
    quad.transform().SetPosition({-5, 0, 0});
    render->RenderFrame(world);
    // The new picture has red 0 here, so 0.9 x 255 = 229.5 is left of the frame before.
    EXPECT_NEAR(ScreenPixel(57, 50).r, 229, 3);  // 90 % of the white frame before
}

// Balls of one material coloured through blocks the way the ball colours
// are given (lit and shadow colours, and values the shader does not read)
// are one draw, and look exactly as the same balls drawn with one material
// per colour.
TEST_F(GlRenderTest, BallsColouredThroughBlocksOrMaterialsAreOneDrawAndLookAsDrawnOneByOne)
{
    AddCamera("Main", false);
    eng::SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({0, 90, 0});
    sun.AddComponent<eng::Light>();
    const eng::Color colours[] = {eng::Color::FromHex(0xE8483B), eng::Color::FromHex(0xF7C531),
                                  eng::Color::FromHex(0x3C8DE0), eng::Color::FromHex(0x4CBF5C)};
    auto shared = eng::Material::Create("Lit", "Ball");
    std::vector<eng::MeshRenderer*> balls;
    // Six columns and four rows. Ball i uses colour i % 4 in all three pictures, which is what
    // allows them to be compared.
    for (int i = 0; i < 24; ++i) {
        eng::SceneObject& o = world.CreateObject("Ball");
        o.transform().SetPosition({(i % 6) * 0.6f - 1.5f, (i / 6) * 0.6f - 1.0f, 5.0f});
        o.transform().SetLocalScale(glm::vec3(0.5f));
        balls.push_back(&o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Sphere(), shared));
    }
    std::vector<std::shared_ptr<eng::Material>> perColour;
    for (const eng::Color& c : colours) {
        auto m = eng::Material::Create("Lit", "Ball colour");
        m->SetColor("_LightColor", c);
        m->SetColor("_ShadowColor", eng::Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1));
        perColour.push_back(m);
    }
    int w = 0;
    int h = 0;
    // The reference: every ball a draw of its own.
    std::vector<std::uint8_t> reference;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        balls[i]->SetSharedMaterial(perColour[i % perColour.size()]);
    }
    // With instancing off nothing can be merged, so the 24 balls take 24 draws.
    for (const auto& m : perColour) {
        m->enableInstancing = false;
    }
    render->RenderFrame(world);
    EXPECT_EQ(render->stats().drawCalls, 24);
    ASSERT_TRUE(render->ReadScreenPixels(reference, w, h));

    // Materials differing only in their colours share one draw.
    for (const auto& m : perColour) {
        m->enableInstancing = true;
    }
    render->RenderFrame(world);
    EXPECT_EQ(render->stats().drawCalls, 1);
    std::vector<std::uint8_t> perMaterial;
    ASSERT_TRUE(render->ReadScreenPixels(perMaterial, w, h));
    // The comparison is byte for byte, so batching may not change even one pixel.
    EXPECT_EQ(perMaterial, reference);

    for (std::size_t i = 0; i < balls.size(); ++i) {
        const eng::Color& c = colours[i % std::size(colours)];
        const eng::Color shadow(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1);
        eng::MaterialPropertyBlock block;
        // The values the shader does not read must neither split the batch nor alter the picture.
        block.SetColor("_LColor", c);
        block.SetColor("_SColor", shadow);
        block.SetVector("_LCurvature", {0.3f, 0.1f, 0, 0});
        block.SetColor("_LightColor", c);
        block.SetColor("_ShadowColor", shadow);
        // The shared material has no colours set by the test, so the right look can only come from
        // the blocks.
        balls[i]->SetSharedMaterial(shared);
        balls[i]->SetPropertyBlock(block);
    }
    render->RenderFrame(world);
    EXPECT_EQ(render->stats().drawCalls, 1);
    std::vector<std::uint8_t> batched;
    ASSERT_TRUE(render->ReadScreenPixels(batched, w, h));
    EXPECT_EQ(batched, reference);
}

// With drawing off the frames still cull, batch and count, but nothing
// reaches the screen until drawing is on again.
TEST_F(GlRenderTest, FramesWithDrawingOffCountTheirDrawsAndLeaveTheScreenAlone)
{
    eng::Camera& cam = AddCamera("Main");
    AddQuad("Red", {0, 0, 0}, {2, 2, 1}, Unlit(eng::Color::Red()));
    const glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
    // Not the same as headless: the context stays, and drawing can be switched on again.
    render->SetDrawing(false);
    EXPECT_FALSE(render->isDrawing());
    EXPECT_FALSE(render->isHeadless());
    for (int frame = 0; frame < 3; ++frame) {
        render->RenderFrame(world);
        EXPECT_EQ(render->stats().drawCalls, 1);
    }
    int w = 0;
    int h = 0;
    // Reading back is refused while drawing is off, so a caller cannot take an old picture for the
    // current frame.
    EXPECT_FALSE(render->ReadScreenPixels(pixels, w, h));
    render->SetDrawing(true);
    // One frame after switching on is enough for the full picture, background included.
    render->RenderFrame(world);
    EXPECT_EQ(ScreenPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)),
              glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(ScreenPixel(1, 1), glm::ivec4(0, 0, 255, 255));
}

}  // namespace
