#include "game/level/MapTools.h"
#include "game/level/WaterController.h"
#include "game/mechanisms/BallColorsController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallParticlesController.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/hose/Hose.h"
#include "game/mechanisms/liquids/Liquids.h"
#include "game/mechanisms/obstacles/GlassBlock.h"

#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/physics/SpringJoint2D.h"
#include "eng/render/Camera.h"
#include "eng/render/Light.h"
#include "eng/render/Material.h"
#include "eng/render/Mesh.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Spline.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"

#include <glm/gtc/quaternion.hpp>
#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The level mechanisms as the game draws them (look guide: cream rounded
// walls, glossy saturated balls, brushed grey pins with a ring handle),
// built from the engine's primitives on a portrait 270 x 480 window. Each
// picture is written to PINBLOOM_SCREENSHOT_DIR when it is set.
namespace {

using Game::Mechanisms::BallColorsController;
using Game::Mechanisms::BallObject;

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr float kCylinderHeight = 2.0f;  // the primitive's length along y, world units

class MechanismsScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, kWidth, kHeight)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        eng::SceneObject& cam = world.CreateObject("Camera");
        cam.transform().SetPosition({0, 0, -20});
        auto& camera = cam.AddComponent<eng::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 10.0f;
        camera.backgroundColor = eng::Color::FromHex(0xDFF3E4);  // mint
        eng::SceneObject& sun = world.CreateObject("Light");
        // From the top left, into the board.
        sun.transform().SetRotation(glm::quat(glm::radians(glm::vec3(35.0f, 30.0f, 0.0f))));
        sun.AddComponent<eng::Light>().intensity = 1.0f;
    }
    void TearDown() override
    {
        world.Clear();
        render.reset();
        window.Close();
        eng::Log::SetStderrEnabled(true);
    }

    static std::shared_ptr<eng::Material> Lit(unsigned light, unsigned shadow)
    {
        auto m = eng::Material::Create("Lit");
        m->SetColor("_LightColor", eng::Color::FromHex(light));
        m->SetColor("_ShadowColor", eng::Color::FromHex(shadow));
        m->SetColor(eng::Color::White());
        return m;
    }
    eng::SceneObject& Shape(const std::string& name, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> m, glm::vec3 position, glm::vec3 scale,
                            float angle = 0.0f, eng::Transform* parent = nullptr)
    {
        eng::SceneObject& o = world.CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        o.transform().SetLocalScale(scale);
        o.transform().SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
        o.AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(m));
        return o;
    }
    // A wall: warm cream with its darker edge around it.
    void Wall(glm::vec2 c, glm::vec2 size, float angle = 0.0f)
    {
        Shape("WallEdge", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.25f), Lit(0xD9C7B0, 0xC4B096),
              {c, 0.8f}, {size + glm::vec2(0.22f), 1.0f}, angle);
        Shape("Wall", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.25f), Lit(0xF5EBDD, 0xE3D5C3), {c, 0.5f},
              {size, 1.0f}, angle);
    }
    // A glossy ball: a lit sphere coloured by the game's colour controller and
    // a small soft highlight towards the light.
    BallObject& Ball(glm::vec2 c, unsigned color, float size = 0.9f)
    {
        eng::SceneObject& o = Shape("Ball", eng::PrimitiveMeshes::Sphere(32, 20), Lit(0xFFFFFF, 0x808080),
                                    {c, 0.0f}, glm::vec3(size));
        auto& ball = o.AddComponent<BallObject>();
        colors.ColorizeBall(ball, eng::Color::FromHex(color));
        auto shine = eng::Material::Create("Unlit/Transparent");
        shine->SetColor(eng::Color(1, 1, 1, 0.75f));
        Shape("Highlight", eng::PrimitiveMeshes::Circle(24), shine, {-0.18f, 0.2f, -0.55f}, glm::vec3(0.22f),
              0.0f, &o.transform());
        return ball;
    }
    // A pull-pin lying along x from `from` to the right, its ring handle at the pulled end.
    void Pin(glm::vec2 from, float length)
    {
        auto metal = Lit(0xC9CED6, 0x7D8693);
        Shape("PinShaft", eng::PrimitiveMeshes::Cylinder(24), metal, {from.x + length / 2, from.y, -0.2f},
              {0.42f, length / kCylinderHeight, 0.42f}, -90.0f);
        Shape("PinRing", eng::PrimitiveMeshes::Ring(0.5f, 40), Lit(0xB8BEC8, 0x6F7885),
              {from.x + length + 0.55f, from.y, -0.3f}, glm::vec3(1.2f));
    }

    // Draws, keeps the picture and returns its pixel at x, y (from the bottom left).
    glm::ivec4 DrawAndSample(const std::string& name, std::vector<glm::ivec2> points,
                             std::vector<glm::ivec4>& out)
    {
        render->RenderFrame(world);
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture(name, rgba, w, h);
        for (const glm::ivec2& p : points) {
            const std::size_t i = (static_cast<std::size_t>(p.y) * static_cast<std::size_t>(w) + p.x) * 4;
            out.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
        }
        return out.empty() ? glm::ivec4(0) : out.front();
    }
    // Screen pixel of a world point (10 world units per half height, 24 pixels per unit).
    static glm::ivec2 Px(float x, float y)
    {
        return {static_cast<int>(135 + x * 24), static_cast<int>(240 + y * 24)};
    }

    eng::Window window;
    eng::World world;
    std::unique_ptr<eng::RenderSystem> render;
    BallColorsController colors;
};

