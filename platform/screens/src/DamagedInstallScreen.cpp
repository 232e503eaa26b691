#include "platform/screens/DamagedInstallScreen.h"

#include "platform/screens/ScreenWidgets.h"

#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>

namespace Platform {
namespace {

// Above the ads, the consent form and every game screen.
constexpr int kSortingOrder = 30000;
// The problem line is cut to what the panel holds.
constexpr std::size_t kShownProblemBytes = 300;

}  // namespace

eng::SceneObject& ShowDamagedInstallScreen(eng::World& world, const std::string& problem)
{
    using Box = ScreenWidgets::Box;
    using Look = ScreenWidgets::Look;
    eng::SceneObject& root = ScreenWidgets::CreateCanvas(world, "DamagedInstallScreen", kSortingOrder);
    // The 1080 x 1920 column fits the window's height when the window is
    // wider than 9:16 and its width otherwise, so the panel is never cut.
    if (auto* canvas = root.GetComponent<eng::Canvas>()) {
        const float aspect =
            static_cast<float>(eng::Screen::width) / static_cast<float>(std::max(1, eng::Screen::height));
        canvas->matchWidthOrHeight = aspect > 9.0f / 16.0f ? 1.0f : 0.0f;
    }
    ScreenWidgets::CreatePanel(root, "Backdrop", Box{}, eng::Color::FromHex(0x3A4250));
    eng::SceneObject& panel =
        ScreenWidgets::CreateRoundedPanel(root, "Panel", ScreenWidgets::Centred(900.0f, 760.0f), Look::kPanel)
            .gameObject();
    eng::Text& title = ScreenWidgets::CreateLabel(
        panel, "Title", Box{{0.0f, 1.0f}, {1.0f, 1.0f}, {60.0f, -260.0f}, {-60.0f, -60.0f}},
        "The game's files are damaged", 64);
    title.color = Look::kText;
    title.bold = true;
    eng::Text& advice = ScreenWidgets::CreateLabel(
        panel, "Advice", Box{{0.0f, 0.5f}, {1.0f, 0.5f}, {60.0f, -120.0f}, {-60.0f, 120.0f}},
        "Please reinstall the game.", 48);
    advice.color = Look::kText;
    std::string shown = problem.substr(0, kShownProblemBytes);
    if (shown.size() < problem.size()) {
        shown += "...";
    }
    eng::Text& detail = ScreenWidgets::CreateLabel(
        panel, "Problem", Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {60.0f, 50.0f}, {-60.0f, 250.0f}}, shown, 30);
    detail.color = Look::kText;
    return root;
}

}  // namespace Platform
