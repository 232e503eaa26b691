// The greenhouse's toast: shown for the time asked, faded in and out at six
// opacity steps a second, and used by the bubble when gems are short
// (with the gem shop and the negative sound).
#include "GreenhouseScene.h"

#include "game/merge/GreenhouseMessageBox.h"

#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/economy/HardShopLayout.h"

#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSystem.h"

#include "eng/ui/CanvasGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace greenhouse_test;

class GreenhouseMessageBoxTest : public GreenhouseScene {
protected:
    static GreenhouseMessageBox* Toast() { return GreenhouseMessageBox::Instance(); }
    static float Alpha() { return Toast()->canvasGroup.Get()->alpha; }
    static std::string Key()
    {
        return Toast()->messageText.Get()->gameObject().GetComponent<Core::I18n::LocalizedText>()->Key;
    }
};

TEST_F(GreenhouseMessageBoxTest, TheToastFadesInStaysItsTimeAndFadesOut)
{
    Start(30);
    ASSERT_NE(Toast(), nullptr);
    EXPECT_FALSE(Toast()->gameObject().activeSelf()) << "hidden until asked";
    GreenhouseMessageBox::Show("plant_shop_label_no_coins", 1.0f);
    EXPECT_TRUE(Toast()->gameObject().activeSelf());
    EXPECT_EQ(Key(), "plant_shop_label_no_coins");
    // Frames of 1/30 s: a fifth of the way in after one, fully in after five.
    Frames(1);
    EXPECT_NEAR(Alpha(), 0.2f, 1e-4f);
    Frames(4);
    EXPECT_NEAR(Alpha(), 1.0f, 1e-4f);
    Frames(24);  // 29 frames: just under the second
    EXPECT_NEAR(Alpha(), 1.0f, 1e-4f);
    Frames(3);  // the second is over: fading out
    EXPECT_LT(Alpha(), 1.0f);
    EXPECT_TRUE(Toast()->IsShown());
    Frames(6);
    EXPECT_FALSE(Toast()->gameObject().activeSelf());
    EXPECT_FALSE(Toast()->IsShown());
    // Asked again while fading out, it comes back for the new time.
    GreenhouseMessageBox::Show("plant_shop_label_no_gems", 0.5f);
    Frames(10);
    EXPECT_TRUE(Toast()->IsShown());
    EXPECT_EQ(Key(), "plant_shop_label_no_gems");
}

TEST_F(GreenhouseMessageBoxTest, WithoutAToastTheMessageIsLoggedAndNothingShows)
{
    const eng::LogCapture log;
    GreenhouseMessageBox::Show("plant_shop_label_no_gems", 1.0f);
    EXPECT_EQ(log.Count("GreenhouseMessageBox no instance on scene for message plant_shop_label_no_gems"),
              1u);
    EXPECT_EQ(GreenhouseMessageBox::Instance(), nullptr);
}

TEST_F(GreenhouseMessageBoxTest, TooFewGemsForTheBubbleOpenTheGemShopWithTheToastAndANegativeSound)
{
    Start(30);
    // The scene's sound module, with a short clip for the negative sound, as
    // the registry of the game would start it.
    auto* sound = eng::World::Main().FindObjectOfType<Game::Sound::SoundModule>();
    ASSERT_NE(sound, nullptr) << "the greenhouse scene carries its sounds";
    Game::Sound::SoundModule::ResetSwitchCache();
    sound->negative = std::make_shared<eng::AudioClip>("negative", std::vector<float>(800, 0.1f), 1, 8000);
    sound->ModuleInit();
    std::vector<std::string> played;
    const std::uint64_t voices = eng::AudioSystem::Main().OnVoiceStarted().Subscribe(
        [&played](const eng::AudioClip& clip, float, float) { played.push_back(clip.name()); });

    ASSERT_TRUE(module.SpawnBubble(0));
    Game::Data::PlayerData& profile = data.PlayerData();
    config->rewardedPlantPrice = profile.HardCurrency() + 1;
    const int gems = profile.HardCurrency();
    auto* window = module.Layouts().GetLayout<RewardedPlantLayout>("RewardedPlantLayout");
    ASSERT_NE(window, nullptr);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("RewardedPlantLayout", true);
    Frames(10);
    ASSERT_TRUE(Shown("RewardedPlantLayout"));
    window->buyButton.Get()->Click();
    Frames(3);
    eng::AudioSystem::Main().OnVoiceStarted().Unsubscribe(voices);
    EXPECT_TRUE(Toast()->IsShown());
    EXPECT_EQ(Key(), "plant_shop_label_no_gems");
    EXPECT_EQ(played, std::vector<std::string>{"negative"});
    EXPECT_TRUE(Shown("HardShopLayout")) << "the gem shop opens";
    const auto* shop = module.Layouts().GetLayout<Game::Greenhouse::Menu::HardShopLayout>("HardShopLayout");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->CurrentPage(), "currency") << "on its gem packs";
    EXPECT_FALSE(Shown("RewardedPlantLayout")) << "the bubble's window makes way for the shop";
    EXPECT_EQ(profile.HardCurrency(), gems);
    EXPECT_GE(module.BubbleSecondsRemaining(), 0.0) << "the bubble still waits";
    Frames(45);
    EXPECT_FALSE(Toast()->IsShown()) << "a second, then the fade";
    eng::AudioSystem::Main().mixer().StopAll();
}

}  // namespace