TEST_F(MechanismsScreenshotTest, BallsRestOnAPullPinInACreamFunnel)
{
    Wall({-3.4f, 2.0f}, {0.6f, 9.0f});
    Wall({3.4f, 2.0f}, {0.6f, 9.0f});
    Wall({-2.2f, -3.6f}, {3.0f, 0.6f}, -25.0f);
    Wall({2.2f, -3.6f}, {3.0f, 0.6f}, 25.0f);
    Pin({-3.0f, -1.0f}, 6.2f);
    const unsigned palette[] = {0xE8483B, 0xF7C531, 0x3C8DE0, 0x4CBF5C, 0x9B5DE5, 0xF78C2A};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 6; ++i) {
            const float x = -2.5f + static_cast<float>(i) * 1.0f + (row % 2) * 0.4f;
            if (x > 2.6f) {
                continue;
            }
            Ball({x, -0.35f + static_cast<float>(row) * 0.9f}, palette[(i + row * 2) % 6]);
        }
    }
    // Grey balls waiting higher up.
    for (int i = 0; i < 4; ++i) {
        Ball({-1.5f + static_cast<float>(i), 3.4f}, BallColorsController::kGrey);
    }
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_balls_and_pin",
                  {Px(-2.5f, -0.35f), Px(0.0f, 6.0f), Px(-1.5f, 3.4f), Px(1.0f, -1.0f)}, px);
    EXPECT_GT(px[0].r, px[0].g + 40);   // a red ball
    EXPECT_GT(px[1].g, 200);            // the mint background
    EXPECT_NEAR(px[2].r, px[2].b, 30);  // a grey ball is grey
    EXPECT_GT(px[3].b, 120);            // the pin's metal is light grey
    EXPECT_NEAR(px[3].r, px[3].b, 40);
}

TEST_F(MechanismsScreenshotTest, PushPinsSpikesAndGlass)
{
    // A row of push pins: red heads on short grey stems, seen end on.
    for (int i = 0; i < 5; ++i) {
        const float x = -3.0f + static_cast<float>(i) * 1.5f;
        Shape("PushStem", eng::PrimitiveMeshes::Circle(24), Lit(0xC9CED6, 0x8E96A1), {x, 5.0f, -0.1f},
              glm::vec3(0.7f));
        Shape("PushHead", eng::PrimitiveMeshes::Sphere(24, 16), Lit(0xE8483B, 0x8C2A22), {x, 5.0f, -0.4f},
              glm::vec3(0.5f));
    }
    // Retracting spikes on a cream base: dark diamonds.
    Wall({0.0f, 0.6f}, {7.0f, 0.6f});
    for (int i = 0; i < 8; ++i) {
        Shape("Spike", eng::PrimitiveMeshes::Cube(), Lit(0x5B6270, 0x2E3440), {-3.0f + 0.85f * i, 1.1f, 0.3f},
              {0.55f, 0.55f, 0.3f}, 45.0f);
    }
    // A glass pane in its frame, pale cyan and see-through.
    Wall({0.0f, -4.0f}, {6.0f, 0.5f});
    Wall({-3.2f, -5.6f}, {0.5f, 3.7f});
    Wall({3.2f, -5.6f}, {0.5f, 3.7f});
    auto glass = eng::Material::Create("Unlit/Transparent");
    glass->SetColor(eng::Color(0.81f, 0.94f, 1.0f, 0.55f));
    Shape("Glass", eng::PrimitiveMeshes::Quad(), glass, {0.0f, -5.8f, -0.2f}, {6.0f, 3.0f, 1.0f});
    Ball({0.0f, -2.9f}, 0xF7C531);
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_pushpins_spikes_glass",
                  {Px(0.0f, 5.0f), Px(-3.0f + 0.85f * 3, 1.1f), Px(0.0f, -6.5f)}, px);
    EXPECT_GT(px[0].r, px[0].b + 60);  // a push pin's red head
    EXPECT_LT(px[1].r, 140);           // a dark spike
    EXPECT_GT(px[2].b, px[2].r);       // glass tints the background towards cyan
}

// A glass pane in its frame cracks where the player sees it: blue-grey
// lines run across the pale cyan between the taps, more after each.
TEST_F(MechanismsScreenshotTest, AGlassPaneShowsItsCracksBetweenTheTaps)
{
    Wall({0.0f, -4.0f}, {6.0f, 0.5f});
    eng::SceneObject& block = world.CreateObject("Glass");
    block.transform().SetLocalPosition({0.0f, -5.8f, 0.0f});
    block.AddComponent<eng::BoxCollider2D>().SetSize({6.0f, 3.0f});
    auto pane = eng::Material::Create("Unlit/Transparent");
    pane->SetColor(eng::Color(0.81f, 0.94f, 1.0f, 0.55f));
    Shape("Pane", eng::PrimitiveMeshes::Cube(), pane, {0.0f, 0.0f, 0.0f}, {6.0f, 3.0f, 0.3f}, 0.0f,
          &block.transform());
    auto& glass = block.AddComponent<Game::Mechanisms::GlassBlock>();
    glass.ClicksToBreak = 4;
    // The crack lines' pixels inside the pane.
    auto cracked = [&](const std::string& name) {
        std::vector<glm::ivec4> unused;
        DrawAndSample(name, {}, unused);
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        const glm::ivec2 low = Px(-2.9f, -7.2f);
        const glm::ivec2 high = Px(2.9f, -4.4f);
        int lines = 0;
        for (int y = low.y; y <= high.y; ++y) {
            for (int x = low.x; x <= high.x; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
                lines += rgba[i] < 150 && rgba[i + 2] > rgba[i] + 40 ? 1 : 0;
            }
        }
        return lines;
    };
    const int before = cracked("mechanisms_glass_whole");
    glass.Press();
    const int once = cracked("mechanisms_glass_one_tap");
    glass.Press();
    glass.Press();
    const int thrice = cracked("mechanisms_glass_three_taps");
    EXPECT_EQ(before, 0);
    EXPECT_GT(once, 40);
    EXPECT_GT(thrice, once + 40);
    glass.Press();  // broken: the pane and its cracks are gone
    EXPECT_EQ(cracked("mechanisms_glass_broken"), 0);
}

