/*
 * Swings a pot sideways on a sine path and frees one ball for a tap outside the UI. Co_Prepare
 * switches the balls' colliders off and hides those behind the first. A tap seen in Update goes to
 * SpawnAnotherBall, which frees the current ball, advances ballsActivated and has MoveGlowTo grow
 * the next one. ballsActivated is thus both the number of taps spent and the index of the next
 * ball.
 */
#include "game/mechanisms/bonus/BallsPot.h"

#include "game/mechanisms/BallObject.h"

#include "eng/app/TransformTweens.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/LayerMask.h"
#include "eng/routine/NextFrame.h"
#include "eng/scene/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Game::Mechanisms {

void BallsPot::Describe(eng::TypeBuilder<BallsPot>& t)
{
    t.RefList("BallsToActivate", &BallsPot::BallsToActivate);
    t.Ref("BallOneMoreCoin", &BallsPot::BallOneMoreCoin);
    t.Ref("Glow", &BallsPot::Glow);
    t.Field("Speed", &BallsPot::Speed, 1.0f);
    t.Field("Amplitude", &BallsPot::Amplitude, 3.0f);
    t.Ref("TapToReleaseText", &BallsPot::TapToReleaseText);
}

void BallsPot::Awake()
{
    s_current = eng::Handle<BallsPot>(this);
    MoveGlowTo(0, false);
}

void BallsPot::OnDestroy()
{
    // A pot that woke later may have replaced s_current, so it is cleared only while it still
    // points here.
    if (s_current.Get() == this) {
        s_current.Reset();
    }
}

void BallsPot::Start()
{
    StartRoutine(Co_Prepare());
}

eng::Routine BallsPot::Co_Prepare()
{
    // Works on a copy, so the extra coin ball is prepared with the rest without joining
    // BallsToActivate; GiveOneMoreCoin adds it there.
    std::vector<eng::Handle<BallObject>> all = BallsToActivate;
    all.push_back(BallOneMoreCoin);
    for (const auto& h : all) {
        if (BallObject* b = h.Get()) {
            if (setupModel) {
                setupModel(*b);
            }
            if (eng::Collider2D* c = b->Collider()) {
                c->SetEnabled(false);
            }
        }
    }
    co_await eng::NextFrame();
    // Starts at 1 because ball 0 stays in view as the first to fall; the others wait at zero scale
    // until MoveGlowTo grows them.
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (BallObject* b = all[i].Get()) {
            b->transform().SetLocalScale(glm::vec3(0.0f));
        }
    }
}

bool BallsPot::PrimaryPointerWentDown(glm::vec2& where) const
{
    const eng::TouchFeed& feed = touches != nullptr ? *touches : eng::TouchFeed::Main();
    const auto list = feed.touches();
    if (list.empty() || list.front().phase != eng::TouchPhase::Began) {
        return false;
    }
    where = list.front().position;
    return true;
}

bool BallsPot::IsPointerOverUi(const glm::vec2& screen) const
{
    const eng::PointerSystem& router = pointers != nullptr ? *pointers : eng::PointerSystem::Main();
    return router.IsOverUi(screen, eng::LayerBit(kUiLayer));
}

void BallsPot::Update()
{
    glm::vec2 where;
    if (PrimaryPointerWentDown(where) && !IsPointerOverUi(where) && !IsAllBallsDetached()) {
        SpawnAnotherBall();
        timeToShowTapText = kPromptAfterTapSeconds;
    }
    eng::Transform& t = transform();
    // x is absolute, not an offset from the starting place, and z is forced to 0. With Speed 1 and
    // Amplitude 3 the pot moves between -3 and 3, a full swing taking about 6.28 seconds.
    t.SetPosition({std::sin(static_cast<float>(eng::Time::time) * Speed) * Amplitude, t.position().y, 0.0f});
    timeToShowTapText -= eng::Time::deltaTime;
    if (eng::SceneObject* prompt = TapToReleaseText.Get()) {
        prompt->SetActive(timeToShowTapText < 0.0f && !IsAllBallsDetached());
    }
}

void BallsPot::SpawnAnotherBall()
{
    // ballsActivated must be a valid index here, which is why Update asks IsAllBallsDetached
    // before calling.
    BallObject* b = BallsToActivate[static_cast<std::size_t>(ballsActivated)].Get();
    if (b != nullptr) {
        if (eng::Collider2D* c = b->Collider()) {
            c->SetEnabled(true);
        }
        b->transform().SetParent(nullptr, true);
        b->transform().SetRotation(glm::quat(1, 0, 0, 0));
        b->gameObject().SetActive(true);
        b->Activate(false, true);
    }
    // Advances even when the handle was empty, so a destroyed ball costs one tap instead of
    // blocking those behind it.
    ++ballsActivated;
    if (IsAllBallsDetached()) {
        if (eng::SceneObject* glow = Glow.Get()) {
            glow->SetActive(false);
        }
        return;
    }
    MoveGlowTo(ballsActivated, true);
}

void BallsPot::MoveGlowTo(std::int32_t index, bool grow)
{
    if (index < 0 || index >= static_cast<std::int32_t>(BallsToActivate.size())) {
        return;
    }
    BallObject* next = BallsToActivate[static_cast<std::size_t>(index)].Get();
    eng::SceneObject* glow = Glow.Get();
    if (next == nullptr) {
        return;
    }
    if (glow != nullptr) {
        glow->transform().SetPosition(next->transform().position());
    }
    if (!grow) {
        return;
    }
    next->transform().SetLocalScale(glm::vec3(0.0f));
    eng::DoScale(next->transform(), next->overrideSize, 0.2f).SetLink(next->gameObject().Id());
    if (glow != nullptr) {
        glow->transform().SetLocalScale(glm::vec3(0.0f));
        eng::DoScale(glow->transform(), 1.0f, 0.3f).SetLink(glow->Id());
    }
}

void BallsPot::GiveOneMoreCoin()
{
    m_oneMoreCoinSpawned = true;
    BallsToActivate.push_back(BallOneMoreCoin);
    MoveGlowTo(ballsActivated, true);
}

}  // namespace Game::Mechanisms
