#include "platform/screens/AdScreenPresenter.h"

#include "platform/screens/AdScreen.h"
#include "platform/screens/ScreenWidgets.h"

#include "eng/render/Screen.h"
#include "eng/scene/Component.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/BackKeyTarget.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/Text.h"

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

using Box = ScreenWidgets::Box;

// Keeps the banner's canvas scaled as the game's screens are (a centred
// 9:16 column: the height rules on a wider window, the width otherwise), so
// its strip is kBannerHeight units of the game's own screens at every
// window shape and the game's band for it fits it exactly.
class BannerCanvasFit : public eng::Component {
public:
    ENG_COMPONENT(BannerCanvasFit)
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit()
    {
        if (auto* canvas = gameObject().GetComponent<eng::Canvas>()) {
            const float aspect =
                static_cast<float>(eng::Screen::width) / static_cast<float>(std::max(1, eng::Screen::height));
            canvas->matchWidthOrHeight = aspect > 9.0f / 16.0f ? 1.0f : 0.0f;
        }
    }
};

void DestroyNow(eng::SceneObject* object)
{
    if (object != nullptr) {
        object->world().DestroyImmediate(object);
    }
}

}  // namespace

AdScreenPresenter::AdScreenPresenter(eng::World& world) : m_world(world) {}

AdScreenPresenter::~AdScreenPresenter()
{
    if (AdScreen* screen = m_screen.Get()) {
        DestroyNow(&screen->gameObject());
    }
    DestroyNow(m_banner.Get());
}

AdScreen& AdScreenPresenter::FullScreen()
{
    if (AdScreen* screen = m_screen.Get()) {
        return *screen;
    }
    eng::SceneObject& root = ScreenWidgets::CreateCanvas(m_world, "AdScreen", kFullScreenSortingOrder);
    eng::Image& backdrop = ScreenWidgets::CreatePanel(root, "Backdrop", Box{}, ScreenWidgets::kPanelColor);
    eng::SceneObject& panel = backdrop.gameObject();
    ScreenWidgets::CreateLabel(panel, "Title", Box{{0.0f, 0.55f}, {1.0f, 0.75f}}, "Advertisement", 96).bold =
        true;
    ScreenWidgets::CreateLabel(panel, "Note", Box{{0.0f, 0.45f}, {1.0f, 0.55f}},
                               "The game goes on after this ad.", 44);
    eng::Text& countdown =
        ScreenWidgets::CreateLabel(panel, "Countdown", Box{{0.0f, 0.35f}, {1.0f, 0.45f}}, {}, 52);
    eng::Button& close = ScreenWidgets::CreateButton(
        panel, "Close", Box{{1.0f, 1.0f}, {1.0f, 1.0f}, {-540.0f, -200.0f}, {-40.0f, -80.0f}}, "Close");

    // The component wires its button when it wakes, so its handles come first.
    root.SetActive(false);
    auto& screen = root.AddComponent<AdScreen>();
    screen.countdownText = &countdown;
    screen.closeButton = &close;
    // Escape closes the ad as its close button does, and only once that is offered
    // (a rewarded ad's skip gives no reward); until then the game below does not hear it.
    auto& back = root.AddComponent<eng::BackKeyTarget>();
    back.buttons = {screen.closeButton};
    back.screenName = "the advertisement";
    eng::Handle<AdScreen> shown = &screen;
    back.isOpen = [shown] { return shown && shown->IsShowing(); };
    root.SetActive(true);
    m_screen = &screen;
    return screen;
}

eng::SceneObject& AdScreenPresenter::Banner()
{
    if (eng::SceneObject* banner = m_banner.Get()) {
        return *banner;
    }
    eng::SceneObject& root = ScreenWidgets::CreateCanvas(m_world, "AdBanner", kBannerSortingOrder);
    root.AddComponent<BannerCanvasFit>();
    // Only the strip takes pointer hits; the rest of the screen stays the game's.
    eng::Image& strip = ScreenWidgets::CreatePanel(
        root, "Strip", Box{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, kBannerHeight}},
        ScreenWidgets::kPanelColor);
    ScreenWidgets::CreateLabel(strip.gameObject(), "Label", Box{}, "Advertisement", 44);
    m_banner = &root;
    return root;
}

bool AdScreenPresenter::ShowFullScreen(const PresentedAd& ad, Closed onClosed)
{
    if (ShowingAd() != nullptr) {
        return false;
    }
    const double watchSeconds = ad.watchSeconds > 0.0 ? ad.watchSeconds : kDefaultWatchSeconds;
    FullScreen().Begin(ad.format == MediationAdFormat::Rewarded, watchSeconds, std::move(onClosed));
    return true;
}

void AdScreenPresenter::SetBannerVisible(std::string_view adUnitId, bool visible)
{
    auto it = m_visibleBanners.find(adUnitId);
    if (visible && it == m_visibleBanners.end()) {
        m_visibleBanners.emplace(adUnitId);
    } else if (!visible && it != m_visibleBanners.end()) {
        m_visibleBanners.erase(it);
    }
    const bool show = !m_visibleBanners.empty();
    if (show || m_banner) {
        Banner().SetActive(show);
    }
}

AdScreen* AdScreenPresenter::ShowingAd() const
{
    AdScreen* screen = m_screen.Get();
    return screen != nullptr && screen->IsShowing() ? screen : nullptr;
}

bool AdScreenPresenter::IsBannerShown() const
{
    const eng::SceneObject* banner = m_banner.Get();
    return banner != nullptr && banner->activeSelf();
}

}  // namespace Platform
