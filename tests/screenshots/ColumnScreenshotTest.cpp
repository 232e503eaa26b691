// The consent form and the loader bar drawn with OpenGL on a wide and on a
// tall window: both keep to the centred 9:16 column (as wide as the window
// on a tall one, 9/16 of its height on a wide one) and stay clear of its
// 48-reference-pixel safe margin (1080 reference pixels across the column).
// With PINBLOOM_SCREENSHOT_DIR set, each picture is written there as a PNG.
#include "ShotWindow.h"

#include "game/core/GameBoot.h"
#include "platform/screens/ConsentScreenPresenter.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Screen.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Shape {
    int width;
    int height;
    const char* name;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.width << " x " << shape.height;
}

class ColumnScreenshotTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, W(), H())) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Screen::width = W();
        eng::Screen::height = H();
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        pass.reset();
        ui.reset();
        render.reset();
        window.Close();
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Log::SetStderrEnabled(true);
    }
    static int W() { return GetParam().width; }
    static int H() { return GetParam().height; }
    // The column and its safe margin in window pixels, from the window's shape alone.
    static double ColumnWidth() { return std::min<double>(W(), H() * 9.0 / 16.0); }
    static double ColumnLeft() { return (W() - ColumnWidth()) / 2.0; }
    static double Margin() { return 48.0 * ColumnWidth() / 1080.0; }

    std::vector<std::uint8_t> Shoot(const std::string& name)
    {
        ui->UpdateLayout();
        pass->Submit();
        render->RenderFrame(eng::World::Main());
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture(name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // Pixels from the lower-left corner.
    static glm::ivec4 At(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(W()) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    static bool Near(const glm::ivec4& c, unsigned int hex)
    {
        return std::abs(c.r - static_cast<int>((hex >> 16) & 0xFF)) < 10 &&
               std::abs(c.g - static_cast<int>((hex >> 8) & 0xFF)) < 10 &&
               std::abs(c.b - static_cast<int>(hex & 0xFF)) < 10;
    }
    // The element's screen rectangle keeps inside the column's safe area.
    static void ExpectInsideTheSafeColumn(const eng::Rect& r)
    {
        EXPECT_GE(r.x, ColumnLeft() + Margin() - 0.5) << GetParam().name;
        EXPECT_LE(r.x + r.width, ColumnLeft() + ColumnWidth() - Margin() + 0.5) << GetParam().name;
        EXPECT_GE(r.y, Margin() - 0.5) << GetParam().name;
        EXPECT_LE(r.y + r.height, H() - Margin() + 0.5) << GetParam().name;
    }

    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
};

TEST_P(ColumnScreenshotTest, TheConsentPanelKeepsToTheColumn)
{
    Platform::ConsentScreenPresenter consent(eng::World::Main());
    consent.Show([](bool) {});
    const auto rgba = Shoot("consent_column");
    eng::RectTransform* panel = eng::UiInspector::Find("ConsentScreen/Panel");
    ASSERT_NE(panel, nullptr);
    const eng::Rect r = eng::UiInspector::Inspect(*panel).screenRect;
    ExpectInsideTheSafeColumn(r);
    // Drawn so: white in the middle of the panel's row, the dimmed game just
    // inside the safe margin on both sides.
    const int row = static_cast<int>(r.y + r.height / 2.0f);
    EXPECT_GT(At(rgba, W() / 2, row).r, 230);
    const int left = static_cast<int>(ColumnLeft() + Margin()) - 2;
    const int right = static_cast<int>(ColumnLeft() + ColumnWidth() - Margin()) + 1;
    EXPECT_LT(At(rgba, left, row).r, 200) << "at x " << left;
    EXPECT_LT(At(rgba, right, row).r, 200) << "at x " << right;
}

TEST_P(ColumnScreenshotTest, TheLoaderBarKeepsToTheColumn)
{
    Core::Startup::GameBoot::BuildLoaderScene(eng::World::Main());
    const auto rgba = Shoot("loader_column");
    eng::RectTransform* track = eng::UiInspector::Find("LoaderCanvas/LoaderBarTrack");
    ASSERT_NE(track, nullptr);
    const eng::Rect r = eng::UiInspector::Inspect(*track).screenRect;
    ExpectInsideTheSafeColumn(r);
    const int row = static_cast<int>(r.y + r.height / 2.0f);
    EXPECT_TRUE(Near(At(rgba, W() / 2, row), 0xD9CFBD));  // the track
    // The loader's cream background on the bar's row just inside the safe margin.
    EXPECT_TRUE(Near(At(rgba, static_cast<int>(ColumnLeft() + Margin()) - 2, row), 0xF4EEE2));
    EXPECT_TRUE(Near(At(rgba, static_cast<int>(ColumnLeft() + ColumnWidth() - Margin()) + 1, row), 0xF4EEE2));
}

INSTANTIATE_TEST_SUITE_P(Windows, ColumnScreenshotTest,
                         ::testing::Values(Shape{1280, 720, "wide"}, Shape{400, 1000, "tall"},
                                           Shape{540, 960, "portrait"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
