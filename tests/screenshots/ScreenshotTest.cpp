#include "eng/application/Application.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/DebugGui.h"
#include "eng/render/Material.h"
#include "eng/render/MesaLeakSuppressions.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/RenderTexture.h"
#include "eng/render/Screen.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RawImage.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextRenderer.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include "TempDir.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Fixed scenes drawn with OpenGL (Mesa's software renderer, on Xvfb or the
// off-screen driver) and read back: known colours at known pixels. Skipped
// when no OpenGL 3.3 context opens. With PINBLOOM_SCREENSHOT_DIR set, each
// test also writes its picture there as a PNG for a person to look at.
namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 160;

const glm::ivec4 kRed{255, 0, 0, 255};
const glm::ivec4 kGreen{0, 255, 0, 255};
const glm::ivec4 kBlue{0, 0, 255, 255};
const glm::ivec4 kYellow{255, 255, 0, 255};
const glm::ivec4 kWhite{255, 255, 255, 255};

// Reads the screen of the frame just drawn (before presenting).
class Picture {
public:
    explicit Picture(eng::RenderSystem& render) { ok = render.ReadScreenPixels(rgba, width, height); }

    // RGBA of the pixel x, y from the lower-left corner.
    glm::ivec4 At(int x, int y) const
    {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    void Keep(const std::string& name) const
    {
        if (ok) {
            pbshot::KeepPicture(name, rgba, width, height);
        }
    }

    bool ok = false;
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

void ExpectNear(const glm::ivec4& actual, const glm::ivec4& expected, int tolerance, const char* where)
{
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], tolerance) << where << " channel " << c;
    }
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, kWidth, kHeight)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        render = std::make_unique<eng::RenderSystem>(window);
        ASSERT_FALSE(render->isHeadless());
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
    }
    void TearDown() override
    {
        world.Clear();
        pass.reset();
        ui.reset();
        render.reset();
        window.Close();
        eng::Log::SetStderrEnabled(true);
    }

    // The frame loop's drawing part: layout, the UI overlay, the cameras.
    Picture Draw(const std::string& name)
    {
        ui->UpdateLayout();
        pass->Submit();
        render->RenderFrame(world);
        Picture p(*render);
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        p.Keep(name);
        return p;
    }

    // An orthographic camera 10 units tall over the origin.
    eng::Camera& AddCamera(const std::string& name, const eng::Color& background)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({0, 0, -10});
        auto& cam = o.AddComponent<eng::Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 5.0f;
        cam.backgroundColor = background;
        return cam;
    }

    void AddQuad(const std::string& name, const glm::vec3& position, const glm::vec3& scale,
                 const eng::Color& color, int layer = 0)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        o.SetLayer(layer);
        auto material = eng::Material::Create("Unlit");
        material->SetColor(color);
        o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), material);
    }

    // A screen-space canvas where one unit is one pixel.
    eng::SceneObject& AddCanvas()
    {
        eng::SceneObject& o = eng::CreateUiObject(world, "Canvas");
        auto& canvas = o.AddComponent<eng::Canvas>();
        canvas.scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        return o;
    }

    // An element whose lower-left corner is at x, y pixels of the screen.
    eng::SceneObject& AddElement(const std::string& name, eng::SceneObject& parent,
                                 const eng::Rect& screenRect)
    {
        eng::SceneObject& o = eng::CreateUiObject(world, name, &parent.transform());
        auto& rt = *o.GetComponent<eng::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {screenRect.x, screenRect.y};
        rt.sizeDelta = {screenRect.width, screenRect.height};
        return o;
    }

    eng::Image& AddImage(const std::string& name, eng::SceneObject& parent, const eng::Rect& screenRect,
                         const eng::Color& color)
    {
        auto& image = AddElement(name, parent, screenRect).AddComponent<eng::Image>();
        image.color = color;
        return image;
    }

    eng::Window window;
    eng::World world;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
};

TEST_F(ScreenshotTest, CameraClearsToItsColourAndDrawsOnlyTheLayersOfItsMask)
{
    eng::Camera& cam = AddCamera("Main", eng::Color::Blue());
    cam.cullingMask = ~(1u << 8);
    AddQuad("Shown", {0, -2.5f, 0}, {4, 4, 1}, eng::Color::Red());
    AddQuad("Masked", {0, 2.5f, 0}, {4, 4, 1}, eng::Color::Green(), 8);
    const Picture p = Draw("camera_and_layers");
    EXPECT_EQ(p.At(45, 40), kRed);    // the shown quad, lower half
    EXPECT_EQ(p.At(45, 120), kBlue);  // where the masked one would be
    EXPECT_EQ(p.At(2, 2), kBlue);     // clear colour at the corner
    EXPECT_EQ(render->stats().drawCalls, 1);
}

