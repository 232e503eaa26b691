// What entering the greenhouse does beyond its board: the levels' banner goes.
#include "GreenhouseScene.h"

#include "game/sdk/AdsModule.h"
#include "game/sdk/IAdsService.h"

#include <functional>
#include <string>

namespace {

using namespace greenhouse_test;

// Counts the banner requests; shows no advertisement.
class BannerCounter final : public Services::IAdsService {
public:
    void SetUserConsentGranted(bool) override {}
    void ShowBanner() override { ++shows; }
    void HideBanner() override { ++hides; }
    // The callback is answered with false within the call itself, so a caller is not left waiting.
    // It must hold a function, since calling an empty std::function throws.
    void ShowInterstitial(std::string, std::function<void(bool)> result) override { result(false); }
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitialForced(std::string, std::function<void(bool)> result) override { result(false); }
    void ShowRewardedAd(std::string, std::function<void(bool)> result) override { result(false); }
    bool IsRewardedAdReady() const override { return false; }

    int shows = 0;
    int hides = 0;
};

class GreenhouseStartTest : public GreenhouseScene {
protected:
    void TearDown() override
    {
        // The base goes first, so the module is destroyed while the service is still registered;
        // the pointer is then cleared before the ads member dies.
        GreenhouseScene::TearDown();
        Game::Ads::AdsModule::SetAdsService(nullptr);
    }
    BannerCounter ads;
};

TEST_F(GreenhouseStartTest, EnteringTheGreenhouseHidesTheBanner)
{
    // Registered before Start so that requests made during startup are counted.
    Game::Ads::AdsModule::SetAdsService(&ads);
    Start(30);
    EXPECT_EQ(ads.hides, 1);
    EXPECT_EQ(ads.shows, 0);
}

}  // namespace