TEST_F(MechanismsScreenshotTest, ABowlAButtonAndATimeLapseClock)
{
    // A bowl: a rounded cup with two door leaves at its bottom.
    Wall({-2.6f, 4.0f}, {0.5f, 3.0f}, 12.0f);
    Wall({-0.4f, 4.0f}, {0.5f, 3.0f}, -12.0f);
    Wall({-2.05f, 2.45f}, {1.1f, 0.35f}, -20.0f);
    Wall({-0.95f, 2.45f}, {1.1f, 0.35f}, 20.0f);
    Ball({-1.5f, 3.4f}, 0x3C8DE0);
    Ball({-1.5f, 4.3f}, 0x4CBF5C);
    // A mechanic button: a grey pad with a coloured cap, wired to a pin.
    Wall({2.0f, -1.0f}, {2.4f, 0.5f});
    Shape("ButtonCap", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), Lit(0xFF3B82, 0xA3224F),
          {2.0f, -0.55f, 0.2f}, {1.4f, 0.4f, 0.8f});
    Pin({-3.0f, -4.0f}, 3.0f);
    // A time-lapse clock: a white face with two dark hands.
    Shape("ClockFace", eng::PrimitiveMeshes::Circle(48), Lit(0xFFFFFF, 0xD9DEE5), {1.5f, 4.5f, 0.0f},
          glm::vec3(2.6f));
    Shape("ClockRim", eng::PrimitiveMeshes::Ring(0.85f, 48), Lit(0x3C8DE0, 0x1F4F86), {1.5f, 4.5f, -0.05f},
          glm::vec3(2.8f));
    Shape("MinuteHand", eng::PrimitiveMeshes::Quad(), Lit(0x2E3440, 0x2E3440), {1.5f, 5.0f, -0.1f},
          {0.12f, 1.0f, 1.0f});
    Shape("HourHand", eng::PrimitiveMeshes::Quad(), Lit(0x2E3440, 0x2E3440), {1.8f, 4.5f, -0.1f},
          {0.6f, 0.14f, 1.0f});
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_bowl_button_timelapse", {Px(2.0f, -0.55f), Px(1.0f, 4.0f), Px(-1.5f, 3.4f)},
                  px);
    EXPECT_GT(px[0].r, px[0].g + 60);  // the button's cap
    EXPECT_GT(px[1].g, 200);           // the clock face is white
    EXPECT_GT(px[2].b, px[2].r + 40);  // a blue ball in the bowl
}

TEST_F(MechanismsScreenshotTest, LavaWaterIceAndElectricity)
{
    // A basin of lava drops (glowing orange-red) beside one of translucent water.
    Wall({-2.0f, -6.0f}, {3.4f, 0.5f});
    Wall({2.0f, -6.0f}, {3.4f, 0.5f});
    auto glow = eng::Material::Create("Unlit");
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 6; ++i) {
            const float x = -3.4f + 0.55f * static_cast<float>(i) + 0.25f * static_cast<float>(row % 2);
            const float y = -5.4f + 0.45f * static_cast<float>(row);
            auto lava = eng::Material::Create("Unlit");
            lava->SetColor(eng::Color::FromHex((i + row) % 2 == 0 ? 0xFF5A1F : 0xFFB02E));
            Shape("Lava", eng::PrimitiveMeshes::Circle(20), lava, {x, y, 0.1f}, glm::vec3(0.62f));
        }
    }
    auto water = eng::Material::Create("Unlit/Transparent");
    water->SetColor(eng::Color(0x4F / 255.0f, 0xB3 / 255.0f, 0xE8 / 255.0f, 0.7f));
    Shape("Water", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.2f), water, {2.0f, -4.9f, -0.1f},
          {3.2f, 1.4f, 0.1f});
    Ball({2.0f, -4.6f}, 0x4CBF5C, 0.8f);  // floating in the water
    // A ball in a pale cyan ice coat, under an ice zone.
    auto ice = eng::Material::Create("Unlit/Transparent");
    ice->SetColor(eng::Color(0xCF / 255.0f, 0xEF / 255.0f, 1.0f, 0.6f));
    Shape("IceZone", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), ice, {-1.5f, 4.5f, 0.4f},
          {3.5f, 1.6f, 0.1f});
    Ball({1.5f, 4.5f}, 0x3C8DE0, 0.8f);
    Shape("Coat", eng::PrimitiveMeshes::Circle(32), ice, {1.5f, 4.5f, -0.6f}, glm::vec3(1.15f));
    // An electric discharger: two emitters and a bright beam between them.
    auto metal = Lit(0x5B6270, 0x2E3440);
    Shape("EmitterL", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.2f), metal, {-3.0f, 0.5f, 0.2f},
          {0.6f, 0.9f, 0.5f});
    Shape("EmitterR", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.2f), metal, {3.0f, 0.5f, 0.2f},
          {0.6f, 0.9f, 0.5f});
    auto spark = eng::Material::Create("Unlit");
    spark->SetColor(eng::Color::FromHex(0x7DF9FF));
    Shape("Beam", eng::PrimitiveMeshes::Quad(), spark, {0.0f, 0.5f, 0.1f}, {5.4f, 0.16f, 1.0f});
    Shape("Beam2", eng::PrimitiveMeshes::Quad(), spark, {0.0f, 0.75f, 0.1f}, {5.4f, 0.06f, 1.0f}, 2.0f);
    (void)glow;
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_lava_water_ice_electricity",
                  {Px(-3.4f, -5.4f), Px(3.2f, -5.0f), Px(0.0f, 0.5f), Px(-2.5f, 4.5f)}, px);
    EXPECT_GT(px[0].r, 230);  // lava glows orange-red
    EXPECT_LT(px[0].b, 90);
    EXPECT_GT(px[1].b, px[1].r + 40);  // water tints blue
    EXPECT_GT(px[2].g, 220);           // the electric beam is bright cyan
    EXPECT_GT(px[2].b, 220);
    EXPECT_GT(px[3].b, 200);  // the ice zone is pale cyan over the mint
}

