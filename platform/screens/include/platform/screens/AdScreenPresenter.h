#pragma once

#include "platform/ads/IAdPresenter.h"

#include "eng/core/Object.h"

#include <set>
#include <string>
#include <string_view>

namespace eng {
class SceneObject;
class World;
}  // namespace eng

namespace Platform {

class AdScreen;

// Puts the simulated network's ads in the window: the full-screen ad canvas
// (AdScreen) above every other screen, and a thin banner strip at the bottom.
// Both canvases are made on first use, kept across scene loads and switched
// off while unused; one full-screen ad shows at a time. The world must
// outlive the presenter. Main thread only.
class AdScreenPresenter final : public IAdPresenter {
public:
    // Above every screen of the game and of the other stand-ins.
    static constexpr int kFullScreenSortingOrder = 3000;
    // Over the game's screens, below the full-screen ad.
    static constexpr int kBannerSortingOrder = 2500;
    // The watch time of an ad that comes without one (real seconds).
    static constexpr double kDefaultWatchSeconds = 5.0;
    // Units of the game's screens (1080 wide, 1920 high, as a centred
    // 9:16 column); the game keeps its HUD out of this band.
    static constexpr float kBannerHeight = 150.0f;

    explicit AdScreenPresenter(eng::World& world);
    // Removes the canvases at once; an ad on screen is answered as closed early.
    ~AdScreenPresenter() override;
    AdScreenPresenter(const AdScreenPresenter&) = delete;
    AdScreenPresenter& operator=(const AdScreenPresenter&) = delete;

    bool ShowFullScreen(const PresentedAd& ad, Closed onClosed) override;
    void SetBannerVisible(std::string_view adUnitId, bool visible) override;

    // The full-screen ad while one shows, else null.
    AdScreen* ShowingAd() const;
    bool IsBannerShown() const;

private:
    AdScreen& FullScreen();
    eng::SceneObject& Banner();

    eng::World& m_world;
    eng::Handle<AdScreen> m_screen;
    eng::Handle<eng::SceneObject> m_banner;
    std::set<std::string, std::less<>> m_visibleBanners;
};

}  // namespace Platform
