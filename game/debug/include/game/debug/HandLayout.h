#pragma once

#include "game/core/BaseLayout.h"
#include "game/core/IPointerListener.h"

#include "eng/core/Object.h"
#include "eng/tween/Tween.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace eng {
class Image;
class RectTransform;
class SceneObject;
}  // namespace eng

namespace Game::Debug {

// The helper hand of a debug device: a hand that follows the player's
// touches, for screen recordings. The screen "HandLayout" stays shown; its
// holder is visible while the helper-hand flag is on (the panels' "Helper
// Hand" toggles). A press fades the hand in, straightens it and turns it to
// 20 degrees (0.3 s each) where the pointer is; a held pointer draws the
// holder 12 times the frame time of the remaining way towards it; a release
// lets a running appear finish, then fades the hand out, grows it to 1.3
// and turns it to -10 degrees. Main thread only.
class HandLayout : public Core::Menu::BaseLayout, public Core::VirtualInput::IPointerListener {
public:
    ENG_COMPONENT(HandLayout)
    static constexpr std::string_view kListenerId = "HandHelper";
    static constexpr float kAnimationSeconds = 0.3f;
    static constexpr float kFollowRate = 12.0f;

    HandLayout() : BaseLayout("Game.Debug.HandLayout") {}
    HandLayout(const HandLayout& other);

    // The screen under the container (shown, its holder hidden), in place of
    // a stand-in screen of the same name.
    static HandLayout& Create(eng::SceneObject& container);
    // The hand screen of the scene, or null.
    static HandLayout* Current();

    void LayoutInit() override;
    void ControllerDestroy() override;
    void OnDestroy() override;
    void UpdateActiveState(bool active);

    void PointerDown(const glm::vec2& position) override;
    void PointerStay(const glm::vec2& position) override;
    void PointerUp(const glm::vec2& position) override;
    // While the hand shows over a level, it moves with the level's picture
    // when the camera moves.
    void Update() override;

    // The holder's place in screen pixels.
    glm::vec2 holderScreenPosition() const { return m_holder; }

    eng::Handle<eng::SceneObject> handObject;
    eng::Handle<eng::RectTransform> handHolder;
    eng::Handle<eng::Image> handImage;

private:
    void PlaceHolder();
    void StartDisappear();
    // The hand faded, grown and turned towards alpha, scale and angle (degrees).
    eng::Tween AnimateHand(eng::SceneObject& hand, eng::Image& image, float alpha, float scale, float angle);
    void Unregister();

    // The level's anchor point on screen, and whether it was seen (a level
    // camera was there at the press).
    bool LevelPointOnScreen(glm::vec2& screen) const;
    glm::vec2 m_holder{0.0f, 0.0f};
    glm::vec2 m_levelPoint{0.0f, 0.0f};
    bool m_followsLevel = false;
    float m_angle = 0.0f;
    eng::Tween m_appear;
    eng::Tween m_disappear;
    bool m_registered = false;
};

}  // namespace Game::Debug