TEST_F(MechanismsScreenshotTest, BumpersBombsPortalsAndAGate)
{
    // Three pinball bumpers: a white rim around a face coloured by its rule.
    const unsigned faces[] = {0x4CBF5C, 0xE8483B, 0xF7C531};
    for (int i = 0; i < 3; ++i) {
        const float x = -2.8f + 2.8f * static_cast<float>(i);
        Shape("BumperRim", eng::PrimitiveMeshes::Sphere(32, 16), Lit(0xFFFFFF, 0xC9CED6), {x, 5.5f, 0.3f},
              {1.8f, 1.8f, 0.6f});
        Shape("BumperFace", eng::PrimitiveMeshes::Circle(32), Lit(faces[i], faces[i]), {x, 5.5f, -0.2f},
              glm::vec3(1.3f));
    }
    // A bomb: a dark glossy sphere with a short fuse.
    Shape("Bomb", eng::PrimitiveMeshes::Sphere(32, 20), Lit(0x3B3F4A, 0x16181D), {-2.0f, 1.5f, 0.0f},
          glm::vec3(1.4f));
    Shape("Fuse", eng::PrimitiveMeshes::Cylinder(12), Lit(0xC8693E, 0x8A4526), {-1.6f, 2.35f, -0.1f},
          {0.14f, 0.25f, 0.14f}, -30.0f);
    // A portal pair: violet rings, the exit turned.
    Shape("PortalIn", eng::PrimitiveMeshes::Ring(0.7f, 40), Lit(0x9B5DE5, 0x5E3496), {2.0f, 1.5f, -0.2f},
          glm::vec3(1.6f));
    Shape("PortalOut", eng::PrimitiveMeshes::Ring(0.7f, 40), Lit(0x9B5DE5, 0x5E3496), {2.0f, -1.5f, -0.2f},
          glm::vec3(1.6f));
    // A "x3" gate: a translucent band between two posts.
    Wall({-3.2f, -5.0f}, {0.4f, 1.4f});
    Wall({3.2f, -5.0f}, {0.4f, 1.4f});
    auto band = eng::Material::Create("Unlit/Transparent");
    band->SetColor(eng::Color(0x3C / 255.0f, 0x8D / 255.0f, 0xE0 / 255.0f, 0.45f));
    Shape("GateBand", eng::PrimitiveMeshes::Quad(), band, {0.0f, -5.0f, 0.1f}, {6.0f, 1.0f, 1.0f});
    Ball({-1.0f, -3.5f}, 0xF78C2A, 0.8f);
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_bumpers_bombs_portals_gate",
                  {Px(-2.8f, 5.5f), Px(-2.2f, 1.3f), Px(2.0f, 1.5f + 0.55f), Px(0.0f, -5.0f)}, px);
    EXPECT_GT(px[0].g, px[0].r + 40);  // the add bumper's green face
    EXPECT_LT(px[1].r, 110);           // the bomb is dark
    EXPECT_GT(px[2].b, px[2].g + 40);  // a violet portal ring
    EXPECT_GT(px[3].b, px[3].r + 40);  // the gate's blue band over the mint
}

