/*
 * Shows a hand picture that appears at a press, trails the pointer while it is held and fades out
 * on release. The holder object carries the position, while the hand inside it carries alpha,
 * scale and angle, so moving and animating do not disturb each other. LayoutInit subscribes to
 * pointer events and publishes this layout as the current one; Unregister undoes both. Between
 * pointer events, Update shifts the holder along with the level's picture when the camera moves.
 */
#include "game/debug/HandLayout.h"

#include "game/core/CoreLoopModule.h"
#include "game/core/GlobalManager.h"
#include "game/core/InputModule.h"
#include "game/core/Modules.h"
#include "game/level/CameraModule.h"
#include "game/level/MapModule.h"

#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/tween/Sequence.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/ShapeSprites.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Game::Debug {

namespace {

constexpr std::string_view kScreenName = "HandLayout";
// The hand's size in the screen's units (a 1080-wide reference screen).
constexpr float kHandSize = 160.0f;

// The one handle shared by Current, LayoutInit and Unregister. Being a function-local static, it
// is built on first use.
eng::Handle<HandLayout>& LiveHand()
{
    static eng::Handle<HandLayout> hand;
    return hand;
}

}  // namespace

// Copies just the object references. The tweens and the registered flag are not carried over, so a
// copy has to go through LayoutInit to receive pointer events itself.
HandLayout::HandLayout(const HandLayout& other)
    : BaseLayout(other),
      IPointerListener(other),
      handObject(other.handObject),
      handHolder(other.handHolder),
      handImage(other.handImage)
{
}

HandLayout& HandLayout::Create(eng::SceneObject& container)
{
    eng::World& world = container.world();
    // A hand left from an earlier call is removed first, so repeated calls do not pile up. The
    // loop must stop after the destruction, since the child list it walks may have changed.
    for (eng::Transform* child : container.transform().children()) {
        if (child->gameObject().name() == kScreenName) {
            world.DestroyImmediate(&child->gameObject());
            break;
        }
    }
    eng::SceneObject& root = eng::CreateUiObject(world, std::string(kScreenName), &container.transform());
    eng::RectTransform::Ensure(root).StretchToParent();
    root.AddComponent<eng::CanvasGroup>();
    eng::SceneObject& holder = eng::CreateUiObject(world, "HandHolder", &root.transform());
    auto& holderRect = eng::RectTransform::Ensure(holder);
    // Both anchors sit at the centre and the size is zero, so anchoredPosition is a plain offset
    // from the screen's centre, which is what PlaceHolder computes.
    holderRect.anchorMin = holderRect.anchorMax = {0.5f, 0.5f};
    holderRect.sizeDelta = {0.0f, 0.0f};
    eng::SceneObject& hand = eng::CreateUiObject(world, "Hand", &holder.transform());
    auto& handRect = eng::RectTransform::Ensure(hand);
    handRect.anchorMin = handRect.anchorMax = {0.5f, 0.5f};
    // The picture's fingertip is its pivot: the hand stands below the point it touches.
    handRect.pivot = {0.5f, 1.0f};
    handRect.sizeDelta = {kHandSize, kHandSize};
    auto& image = hand.AddComponent<eng::Image>();
    image.sprite = eng::ShapeSprites::GuideHand();
    image.preserveAspect = true;
    image.raycastTarget = false;
    // The hand starts transparent and inactive; the first PointerDown activates it.
    image.color.a = 0.0f;
    hand.SetActive(false);
    auto& layout = root.AddComponent<HandLayout>();
    layout.handObject = &hand;
    layout.handHolder = &holderRect;
    layout.handImage = &image;
    return layout;
}

HandLayout* HandLayout::Current()
{
    return LiveHand().Get();
}