TEST_F(ScreenshotTest, ARenderTextureDrawnByASecondCameraShowsInARawImage)
{
    eng::Camera& main = AddCamera("Main", eng::Color::Blue());
    main.cullingMask = 1u << 0;
    eng::Camera& pinCam = AddCamera("PinCamera", eng::Color(1, 1, 0, 1));
    pinCam.depth = -1.0f;
    pinCam.cullingMask = 1u << 9;
    pinCam.targetTexture = eng::RenderTexture::Create(32, 32);
    AddQuad("Pin", {0, 0, 0}, {5, 5, 1}, eng::Color::Green(), 9);
    eng::SceneObject& canvas = AddCanvas();
    auto& raw = AddElement("PinView", canvas, {10, 10, 64, 64}).AddComponent<eng::RawImage>();
    raw.texture = pinCam.targetTexture;
    const Picture p = Draw("render_texture_in_ui");
    EXPECT_EQ(p.At(42, 42), kGreen);   // the texture's centre
    EXPECT_EQ(p.At(12, 12), kYellow);  // its cleared edge
    EXPECT_EQ(p.At(80, 150), kBlue);   // the main camera around it
}

TEST_F(ScreenshotTest, AMaskedUiPanelClipsItsChildAndBlendsOverTheCamera)
{
    AddCamera("Main", eng::Color::Black());
    eng::SceneObject& canvas = AddCanvas();
    eng::Image& panel = AddImage("Panel", canvas, {10, 10, 50, 50}, eng::Color::Red());
    panel.gameObject().AddComponent<eng::Mask>();
    // The child reaches past the panel's right edge; only its inside part shows.
    AddImage("Child", panel.gameObject(), {40, 20, 40, 20}, eng::Color::Blue());
    // Half-transparent white over the black camera picture.
    AddImage("Veil", canvas, {10, 100, 40, 40}, eng::Color(1, 1, 1, 0.5f));
    const Picture p = Draw("masked_panel");
    EXPECT_EQ(p.At(20, 20), kRed);
    EXPECT_EQ(p.At(50, 30), kBlue);
    EXPECT_EQ(p.At(70, 30), glm::ivec4(0, 0, 0, 255));  // the clipped part of the child
    ExpectNear(p.At(30, 120), {128, 128, 128, 255}, 2, "veil");
    EXPECT_EQ(render->stats().overlayDrawCalls, 3);  // panel, clipped child, veil
}

TEST_F(ScreenshotTest, TextDrawsGlyphsFromItsAtlas)
{
    AddCamera("Main", eng::Color::Black());
    eng::SceneObject& canvas = AddCanvas();
    auto& text = AddElement("Label", canvas, {0, 60, 90, 40}).AddComponent<eng::Text>();
    text.text = "HHH";
    text.fontSize = 30;
    text.color = eng::Color::White();
    text.alignment = eng::TextAnchor::MiddleCenter;
    if (text.resolvedFont() == nullptr) {
        GTEST_SKIP() << "no default font";
    }
    const Picture p = Draw("text");
    int lit = 0;
    for (int y = 60; y < 100; ++y) {
        for (int x = 0; x < 90; ++x) {
            lit += p.At(x, y).r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(p.At(45, 20), glm::ivec4(0, 0, 0, 255));
}

TEST_F(ScreenshotTest, DebugPanelsDrawOnTopWhenEnabled)
{
    AddCamera("Main", eng::Color::Black());
    int drawn = 0;
    const auto id = eng::DebugGui::AddPanel("Counters", [&] { ++drawn; });
    Draw("debug_off");
    EXPECT_EQ(drawn, 0);
    eng::DebugGui::SetEnabled(true);
    Draw("debug_first");  // ImGui sizes a new window in its first frame and shows it from the next
    const Picture p = Draw("debug_on");
    eng::DebugGui::SetEnabled(false);
    eng::DebugGui::RemovePanel(id);
    EXPECT_EQ(drawn, 2);
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            changed += p.At(x, y) != glm::ivec4(0, 0, 0, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 100);
}

// The application's own wiring: an empty game is flat cream, the screen UI
// drawn over it, and --screenshot's PNG.
TEST(ApplicationScreenTest, AnEmptyGameIsCreamWithTheUiOverIt)
{
    eng::Log::SetStderrEnabled(false);
    pbtest::TempDir dir;
    eng::Window window;
    if (!pbshot::OpenHiddenWindow(window, kWidth, kHeight)) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    {
        eng::ApplicationOptions options;
        options.headless = true;
        options.dataDir = dir.Path().string();
        options.frames = 2;
        eng::Application app(options);
        ASSERT_TRUE(app.Start());
        app.AttachScreen(&window);
        ASSERT_FALSE(app.renderSystem()->isHeadless());
        app.renderSystem()->SetPresent(false);
        eng::SceneObject& canvasObject = eng::CreateUiObject(eng::World::Main(), "Canvas");
        canvasObject.AddComponent<eng::Canvas>().scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        eng::SceneObject& button =
            eng::CreateUiObject(eng::World::Main(), "Button", &canvasObject.transform());
        button.GetComponent<eng::RectTransform>()->sizeDelta = {20, 20};
        button.AddComponent<eng::Image>().color = eng::Color::Green();
        EXPECT_EQ(app.RunHeadless(), 2);
        const Picture p(*app.renderSystem());
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.At(3, 3), glm::ivec4(0xF4, 0xEE, 0xE2, 255));
        EXPECT_EQ(p.At(45, 80), kGreen);
        ASSERT_TRUE(eng::PngWriter::Write(dir / "shot.png", p.rgba, p.width, p.height, true));
        EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 60u);
        app.Shutdown();
    }
    window.Close();
    eng::Log::SetStderrEnabled(true);
}

}  // namespace

