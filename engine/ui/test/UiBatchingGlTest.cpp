// Screen UI drawn through OpenGL (a window on Xvfb, or the off-screen
// driver): pictures of one texture kept apart in the draw list by a picture
// of another texture are drawn in one call when nothing between them
// overlaps, and every element still shows its own colour where it is; where
// a later element overlaps the one between, it stays on top and nothing is
// merged. Skips when no GL 3.3 context can be made.
#include "UiFixture.h"

#include "eng/render/Camera.h"
#include "eng/render/MesaLeakSuppressions.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"
#include "eng/render/Window.h"
#include "eng/ui/UiRenderPass.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

class UiBatchingGlTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        eng::WindowOptions options;
        options.allowOffscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        options.vsync = false;
        if (!window.Open(options)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        // A canvas made for this screen.
        eng::Screen::width = kWidth;
        eng::Screen::height = kHeight;
        world.Destroy(canvasObject);
        canvasObject = &eng::CreateUiObject(world, "Canvas");
        canvas = &canvasObject->AddComponent<eng::Canvas>();
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        pass = std::make_unique<eng::UiRenderPass>(ui, *render);
        eng::SceneObject& cameraObject = world.CreateObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<eng::Camera>();
        camera.orthographic = true;
        camera.backgroundColor = eng::Color(0, 0, 0, 1);
    }
    void TearDown() override
    {
        world.Clear();
        pass.reset();
        render.reset();
        window.Close();
        UiFixture::TearDown();
    }

    // A square of 80 canvas units centred x units right of
    // the screen's centre, white-textured (null) and tinted, or showing a
    // texture of its own.
    eng::Image& Square(const char* name, float x, const eng::Color& tint,
                       std::shared_ptr<eng::Texture2D> texture = nullptr)
    {
        eng::Image& image = ImageElement(name, {x, 0}, {80, 80});
        image.color = tint;
        if (texture) {
            image.sprite = eng::Sprite::Create(std::move(texture));
        }
        return image;
    }

    // Draws a frame; the overlay's draw calls.
    int Draw()
    {
        ui.UpdateLayout();
        pass->Submit();
        render->RenderFrame(world);
        EXPECT_TRUE(render->ReadScreenPixels(pixels, shotWidth, shotHeight));
        return render->stats().overlayDrawCalls;
    }

    // RGB of the drawn pixel at a point of the screen (pixels from the
    // lower-left corner), as the canvas lays its elements out.
    glm::ivec3 PixelAt(glm::vec2 p) const
    {
        const auto x = static_cast<std::size_t>(p.x);
        const auto y = static_cast<std::size_t>(p.y);
        const std::size_t i = (y * static_cast<std::size_t>(shotWidth) + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static glm::vec2 Centre(const eng::Image& image)
    {
        const eng::Rect r = Bounds(image);
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }

    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiRenderPass> pass;
    std::vector<std::uint8_t> pixels;
    int shotWidth = 0;
    int shotHeight = 0;
};

const glm::ivec3 kRed(255, 0, 0);
const glm::ivec3 kGreen(0, 255, 0);
const glm::ivec3 kBlue(0, 0, 255);

TEST_F(UiBatchingGlTest, PicturesOfOneTextureApartFromTheOneBetweenAreDrawnInOneCall)
{
    const eng::Image& left = Square("Left", -160, eng::Color::Red());
    const eng::Image& middle =
        Square("Middle", 0, eng::Color::White(), eng::Texture2D::Solid(eng::Color(0, 0, 1, 1)));
    const eng::Image& right = Square("Right", 160, eng::Color(0, 1, 0, 1));
    // Three runs in the draw list (white, the texture, white again), two draws.
    ASSERT_EQ(ui.BuildDrawList().runs().size(), 3u);
    EXPECT_EQ(Draw(), 2);
    ASSERT_EQ(shotWidth, kWidth);
    EXPECT_EQ(PixelAt(Centre(left)), kRed);
    EXPECT_EQ(PixelAt(Centre(middle)), kBlue);
    EXPECT_EQ(PixelAt(Centre(right)), kGreen);
    EXPECT_EQ(PixelAt((Centre(left) + Centre(middle)) * 0.5f), glm::ivec3(0, 0, 0));
}

TEST_F(UiBatchingGlTest, APictureOverlappingTheOneBetweenStaysOnTopInItsOwnCall)
{
    const eng::Image& left = Square("Left", -160, eng::Color::Red());
    const eng::Image& middle =
        Square("Middle", 0, eng::Color::White(), eng::Texture2D::Solid(eng::Color(0, 0, 1, 1)));
    // Covers the right half of the middle square.
    const eng::Image& over = Square("Over", 40, eng::Color(0, 1, 0, 1));
    EXPECT_EQ(Draw(), 3);
    const eng::Rect m = Bounds(middle);
    const eng::Rect o = Bounds(over);
    EXPECT_EQ(PixelAt(Centre(left)), kRed);
    EXPECT_EQ(PixelAt({m.x + (o.x - m.x) * 0.5f, m.y + m.height * 0.5f}), kBlue);
    EXPECT_EQ(PixelAt({(o.x + m.xMax()) * 0.5f, m.y + m.height * 0.5f}), kGreen);
    EXPECT_EQ(PixelAt(Centre(over)), kGreen);
}

}  // namespace