// The liquid as the game draws it: the water controller's second camera
// draws the drops (soft blobs that add up) into a texture, and the level's
// water background shows it as one surface, translucent water on the left,
// glowing lava on the right, a ball floating in the water.
TEST_F(MechanismsScreenshotTest, LiquidDrawnThroughTheWaterCamera)
{
    using Game::Mechanisms::LayersController;
    world.Find("Camera")->SetTag("MainCamera");
    render->RenderFrame(world);  // the screen's size is known from here on
    eng::SceneObject& host = world.CreateObject("WaterController");
    auto& controller = host.AddComponent<Game::Map::WaterController>();
    controller.averageFps = [] { return 60; };
    controller.ControllerInit();
    ASSERT_NE(controller.waterCamera.Get(), nullptr);
    // Two basins.
    Wall({-2.0f, -6.2f}, {3.6f, 0.5f});
    Wall({-3.9f, -4.6f}, {0.5f, 3.6f});
    Wall({-0.1f, -4.6f}, {0.5f, 3.6f});
    Wall({2.0f, -6.2f}, {3.6f, 0.5f});
    Wall({3.9f, -4.6f}, {0.5f, 3.6f});
    auto water = eng::Material::Create(Game::Map::WaterController::kDropShader);
    water->SetColor(eng::Color(0.0f, 0.0f, 1.0f, 1.0f));
    auto lava = eng::Material::Create(Game::Map::WaterController::kDropShader);
    lava->SetColor(eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
    auto drop = [&](glm::vec2 at, bool isLava) {
        eng::SceneObject& o = world.CreateObject(isLava ? "Lava" : "Water");
        o.SetActive(false);
        o.transform().SetPosition({at, 0.0f});
        o.transform().SetLocalScale(glm::vec3(0.75f));
        o.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), isLava ? lava : water);
        o.AddComponent<Game::Mechanisms::WaterDropObject>().isLava = isLava;
        o.SetActive(true);
    };
    eng::Random::InitState(11);
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 11; ++i) {
            const glm::vec2 jitter(eng::Random::Range(-0.05f, 0.05f), eng::Random::Range(-0.05f, 0.05f));
            const float x = 0.27f * static_cast<float>(i) + 0.13f * static_cast<float>(row % 2);
            drop(glm::vec2(-3.35f + x, -5.7f + 0.24f * static_cast<float>(row)) + jitter, false);
            drop(glm::vec2(0.45f + x, -5.7f + 0.24f * static_cast<float>(row)) + jitter, true);
        }
    }
    Ball({-2.0f, -4.5f}, 0x4CBF5C, 0.8f);  // floating in the water
    eng::SceneObject& background = world.CreateObject("WaterBackground");
    auto& back = background.AddComponent<Game::Mechanisms::WaterBackgroundObject>();
    eng::SceneObject& screen =
        Shape("WaterScreen", eng::PrimitiveMeshes::Quad(), eng::Material::Create("Unlit"), {0.0f, 0.0f, 0.3f},
              {10.0f, 20.0f, 1.0f}, 0.0f, &background.transform());
    screen.SetActive(false);
    back.WaterScreen = eng::Handle<eng::MeshRenderer>(screen.GetComponent<eng::MeshRenderer>());
    controller.CheckWater(true);
    controller.Update();
    controller.Update();
    ASSERT_TRUE(controller.IsEnabled());
    controller.LateUpdate();
    render->RenderFrame(world);  // the liquid texture fills on the first frame it exists
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_liquid_rendered",
                  {Px(-3.0f, -5.4f), Px(1.0f, -5.4f), Px(-2.45f, -5.2f), Px(0.0f, 3.0f), Px(2.0f, -3.6f)},
                  px);
    EXPECT_GT(px[0].b, px[0].r + 40);  // water tints blue
    EXPECT_GT(px[1].r, 220);           // lava glows orange-red
    EXPECT_LT(px[1].b, 100);
    EXPECT_GT(px[2].b, px[2].r + 40);  // between two drops: one surface
    EXPECT_GT(px[3].g, 200);           // the mint background above
    EXPECT_GT(px[4].g, 200);           // and above the lava's surface
    controller.ControllerDestroy();
    Game::Map::MapTools::ResetAll();
}

TEST_F(MechanismsScreenshotTest, RotatorsACannonAndAnAirFan)
{
    auto metal = Lit(0xC9CED6, 0x7D8693);
    // A tube rotator: a cream tube turned about the grey hub at its end, a ball inside.
    Wall({-2.475f, 5.376f}, {3.4f, 0.35f}, 30.0f);
    Wall({-1.925f, 4.424f}, {3.4f, 0.35f}, 30.0f);
    Ball({-2.0f, 5.0f}, 0xE8483B, 0.7f);
    Shape("TubeHub", eng::PrimitiveMeshes::Circle(32), metal, {-3.55f, 4.12f, -0.7f}, glm::vec3(0.55f));
    // A mill: four cream paddles around a metal hub.
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(20.0f + 90.0f * static_cast<float>(i));
        Wall({2.2f + 0.9f * std::cos(a), 4.9f + 0.9f * std::sin(a)}, {1.8f, 0.35f}, 20.0f + 90.0f * i);
    }
    Shape("MillHub", eng::PrimitiveMeshes::Circle(32), metal, {2.2f, 4.9f, -0.7f}, glm::vec3(0.7f));
    Shape("MillRing", eng::PrimitiveMeshes::Ring(0.6f, 32), Lit(0xB8BEC8, 0x6F7885), {2.2f, 4.9f, -0.75f},
          glm::vec3(0.75f));
    // A cannon: a blue barrel tilted up to the right on a cream base, its shot leaving the mouth.
    Wall({-2.0f, -1.6f}, {2.2f, 0.6f});
    Shape("Barrel", eng::PrimitiveMeshes::Cylinder(24), Lit(0x3C8DE0, 0x1F4F86), {-2.0f, -0.6f, -0.2f},
          {0.9f, 1.6f / kCylinderHeight, 0.9f}, -40.0f);
    Shape("Mouth", eng::PrimitiveMeshes::Ring(0.6f, 32), Lit(0x2E6DB5, 0x173F6E), {-1.5f, 0.0f, -0.7f},
          glm::vec3(0.95f), -40.0f);
    Shape("Wheel", eng::PrimitiveMeshes::Circle(24), metal, {-2.0f, -1.3f, -0.6f}, glm::vec3(0.7f));
    Ball({-0.9f, 0.8f}, 0xF7C531, 0.75f);
    // An air fan: blades in a grey housing, a soft column of air, a ball floating on it.
    Shape("FanHousing", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.25f), Lit(0x8E96A1, 0x5B6270),
          {2.2f, -5.4f, 0.2f}, {2.4f, 0.8f, 0.6f});
    for (int i = 0; i < 3; ++i) {
        Shape("Blade", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), metal, {2.2f, -5.0f, -0.2f},
              {1.0f, 0.18f, 0.2f}, 15.0f + 60.0f * static_cast<float>(i));
    }
    auto air = eng::Material::Create("Unlit/Transparent");
    air->SetColor(eng::Color(1.0f, 1.0f, 1.0f, 0.35f));
    Shape("AirColumn", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), air, {2.2f, -3.2f, 0.4f},
          {2.0f, 3.6f, 0.1f});
    Ball({2.2f, -2.6f}, 0x4CBF5C, 0.75f);
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_rotators_cannon_fan",
                  {Px(-2.0f, 5.0f), Px(-1.75f, -0.35f), Px(3.0f, -3.6f), Px(0.0f, 7.5f), Px(2.2f, 4.9f)}, px);
    EXPECT_GT(px[0].r, px[0].g + 60);  // the red ball inside the tube
    EXPECT_GT(px[1].b, px[1].r + 60);  // the cannon's blue barrel
    EXPECT_GT(px[2].r, 225);           // the fan's air lightens the mint
    EXPECT_GT(px[2].b, 225);
    EXPECT_GT(px[3].g, 200);  // the background
    EXPECT_GT(px[4].b, 150);  // the mill's metal hub
}