namespace {

TEST_F(ScreenshotTest, ATurnedMaskClipsItsChildToItsTurnedShape)
{
    AddCamera("Main", eng::Color::Black());
    eng::SceneObject& canvas = AddCanvas();
    eng::Image& panel = AddImage("Panel", canvas, {0, 0, 40, 40}, eng::Color::Red());
    auto& rt = *panel.gameObject().GetComponent<eng::RectTransform>();
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {45, 80};
    panel.transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    panel.gameObject().AddComponent<eng::Mask>();
    eng::Image& child = AddImage("Child", panel.gameObject(), {-40, -40, 120, 120}, eng::Color::Blue());
    child.raycastTarget = false;
    const Picture p = Draw("turned_mask");
    // The diamond reaches 28 pixels from the centre along the axes.
    EXPECT_EQ(p.At(45, 80), kBlue);
    EXPECT_EQ(p.At(45 + 24, 80), kBlue);
    EXPECT_EQ(p.At(45, 80 - 24), kBlue);
    // Corners of its screen-aligned bounds lie outside the turned square.
    EXPECT_EQ(p.At(45 + 18, 80 + 18), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(p.At(45 - 18, 80 - 18), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(p.At(5, 5), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(render->stats().overlayDrawCalls, 2);  // the mask's shape and colour, then the child
}

TEST_F(ScreenshotTest, AnInvertedChildShowsOnlyOutsideItsMaskAndInsideTheMasksAroundIt)
{
    AddCamera("Main", eng::Color::Black());
    eng::SceneObject& canvas = AddCanvas();
    // Below: a hole cut by one mask out of a larger image.
    eng::Image& hole = AddImage("Hole", canvas, {10, 10, 30, 30}, eng::Color::Red());
    hole.gameObject().AddComponent<eng::Mask>();
    AddImage("Dim", hole.gameObject(), {-10, -10, 60, 60}, eng::Color::Blue()).maskInverted = true;
    // Above: a turned outer mask around an inner one; the inverted child
    // fills the outer diamond except the inner one, and nothing beyond it.
    eng::Image& outer = AddImage("Outer", canvas, {0, 0, 40, 40}, eng::Color::Green());
    auto& rt = *outer.gameObject().GetComponent<eng::RectTransform>();
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {45, 115};
    outer.transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    outer.gameObject().AddComponent<eng::Mask>();
    eng::Image& inner = AddImage("Inner", outer.gameObject(), {15, 15, 10, 10}, eng::Color::Red());
    inner.gameObject().AddComponent<eng::Mask>();
    AddImage("Ring", inner.gameObject(), {-40, -40, 90, 90}, eng::Color::Blue()).maskInverted = true;
    const Picture p = Draw("inverted_mask");
    EXPECT_EQ(p.At(25, 25), kRed);  // inside the hole
    EXPECT_EQ(p.At(5, 5), kBlue);   // around it, past the mask's bounds
    EXPECT_EQ(p.At(45, 45), kBlue);
    EXPECT_EQ(p.At(55, 25), kBlue);
    EXPECT_EQ(p.At(65, 65), glm::ivec4(0, 0, 0, 255));  // past the image itself
    EXPECT_EQ(p.At(45, 115), kRed);                     // the inner diamond
    EXPECT_EQ(p.At(45 + 18, 115), kBlue);               // between the diamonds
    EXPECT_EQ(p.At(45, 115 - 18), kBlue);
    // Inside the outer mask's screen-aligned bounds, outside its turned shape.
    EXPECT_EQ(p.At(45 + 18, 115 + 18), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(p.At(45 - 18, 115 - 18), glm::ivec4(0, 0, 0, 255));
}

TEST_F(ScreenshotTest, AWorldSpaceCanvasAndWorldTextAreDrawnByTheCamera)
{
    AddCamera("Main", eng::Color::Black());
    eng::SceneObject& canvasObject = eng::CreateUiObject(world, "WorldCanvas");
    auto& canvas = canvasObject.AddComponent<eng::Canvas>();
    canvas.renderMode = eng::CanvasRenderMode::WorldSpace;
    canvasObject.GetComponent<eng::RectTransform>()->sizeDelta = {100, 100};
    canvasObject.transform().SetLocalScale({0.04f, 0.04f, 0.04f});  // 4 x 4 units: 64 pixels
    canvasObject.transform().SetPosition({0, 1, 0});
    eng::SceneObject& image = eng::CreateUiObject(world, "Image", &canvasObject.transform());
    image.GetComponent<eng::RectTransform>()->sizeDelta = {100, 100};
    image.AddComponent<eng::Image>().color = eng::Color::Green();

    eng::SceneObject& label = world.CreateObject("Label");
    label.transform().SetPosition({0, -3, 0});
    auto& text = label.AddComponent<eng::TextRenderer>();
    text.text = "HHH";
    text.characterSize = 0.05f;  // 40 pixels of glyph: 2 units, 32 screen pixels
    if (text.resolvedFont() == nullptr) {
        GTEST_SKIP() << "no default font";
    }
    const Picture p = Draw("world_canvas_and_text");
    EXPECT_EQ(p.At(45, 96), kGreen);                         // the panel's centre, 1 unit up
    EXPECT_EQ(p.At(45, 96 + 36), glm::ivec4(0, 0, 0, 255));  // above it
    int lit = 0;
    for (int y = 16; y < 48; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            lit += p.At(x, y).r > 200 && p.At(x, y).g > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(render->stats().overlayDrawCalls, 0);
    EXPECT_EQ(render->stats().drawCalls, 2);  // the panel and the text
}

}  // namespace

TEST_F(ScreenshotTest, AParticleDrawsItsTrailAlongThePathItFlew)
{
    AddCamera("Main", eng::Color(0.12f, 0.14f, 0.2f, 1.0f));
    eng::SceneObject& o = world.CreateObject("Comet");
    o.transform().SetPosition({-2.0f, -3.5f, 0.0f});
    // Local +z (the cone's axis) points up and to the right; gravity bends the flight.
    o.transform().SetRotation(glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1.0f, 1.6f, 0.0f))));
    auto& ps = o.AddComponent<eng::ParticleSystem>();
    ps.rateOverTime = 0.0f;
    ps.angle = 0.0f;
    ps.radius = 0.0f;
    ps.startSpeed = 7.0f;
    ps.startLifetime = 5.0f;
    ps.startSize = 0.5f;
    ps.gravityModifier = 0.5f;
    ps.simulationSpace = eng::ParticleSpace::World;
    ps.startColor = eng::Color(1.0f, 0.69f, 0.18f, 1.0f);
    ps.trailsEnabled = true;
    ps.trailLifetime = 1.0f;
    ps.trailMinVertexDistance = 0.1f;
    ps.trailMaxPoints = 64;
    ps.trailWidth = 0.6f;
    ps.trailColorOverLifetime = eng::Gradient::TwoColors(eng::Color(1, 1, 1, 1), eng::Color(1, 1, 1, 0));
    ps.Emit(1);
    for (int i = 0; i < 30; ++i) {
        ps.Simulate(1.0f / 60.0f);
    }
    const glm::vec3 mid = ps.particles()[0].position;
    for (int i = 0; i < 30; ++i) {
        ps.Simulate(1.0f / 60.0f);
    }
    const Picture p = Draw("particle_trail");
    // Where the particle was half a second ago its trail still shows, lighter than the night.
    const float pixelsPerUnit = static_cast<float>(kHeight) / 10.0f;
    const int x = static_cast<int>((mid.x + 5.0f * kWidth / kHeight) * pixelsPerUnit);
    const int y = static_cast<int>((mid.y + 5.0f) * pixelsPerUnit);
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight);
    EXPECT_GT(p.At(x, y).r, 90);
    EXPECT_EQ(render->stats().drawCalls, 2);  // the trail strip and the particle
}
