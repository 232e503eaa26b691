#pragma once

#include "game/economy/SkinPages.h"

#include "eng/core/Object.h"
#include "eng/render/Color.h"
#include "eng/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class SceneObject;
class Text;
}  // namespace eng

namespace Game::Skins {

// The skins page of the hard-currency shop as a part its frame hosts: tabs
// for the ball, pin and effect subpages; owned skins to tap, the offer of the
// next skin for coins (or the level it unlocks at), the super skin for a
// rewarded ad with its timer, the effects with their time left and a switch
// or pause button, and the new-skin popup. It reads and changes the data
// module's skin records each time it is shown. Main thread only.
class SkinPagesView : public eng::Component {
public:
    ENG_COMPONENT(SkinPagesView)

    enum class Subpage { Balls, Pins, Effects };

    SkinPagesView() = default;
    // A copy keeps the hooks only: it has no parts until it is built.
    SkinPagesView(const SkinPagesView& other)
        : eng::Component(other),
          openExchange(other.openExchange),
          rescheduleNotifications(other.rescheduleNotifications)
    {
    }

    // Builds the part under parent (a column 960 units wide), switched on.
    static SkinPagesView& Build(eng::SceneObject& parent);

    // Opens the gems-for-coins exchange for the missing coins (the frame's);
    // unset: the not-enough-coins notice shows instead.
    std::function<void(double missingCoins, std::string_view source)> openExchange;
    // Reschedules the super skin reminders; unset: nothing.
    std::function<void()> rescheduleNotifications;

    void ShowSubpage(Subpage page);
    Subpage CurrentSubpage() const { return m_subpage; }
    // Sets the pages up again from the records (on every opening).
    void Refresh();

    void OnEnable() override { Refresh(); }
    void Update() override;

    // The colour a skin's model shows (its shipped material), grey when unknown.
    static eng::Color BallColor(int ballType);
    static eng::Color PinColor(int pinType);
    static eng::Color EffectColor(int effectId);

private:
    void Bind();
    void RebuildBalls();
    void RebuildPins();
    void RebuildEffects();
    void RefreshTimers();
    void ShowNewSkin(std::string_view titleKey, const eng::Color& color);
    void ShowNotEnoughCoins();
    void HandlePurchase(const SkinPurchase& purchase);

    std::unique_ptr<HardShopBallPageController> m_ballPage;
    std::unique_ptr<HardShopPinPageController> m_pinPage;
    std::unique_ptr<HardShopEffectPageController> m_effectPage;
    std::unique_ptr<SuperBallController> m_superBall;
    std::unique_ptr<SuperPinController> m_superPin;
    Subpage m_subpage = Subpage::Balls;
    float m_timerTick = 0.0f;
    float m_noticeLeft = 0.0f;
    std::map<std::string, eng::Handle<eng::SceneObject>> m_parts;
};

}  // namespace Game::Skins