TEST_F(MechanismsScreenshotTest, TheRouletteARopeAndAMagnet)
{
    auto metal = Lit(0xC9CED6, 0x7D8693);
    // The roulette: a cream wheel with a white face, two open gate leaves at its notch and a red arrow.
    Shape("WheelRim", eng::PrimitiveMeshes::Circle(48), Lit(0xD9C7B0, 0xC4B096), {0.0f, 5.0f, 0.3f},
          glm::vec3(4.4f));
    Shape("Wheel", eng::PrimitiveMeshes::Circle(48), Lit(0xF5EBDD, 0xE3D5C3), {0.0f, 5.0f, 0.2f},
          glm::vec3(4.0f));
    const unsigned slots[] = {0xE8483B, 0xF7C531, 0x3C8DE0, 0x4CBF5C};
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(45.0f + 90.0f * static_cast<float>(i));
        Shape("Slot", eng::PrimitiveMeshes::Circle(32), Lit(slots[i], slots[i]),
              {1.2f * std::cos(a), 5.0f + 1.2f * std::sin(a), 0.1f}, glm::vec3(0.9f));
    }
    Shape("WheelHub", eng::PrimitiveMeshes::Circle(32), metal, {0.0f, 5.0f, 0.0f}, glm::vec3(0.7f));
    Wall({-0.55f, 2.55f}, {0.9f, 0.22f}, -20.0f);
    Wall({0.55f, 2.55f}, {0.9f, 0.22f}, 20.0f);
    Shape("Arrow", eng::PrimitiveMeshes::Cube(), Lit(0xE8483B, 0x8C2A22), {0.0f, 7.45f, -0.2f},
          {0.45f, 0.45f, 0.2f}, 45.0f);
    // A rope: tan segments sagging between two ring handles, a ball lying in it.
    const glm::vec2 a(-3.2f, 0.4f);
    const glm::vec2 b(3.2f, 0.4f);
    constexpr int kBones = 20;
    auto rope = Lit(0xD9A066, 0x9C6B3C);
    for (int i = 0; i < kBones; ++i) {
        const float t0 = static_cast<float>(i) / kBones;
        const float t1 = static_cast<float>(i + 1) / kBones;
        auto at = [&](float t) { return glm::mix(a, b, t) - glm::vec2(0.0f, 1.6f * 4.0f * t * (1.0f - t)); };
        const glm::vec2 p0 = at(t0);
        const glm::vec2 p1 = at(t1);
        const glm::vec2 d = p1 - p0;
        Shape("Bone", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.45f), rope, {(p0 + p1) * 0.5f, 0.0f},
              {glm::length(d) + 0.12f, 0.26f, 0.3f}, glm::degrees(std::atan2(d.y, d.x)));
    }
    for (const glm::vec2& h : {a, b}) {
        Shape("Handle", eng::PrimitiveMeshes::Ring(0.5f, 40), Lit(0xB8BEC8, 0x6F7885), {h, -0.3f},
              glm::vec3(0.8f));
    }
    Ball({0.0f, -0.75f}, 0x9B5DE5, 0.75f);
    // A magnet: a bar whose attracting face glows blue, a round grey handle, blue field arrows and a ball
    // pulled in.
    Shape("MagnetBar", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), Lit(0xE8483B, 0x8C2A22),
          {-3.0f, -5.0f, 0.2f}, {0.5f, 3.0f, 0.6f});
    Shape("MagnetFace", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), Lit(0x3C8DE0, 0x1F4F86),
          {-2.65f, -5.0f, 0.1f}, {0.3f, 3.0f, 0.6f});
    Shape("MagnetHandle", eng::PrimitiveMeshes::Circle(32), metal, {-3.6f, -5.0f, -0.3f}, glm::vec3(0.75f));
    auto field = eng::Material::Create("Unlit/Transparent");
    field->SetColor(eng::Color(0x3C / 255.0f, 0x8D / 255.0f, 0xE0 / 255.0f, 0.15f));
    Shape("Field", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), field, {-0.4f, -5.0f, 0.4f},
          {4.2f, 3.0f, 0.1f});
    auto arrow = eng::Material::Create("Unlit/Transparent");
    arrow->SetColor(eng::Color(0x3C / 255.0f, 0x8D / 255.0f, 0xE0 / 255.0f, 0.7f));
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 3; ++i) {
            const glm::vec2 c(-1.6f + 1.1f * static_cast<float>(i), -6.0f + 1.0f * static_cast<float>(row));
            Shape("ArrowUp", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.4f), arrow,
                  {c + glm::vec2(0.0f, 0.13f), 0.3f}, {0.5f, 0.12f, 0.1f}, 35.0f);
            Shape("ArrowDown", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.4f), arrow,
                  {c - glm::vec2(0.0f, 0.13f), 0.3f}, {0.5f, 0.12f, 0.1f}, -35.0f);
        }
    }
    Ball({0.9f, -4.6f}, 0xF78C2A, 0.75f);
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_roulette_rope_magnet",
                  {Px(1.2f * 0.7071f, 5.0f + 1.2f * 0.7071f), Px(-1.6f, -0.8f), Px(-2.65f, -5.0f),
                   Px(-3.2f, -5.0f), Px(1.6f, -6.0f)},
                  px);
    EXPECT_GT(px[0].r, px[0].b + 80);  // the wheel's red slot
    EXPECT_GT(px[1].r, px[1].b + 40);  // the rope's tan along its sag
    EXPECT_GT(px[2].b, px[2].r + 60);  // the magnet's blue face
    EXPECT_GT(px[3].r, px[3].b + 60);  // its red back
    EXPECT_GT(px[4].b, px[4].r);       // the field tints the mint towards blue
}

}  // namespace