void HandLayout::LayoutInit()
{
    BaseLayout::LayoutInit();
    LiveHand() = eng::Handle<HandLayout>(this);
    // The flag keeps a repeated LayoutInit from adding the listener twice. Without an input module
    // it stays false, so a later call can still register.
    if (Core::VirtualInput::InputModule* input = Core::Modules::InputModule();
        input != nullptr && !m_registered) {
        input->AddPointerListener(this, kListenerId);
        m_registered = true;
    }
    UpdateActiveState(CoreLoop::CoreLoopModule::UseHelperHand);
}

// Reached from both ControllerDestroy and OnDestroy, in either order. The second call finds the
// flag cleared and the handle no longer pointing here, and changes nothing.
void HandLayout::Unregister()
{
    if (m_registered) {
        if (Core::VirtualInput::InputModule* input = Core::Modules::InputModule()) {
            input->RemovePointerListener(this, kListenerId);
        }
        m_registered = false;
    }
    // The handle is cleared only if it still names this layout; a newer one may have taken it over
    // in its own LayoutInit and must stay current.
    if (LiveHand().Get() == this) {
        LiveHand() = {};
    }
}

void HandLayout::ControllerDestroy()
{
    BaseLayout::ControllerDestroy();
    Unregister();
}

void HandLayout::OnDestroy()
{
    Unregister();
}

void HandLayout::UpdateActiveState(bool active)
{
    if (eng::RectTransform* holder = handHolder.Get()) {
        holder->gameObject().SetActive(active);
    }
}

void HandLayout::PlaceHolder()
{
    eng::RectTransform* holder = handHolder.Get();
    auto* root = gameObject().GetComponent<eng::RectTransform>();
    if (holder == nullptr || root == nullptr) {
        return;
    }
    // Screen pixels to the screen's own units, from its centre.
    const eng::Rect area = root->WorldRect();
    const float width = root->rect().width;
    // World width over local width gives pixels per unit. With 2160 against 1080 the scale is 2,
    // so a point 200 pixels right of the centre lands at 100 units. A zero width falls back to 1
    // to avoid dividing by zero.
    const float scale = width > 0.0f && area.width > 0.0f ? area.width / width : 1.0f;
    holder->anchoredPosition = (m_holder - area.center()) / scale;
}

// The hand's fade, growth and turn together, towards the given alpha, scale
// and angle (degrees), over the animation's time; linked to the hand.
eng::Tween HandLayout::AnimateHand(eng::SceneObject& hand, eng::Image& image, float alpha, float scale,
                                   float angle)
{
    // The tween's functions run on later frames, so they capture handles and test them each time
    // instead of keeping the references passed in.
    eng::Handle<eng::Image> imageHandle = &image;
    eng::Handle<eng::SceneObject> handHandle = &hand;
    eng::Handle<HandLayout> self = this;
    eng::TweenManager& tweens = eng::TweenManager::Main();
    return tweens.CreateSequence()
        .Join(tweens.To([imageHandle] { return imageHandle ? imageHandle->color.a : 0.0f; },
                        [imageHandle](float a) {
                            if (imageHandle) {
                                imageHandle->color.a = a;
                            }
                        },
                        alpha, kAnimationSeconds))
        .Join(tweens.To(
            [handHandle] { return handHandle ? handHandle->transform().localScale() : glm::vec3(1.0f); },
            [handHandle](glm::vec3 s) {
                if (handHandle) {
                    handHandle->transform().SetLocalScale(s);
                }
            },
            glm::vec3(scale), kAnimationSeconds))
        .Join(tweens.To([self] { return self ? self->m_angle : 0.0f; },
                        [self, handHandle](float a) {
                            if (self && handHandle) {
                                // The angle is kept as a number beside the rotation, so the next
                                // animation starts from wherever this one stopped.
                                self->m_angle = a;
                                handHandle->transform().SetLocalRotation(
                                    glm::angleAxis(glm::radians(a), glm::vec3(0.0f, 0.0f, 1.0f)));
                            }
                        },
                        angle, kAnimationSeconds))
        .SetLink(hand.Id());
}