TEST_F(MechanismsScreenshotTest, BallsInTheLevelsColoursAndADeathBurst)
{
    // The level's colour template: one child per ball colour.
    eng::SceneObject& palette = world.CreateObject("BallColors");
    const std::pair<unsigned, unsigned> colours[] = {
        {0xE8483B, 0x8C2A22}, {0x3C8DE0, 0x24548A}, {0x4CBF5C, 0x2D7337}};
    for (const auto& [light, shadow] : colours) {
        eng::SceneObject& c = world.CreateObject("Colour", &palette.transform());
        c.AddComponent<eng::MeshRenderer>().SetSharedMaterial(Lit(light, shadow));
    }
    palette.SetActive(false);
    colors.ControllerInit({&palette, nullptr, nullptr});
    eng::Random::InitState(5);
    Wall({0.0f, -3.0f}, {7.0f, 0.6f});
    std::vector<BallObject*> balls;
    for (int i = 0; i < 6; ++i) {
        balls.push_back(&Ball({-2.5f + static_cast<float>(i), -2.2f}, 0xFFFFFF));
        colors.ColorizeBall(*balls.back());
    }
    // A ball of the first colour dies high up: its burst flies out in its hue.
    BallObject& dying = Ball({0.0f, 3.0f}, 0xFFFFFF);
    colors.SetMaterialPropertyBlock(*colors.ballMaterials.front(), dying);
    Game::Mechanisms::BallParticlesController particles;
    particles.CreateDeactivationParticles(dying.gameObject());
    dying.gameObject().SetActive(false);
    eng::ParticleSystem* burst = particles.LastShown();
    ASSERT_NE(burst, nullptr);
    burst->SetRandomSeed(3);
    burst->Stop(true);
    burst->Play();
    for (int i = 0; i < 10; ++i) {
        burst->Simulate(0.02f);
    }
    ASSERT_GT(burst->particleCount(), 0);
    const glm::vec3 p0 = burst->particles().front().position;

    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_ball_colours_and_burst", {Px(p0.x, p0.y), Px(0.0f, 6.0f)}, px);
    EXPECT_GT(px[0].r, px[0].g + 30);  // a red dot of the burst
    EXPECT_GT(px[1].g, 200);           // the mint background
    int red = 0, blue = 0, green = 0;
    for (BallObject* b : balls) {
        const eng::Color c = BallColorsController::ColorOf(*b);
        red += c.r > 0.8f && c.g < 0.4f ? 1 : 0;
        blue += c.b > 0.8f ? 1 : 0;
        green += c.g > 0.7f && c.r < 0.4f ? 1 : 0;
    }
    EXPECT_EQ(red + blue + green, 6);  // only the level's colours
}

namespace {

// A segment of a hose wall: wall ends 0.45 to either side, their switched-off
// wall pieces, and a kinematic body unless it rides on a handle's.
Game::Mechanisms::HoseSegment& HoseSegmentAt(eng::World& world, const char* name, eng::Transform* parent,
                                             glm::vec3 position, float angle, eng::Rigidbody2D* rig)
{
    eng::SceneObject& o = world.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    auto& segment = o.AddComponent<Game::Mechanisms::HoseSegment>();
    if (rig == nullptr) {
        rig = &o.AddComponent<eng::Rigidbody2D>();
        rig->SetBodyType(eng::BodyType2D::Kinematic);
    }
    segment.Rig = rig;
    for (float side : {-0.45f, 0.45f}) {
        eng::SceneObject& end = world.CreateObject("WallEnd", &o.transform());
        end.transform().SetLocalPosition({side, 0.0f, 0.0f});
        eng::SceneObject& wall = world.CreateObject("Wall", &end.transform());
        wall.SetActive(false);
        auto& edge = wall.AddComponent<eng::EdgeCollider2D>();
        edge.SetPoints(std::vector<glm::vec2>{{0, 0}, {0, 1}});
        (side < 0 ? segment.LeftPoint : segment.RightPoint) = &end;
        (side < 0 ? segment.LeftCollider : segment.RightCollider) = &edge;
    }
    return segment;
}

}  // namespace

// The hose as the game builds it: its tube drawn by the hose from its curve
// between a handle seated on the top socket and one seated on the bottom
// socket, a ball on its way through and a free socket to the right.
TEST_F(MechanismsScreenshotTest, AHoseSeatedOnTwoSocketsCarriesABall)
{
    using Game::Mechanisms::HoseController;
    using Game::Mechanisms::HoseHandleController;
    eng::SceneObject& root = world.CreateObject("Hose");
    auto& hose = root.AddComponent<HoseController>();
    const glm::vec2 top{-2.4f, 5.0f};
    const glm::vec2 bottom{2.4f, -4.0f};
    auto handle = [&](const char* name, glm::vec2 at) -> HoseHandleController& {
        eng::SceneObject& o = world.CreateObject(name, &root.transform());
        o.transform().SetLocalPosition({at, 0.0f});
        o.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
        auto& body = o.AddComponent<eng::Rigidbody2D>();
        body.SetBodyType(eng::BodyType2D::Kinematic);
        auto& h = o.AddComponent<HoseHandleController>();
        h.rig2D = &body;
        HoseSegmentAt(world, "HandleSegment", &o.transform(), {0, 0, 0}, -90.0f, &body);
        return h;
    };
    HoseHandleController& a = handle("HandleA", top);
    HoseHandleController& b = handle("HandleB", bottom);
    auto& spring = b.gameObject().AddComponent<eng::SpringJoint2D>();
    spring.SetAutoConfigureDistance(false);
    spring.SetDistance(6.0f);
    eng::SceneObject& bones = world.CreateObject("Bones", &root.transform());
    for (int i = 1; i <= 10; ++i) {
        HoseSegmentAt(world, "Segment", &bones.transform(), {glm::mix(top, bottom, i / 11.0f), 0.0f}, 0.0f,
                      nullptr);
    }
    eng::SceneObject& curveObject = world.CreateObject("Curve", &root.transform());
    auto& curve = curveObject.AddComponent<eng::Spline>();
    curve.points = {{top, 0.0f}, {bottom, 0.0f}};
    curve.handles = {{1, 0, 0}, {1, 0, 0}};
    curve.follow = {&a.gameObject(), &b.gameObject()};
    // The tube's renderer has no material: the hose gives it its own look.
    eng::SceneObject& tube = world.CreateObject("Tube", &root.transform());
    tube.transform().SetLocalPosition({0, 0, 0.3f});
    tube.AddComponent<eng::MeshRenderer>();
    hose.curve = &curve;
    hose.handA = &a;
    hose.handB = &b;
    hose.bonesRoot = &bones;
    hose.hoseMesh = tube.GetComponent<eng::MeshRenderer>();
    hose.tangentMultiplier = 0.35f;
    hose.SetUp();
    for (int i = 0; i < 3; ++i) {
        hose.FixedUpdate();
    }

    // Sockets: grey rounded mounts; the handles: brushed metal nozzles across the tube's ends.
    for (glm::vec2 at : {top, bottom, glm::vec2(4.2f, 1.5f)}) {
        Shape("Socket", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.3f), Lit(0x8A8F98, 0x5B6270),
              {at, 0.6f}, {1.6f, 1.2f, 0.4f});
    }
    for (glm::vec2 at : {top, bottom}) {
        Shape("Nozzle", eng::PrimitiveMeshes::RoundedBox({1, 1, 1}, 0.25f), Lit(0xC9CED6, 0x7D8693),
              {at, -0.3f}, {1.25f, 0.55f, 0.5f});
    }
    // A ledge of balls waiting above the top opening, one on its way through,
    // and the cream cup the bottom opening pours into.
    Wall({-4.0f, 6.2f}, {2.6f, 0.5f}, -12.0f);
    Ball({-4.6f, 6.9f}, 0xE8483B, 0.6f);
    Ball({-3.9f, 6.75f}, 0xF7C531, 0.6f);
    glm::vec3 p;
    glm::vec3 t;
    curve.EvaluateAt(0.55f, p, t);
    Ball(glm::vec2(p), 0x3C8DE0, 0.6f);
    Wall({1.0f, -7.2f}, {0.5f, 2.0f});
    Wall({3.8f, -7.2f}, {0.5f, 2.0f});
    Wall({2.4f, -8.2f}, {3.3f, 0.5f});
    Ball({2.3f, -7.6f}, 0x4CBF5C, 0.6f);

    curve.EvaluateAt(0.3f, p, t);
    const glm::vec2 middle(p);
    const glm::vec2 across = glm::vec2(-t.y, t.x) * 0.42f;
    std::vector<glm::ivec4> px;
    DrawAndSample("mechanisms_hose",
                  {Px(middle.x, middle.y), Px(middle.x + across.x, middle.y + across.y), Px(0.0f, 8.0f)}, px);
    EXPECT_GT(px[0].r, 200);  // the tube is warm cream
    EXPECT_GT(px[0].r, px[0].b + 15);
    EXPECT_LT(px[1].r, px[0].r);                          // with darker walls
    EXPECT_GT(px[2].g, 200);                              // the mint background around it
    EXPECT_EQ(hose.TubeMesh()->vertexCount(), 45u * 4u);  // 12 segments: 4 rows per gap and one more
}