void HandLayout::PointerDown(const glm::vec2& position)
{
    eng::SceneObject* hand = handObject.Get();
    eng::Image* image = handImage.Get();
    if (hand == nullptr || image == nullptr) {
        return;
    }
    // Both earlier tweens must stop first, because they write the same alpha, scale and angle as
    // the new one.
    m_disappear.Kill();
    m_appear.Kill();
    // Only alpha restarts from zero. Scale and angle continue from their present values: after a
    // finished disappearance the hand shrinks from 1.3 to 1 and turns from -10 to 20 degrees.
    image->color.a = 0.0f;
    m_appear = AnimateHand(*hand, *image, 1.0f, 1.0f, 20.0f);
    // Samples the level's screen point at the moment of the press, so Update measures camera
    // movement from here. If there is no camera, the flag turns following off for this press.
    m_followsLevel = LevelPointOnScreen(m_levelPoint);
    m_holder = position;
    PlaceHolder();
    hand->SetActive(true);
}

// Returns false and leaves the argument untouched when there is no camera module or no camera.
bool HandLayout::LevelPointOnScreen(glm::vec2& screen) const
{
    using Core::GlobalManager::GlobalManager;
    if (!GlobalManager::HasModule<Core::MainCamera::CameraModule>()) {
        return false;
    }
    const eng::Camera* camera = GlobalManager::GetModule<Core::MainCamera::CameraModule>()->camera();
    if (camera == nullptr) {
        return false;
    }
    // The level's root (the world's origin without a level): its screen point
    // moves exactly as the level's picture does when the camera moves.
    const Map::MapModule* map = Map::MapModule::Instance();
    const eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
    const glm::vec3 anchor = root != nullptr ? root->transform().position() : glm::vec3(0.0f);
    screen = glm::vec2(camera->WorldToScreenPoint(anchor));
    return true;
}

void HandLayout::Update()
{
    const eng::SceneObject* hand = handObject.Get();
    if (hand == nullptr || !hand->activeSelf() || !m_followsLevel) {
        return;
    }
    glm::vec2 now;
    if (!LevelPointOnScreen(now)) {
        return;
    }
    if (now != m_levelPoint) {
        // Adds the movement instead of setting a position, so it combines with the easing in
        // PointerStay. If the level's point goes from (500, 300) to (520, 300), the hand moves 20
        // pixels right.
        m_holder += now - m_levelPoint;
        m_levelPoint = now;
        PlaceHolder();
    }
}

void HandLayout::PointerStay(const glm::vec2& position)
{
    // Closes a share of the remaining gap each call: a fraction of 0.25 turns a gap of 100 pixels
    // into 75. The cap at 1 keeps a long frame from overshooting the pointer.
    const float fraction = std::min(1.0f, eng::Time::deltaTime * kFollowRate);
    m_holder += (position - m_holder) * fraction;
    PlaceHolder();
}

void HandLayout::PointerUp(const glm::vec2& /*position*/)
{
    // After a quick tap the appearance is allowed to finish, and its completion starts the
    // disappearance; otherwise the hand would vanish before it was seen.
    if (m_appear.IsActive() && m_appear.IsPlaying()) {
        eng::Handle<HandLayout> self = this;
        m_appear.OnComplete([self] {
            if (HandLayout* layout = self.Get()) {
                layout->StartDisappear();
            }
        });
        return;
    }
    StartDisappear();
}

void HandLayout::StartDisappear()
{
    eng::SceneObject* hand = handObject.Get();
    eng::Image* image = handImage.Get();
    if (hand == nullptr || image == nullptr) {
        return;
    }
    image->color = eng::Color::White();
    // The hand object stays active after this fade, so Update keeps it moving with the level while
    // it disappears.
    m_disappear = AnimateHand(*hand, *image, 0.0f, 1.3f, -10.0f);
}

}  // namespace Game::Debug
