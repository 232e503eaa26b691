#include "game/menus/LevelGuides.h"

#include "game/core/InputModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/level/LevelCameraView.h"
#include "game/level/MapTools.h"
#include "game/level/TapToStartGate.h"
#include "game/mechanisms/BallObject.h"

#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/Plane3D.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/routine/NextFrame.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/Ease.h"
#include "eng/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Game::MainMenu::TutorialLayout {

// ---------------------------------------------------------------- finger

void MovingFingerTutorial::Describe(eng::TypeBuilder<MovingFingerTutorial>& t)
{
    t.Ref("StartPoint", &MovingFingerTutorial::StartPoint);
    t.Ref("EndPoint", &MovingFingerTutorial::EndPoint);
    t.Field("DistanceToConsiderCompleted", &MovingFingerTutorial::DistanceToConsiderCompleted, 0.2f).Min(0);
    t.Field("Speed", &MovingFingerTutorial::Speed, 0.5f).Min(0);
    t.Ref("Finger", &MovingFingerTutorial::Finger);
    t.Ref("FingerImage", &MovingFingerTutorial::FingerImage);
    // The sprites are described by key, as text. ResolveSprites later turns the keys into the
    // sprites that Update uses.
    t.Field("PressedSprite", &MovingFingerTutorial::pressedSpriteKey, "").AssetKey("sprite");
    t.Field("ReleasedSprite", &MovingFingerTutorial::releasedSpriteKey, "").AssetKey("sprite");
}

// A sprite that is already set is kept and an empty key is skipped, so calling this again looks up
// just what is still absent.
void MovingFingerTutorial::ResolveSprites(const SpriteLookup& spriteFor)
{
    if (PressedSprite == nullptr && !pressedSpriteKey.empty()) {
        PressedSprite = spriteFor(pressedSpriteKey);
    }
    if (ReleasedSprite == nullptr && !releasedSpriteKey.empty()) {
        ReleasedSprite = spriteFor(releasedSpriteKey);
    }
}

// The finger is down from 0.1 to 0.75 of the cycle, both ends included. PathFraction starts moving
// it at 0.2, so it presses first, rests briefly and then drags.
bool MovingFingerTutorial::IsPressed(float p)
{
    return !(p > 0.75f || p < 0.1f);
}

// Maps the stretch from 0.2 to 0.75 onto the path from 0 to 1: halfway, at 0.475, gives 0.5. After
// 0.75 the finger stays at the end, lifted, until the cycle wraps and it jumps back to the start.
float MovingFingerTutorial::PathFraction(float p)
{
    if (p < 0.2f) {
        return 0.0f;
    }
    return p >= 0.75f ? 1.0f : (p - 0.2f) / 0.55f;
}

void MovingFingerTutorial::Update()
{
    eng::SceneObject* start = StartPoint.Get();
    eng::SceneObject* end = EndPoint.Get();
    eng::SceneObject* fingerObject = Finger.Get();
    if (start == nullptr || end == nullptr || fingerObject == nullptr) {
        return;
    }
    const glm::vec3 a = start->transform().position();
    const glm::vec3 b = end->transform().position();
    // Distance is measured in x and y alone, so a difference in depth does not count. Because this
    // is tested in each Update, the finger returns if the two objects move apart again.
    const bool apart = glm::distance(glm::vec2(a), glm::vec2(b)) > DistanceToConsiderCompleted;
    fingerObject->SetActive(apart);
    eng::Transform* finger = &fingerObject->transform();
    if (!apart) {
        return;
    }
    // Speed is in cycles per second: at 0.5 one cycle takes 2 s. The remainder keeps progress
    // below 1 and carries the surplus over into the next cycle.
    progress = std::fmod(progress + eng::Time::deltaTime * Speed, 1.0f);
    if (eng::SpriteRenderer* image = FingerImage.Get()) {
        image->SetSprite(IsPressed(progress) ? PressedSprite : ReleasedSprite);
    }
    // The finger keeps its own depth; the end points set its x and y.
    const float z = finger->position().z;
    const glm::vec2 at = glm::mix(glm::vec2(a), glm::vec2(b), PathFraction(progress));
    finger->SetPosition({at.x, at.y, z});
}

// ------------------------------------------------------------------ hand

std::function<bool(float&)> TutorHandObject::lowestBallY = [](float& lowest) {
    // Returns false, with lowest untouched, when there is no living ball. The first ball replaces
    // the caller's value instead of being compared with it; otherwise a starting 0 would win over
    // balls that are all above 0.
    bool any = false;
    for (const auto& ball : Map::MapTools::GetBalls()) {
        if (const Mechanisms::BallObject* b = ball.Get()) {
            const float y = b->transform().position().y;
            lowest = any ? std::min(lowest, y) : y;
            any = true;
        }
    }
    return any;
};

void TutorHandObject::Describe(eng::TypeBuilder<TutorHandObject>& t)
{
    t.Ref("_hand", &TutorHandObject::_hand);
    t.Ref("_handSR", &TutorHandObject::_handSR);
    t.Ref("_topPoint", &TutorHandObject::_topPoint);
    t.Ref("_bottomPoint", &TutorHandObject::_bottomPoint);
    t.RefList("_wayPoints", &TutorHandObject::_wayPoints);
    t.Field("_isShowLine", &TutorHandObject::_isShowLine, true);
    t.Ref("_tutorLine", &TutorHandObject::_tutorLine);
}

// The result holds left, top, right and bottom in x, y, z and w, with a margin of 0.3 on each
// side. Points (0, 0) and (1, 2) give -0.3, 2.3, 1.3, -0.3. An empty list gives four zeros, and no
// touch lies strictly inside those.
glm::vec4 TutorHandObject::Bound(const std::vector<glm::vec3>& points)
{
    if (points.empty()) {
        return glm::vec4(0.0f);
    }
    glm::vec4 b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const glm::vec3& p : points) {
        b.x = std::min(b.x, p.x);
        b.y = std::max(b.y, p.y);
        b.z = std::max(b.z, p.x);
        b.w = std::min(b.w, p.y);
    }
    return {b.x - 0.3f, b.y + 0.3f, b.z + 0.3f, b.w - 0.3f};
}

bool TutorHandObject::TouchHides(const glm::vec3& hit, const glm::vec4& bound,
                                 const std::vector<glm::vec3>& points)
{
    // A cheap test against the box comes first. Within it, the touch must also be near one of the
    // points: 6 is a squared distance, so about 2.45 units.
    if (!(hit.x > bound.x && hit.x < bound.z && hit.y > bound.w && hit.y < bound.y)) {
        return false;
    }
    return std::any_of(points.begin(), points.end(), [&](const glm::vec3& p) {
        const glm::vec3 d = p - hit;
        return glm::dot(d, d) <= 6.0f;
    });
}

// Way points that no longer exist are left out and the others keep their order, so the path runs
// straight from one remaining point to the next.
std::vector<glm::vec3> TutorHandObject::Points() const
{
    std::vector<glm::vec3> points;
    for (const auto& point : _wayPoints) {
        if (const eng::SceneObject* t = point.Get()) {
            points.push_back(t->transform().position());
        }
    }
    return points;
}

// 0.6 s for the two rests plus 0.4 s for each segment: three points take 1.4 s. None or one gives
// 0.6 s, so the result can be divided by.
float TutorHandObject::CycleSeconds(std::size_t wayPoints)
{
    return 0.6f + static_cast<float>(wayPoints > 0 ? wayPoints - 1 : 0) * 0.4f;
}

// Depends on its arguments alone. With two points the cycle is 1 s; at 0.5 s the eased time is
// 0.5, less 0.3 leaves 0.2, and divided by 0.4 this is half a segment. The hand is then midway,
// with alpha 1, angle 20 and scale 0.8.
TutorHandObject::Pose TutorHandObject::PoseAt(const std::vector<glm::vec3>& points, float elapsed)
{
    Pose pose;
    if (points.empty()) {
        return pose;
    }
    const float cycle = CycleSeconds(points.size());
    const float t = std::clamp(elapsed, 0.0f, cycle);
    // The movement: 0.3 s at the first point, 0.4 s a segment, 0.3 s at the last, eased as a whole.
    const float moved = eng::Evaluate(eng::Ease::InOutSine, t / cycle) * cycle - 0.3f;
    const float segments = static_cast<float>(points.size() - 1);
    const float along = std::clamp(moved / 0.4f, 0.0f, segments);
    // At the end of the path both indices are the last point and the mix factor is 0, so nothing
    // is read past the list. A single point works the same way.
    const std::size_t from = std::min(static_cast<std::size_t>(along), points.size() - 1);
    const std::size_t to = std::min(from + 1, points.size() - 1);
    pose.position = glm::mix(points[from], points[to], along - static_cast<float>(from));
    // The picture: in over the first 0.3 s, out over the last 0.3 s, not eased.
    const float in = std::min(t / 0.3f, 1.0f);
    // The cycle lasts at least 0.6 s, so the fade out begins no earlier than the fade in ends. At
    // both ends of the cycle the alpha is 0, which hides the hand's jump back to the first point.
    const float out = std::clamp((t - (cycle - 0.3f)) / 0.3f, 0.0f, 1.0f);
    const float shown = in - out;
    pose.alpha = shown;
    pose.angle = 20.0f * shown;
    pose.scale = 1.0f - 0.2f * shown;
    return pose;
}

void TutorHandObject::Start()
{
    _isHide = false;
    // The points are read once, and before the line and the bound, which are both made from them.
    m_points = Points();
    GenerateLine();
    _tutorialBound = Bound(m_points);
    StartRoutine(WaitAndShow());
}

void TutorHandObject::GenerateLine()
{
    const eng::LineRenderer* pattern = _tutorLine.Get();
    if (!_isShowLine || pattern == nullptr) {
        return;
    }
    // The line is drawn on a copy, so the pattern itself keeps its settings and points.
    eng::SceneObject& copy = gameObject().world().Instantiate(pattern->gameObject(), &transform());
    auto* line = copy.GetComponent<eng::LineRenderer>();
    if (line == nullptr) {
        return;
    }
    // The points are the way points' world positions 1.4 along z, kept in
    // the line's own space so that the line moves with the level (the level
    // rises at its finish while the line would stand still in world space).
    std::vector<glm::vec3> points = m_points;
    for (glm::vec3& p : points) {
        // The copy's own transform does the conversion, so this has to come after the copy has
        // been placed under this object.
        p = line->transform().InverseTransformPoint(p + glm::vec3(0.0f, 0.0f, 1.4f));
    }
    line->useWorldSpace = false;
    line->SetPositions(points);
    copy.SetActive(true);
    _lineRender = line;
}

// Waits for the start screen to close, then for a ball to fall below the top point, and shows the
// hand. It hides the hand once a ball is below the bottom point or Update has noted a touch near
// the path.
eng::Routine TutorHandObject::WaitAndShow()
{
    // The tap-to-start screen first: the hand waits while it is open.
    while (Map::TapToStartGate::OverlayActive()) {
        co_await eng::NextFrame();
    }
    const auto below = [](const eng::Handle<eng::SceneObject>& point) {
        float lowest = 0.0f;
        // A missing point, or no ball in the level, counts as not below, so the waiting goes on.
        return point && lowestBallY && lowestBallY(lowest) && lowest < point->transform().position().y;
    };
    while (!below(_topPoint)) {
        co_await eng::NextFrame();
    }
    // Read once, so that showing and hiding agree even if the config changes in between. With 0
    // the waits still run but nothing appears.
    const bool active = Config::LumenoConfig::Current().drawTutorialActive != 0;
    if (active) {
        ShowTutor();
    }
    while (!below(_bottomPoint) && !_isHide) {
        co_await eng::NextFrame();
    }
    if (active) {
        HideTutor();
    }
}

void TutorHandObject::Update()
{
    if (_isHide) {
        return;
    }
    const eng::TouchFeed& feed = eng::TouchFeed::Main();
    if (feed.touchCount() == 0) {
        return;
    }
    // The level camera's view, the one the pins and mechanisms pick touches through.
    const eng::CameraView* view = Map::LevelCameraView::Current();
    if (view == nullptr) {
        return;
    }
    // The first touch alone is looked at. Its ray is cut with a plane through this object that
    // faces along z, which turns the screen position into a point in the level that can be
    // compared with the way points.
    const eng::Ray3D ray = view->ScreenPointToRay(feed.touches()[0].position);
    const eng::Plane3D plane = eng::Plane3D::FromPointNormal(transform().position(), {0.0f, 0.0f, -1.0f});
    float distance = 0.0f;
    if (plane.Raycast(ray, distance) && TouchHides(ray.GetPoint(distance), _tutorialBound, m_points)) {
        _isHide = true;
    }
}

void TutorHandObject::ShowTutor()
{
    m_shown = true;
    eng::SceneObject* hand = _hand.Get();
    if (hand == nullptr || m_points.empty()) {
        return;
    }
    if (const eng::SpriteRenderer* sr = _handSR.Get()) {
        // The resting rotation and scale are kept because HandLoop applies each pose to them.
        // Applied to the current values instead, the turn and the shrinking would add up from
        // frame to frame.
        m_pictureRotation = sr->transform().localRotation();
        m_pictureScale = sr->transform().localScale();
    }
    // Placed before it is activated, so it does not appear for a moment at its old position.
    hand->transform().SetPosition(m_points[0]);
    hand->SetActive(true);
    // A loop that is still running is stopped first, so that two do not move the same hand.
    m_loop.Stop();
    m_loop = StartRoutine(HandLoop());
}

eng::Routine TutorHandObject::HandLoop()
{
    // Runs until the hide's 0.3 s fade has ended; the hand keeps moving meanwhile.
    const float cycle = CycleSeconds(m_points.size());
    float elapsed = 0.0f;
    // A negative value means the hide has not begun; after that it counts the seconds of the fade.
    float fading = -1.0f;
    float fadeFrom = 0.0f;
    while (true) {
        eng::SceneObject* hand = _hand.Get();
        if (hand == nullptr) {
            co_return;
        }
        const Pose pose = PoseAt(m_points, elapsed);
        hand->transform().SetPosition(pose.position);
        eng::SpriteRenderer* sr = _handSR.Get();
        if (m_shown) {
            if (sr != nullptr) {
                sr->color.a = pose.alpha;
                sr->transform().SetLocalRotation(
                    m_pictureRotation * glm::angleAxis(glm::radians(pose.angle), glm::vec3(0, 0, 1)));
                sr->transform().SetLocalScale(m_pictureScale * pose.scale);
            }
        } else {
            if (fading < 0.0f) {
                fading = 0.0f;
                // The fade starts from the alpha the hand has at this moment, which may be
                // partial, so there is no jump. From 0.8 it is down to 0.4 after 0.15 s.
                fadeFrom = sr != nullptr ? sr->color.a : 0.0f;
            }
            if (sr != nullptr) {
                sr->color.a = fadeFrom * std::max(0.0f, 1.0f - fading / 0.3f);
            }
            if (fading >= 0.3f) {
                hand->SetActive(false);
                co_return;
            }
        }
        co_await eng::NextFrame();
        // Wrapping with the remainder keeps the surplus of a long frame, so the rhythm does not
        // drift.
        elapsed = std::fmod(elapsed + eng::Time::deltaTime, cycle);
        if (fading >= 0.0f) {
            fading += eng::Time::deltaTime;
        }
    }
}

void TutorHandObject::HideTutor()
{
    // The picture fades out over 0.3 s; then the hand stops and goes.
    m_shown = false;
}

}  // namespace Game::MainMenu::TutorialLayout

namespace Game::MainMenu {

using Core::Menu::LayoutNames;
using Events::LayoutEvents::LayoutEvents;

void WidgetTutorLayout::ShowWidgetTutor(WidgetType type)
{
    // Stored before the event is sent, because OnTransitionIn reads it to choose the button when
    // the layout opens.
    activeTutor = type;
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::WIDGET_TUTOR_LAYOUT, true);
}

void WidgetTutorLayout::LayoutInit()
{
    eng::Handle<WidgetTutorLayout> self = this;
    for (const WidgetButtonData& entry : fakeButtons) {
        if (eng::Button* fake = entry.fakeButton.Get()) {
            // Each subscription is kept with its button, so that ControllerDestroy can undo
            // exactly these.
            m_clicks.emplace_back(entry.fakeButton, fake->onClick().Subscribe([self] {
                if (WidgetTutorLayout* layout = self.Get()) {
                    layout->FakeButtonClicked();
                }
            }));
        }
    }
    BaseLayout::LayoutInit();
}

void WidgetTutorLayout::OnTransitionIn()
{
    if (auto* input = Core::Modules::InputModule()) {
        input->PauseInput();
        // Noted just when an input module was there to be paused, so OnTransitionOut does not
        // start input that this layout did not stop.
        m_pausedInput = true;
    }
    m_current = -1;
    for (std::size_t i = 0; i < fakeButtons.size(); ++i) {
        const WidgetButtonData& entry = fakeButtons[i];
        // An entry without both buttons cannot be shown as a pair; it is skipped and its objects
        // stay as they are.
        if (!entry.fakeButton || !entry.realButton) {
            continue;
        }
        const bool match = entry.type == activeTutor;
        if (eng::Transform* parent = entry.fakeButton->transform().parent()) {
            parent->gameObject().SetActive(match);
        }
        if (match) {
            m_current = static_cast<int>(i);
        }
    }
    Follow();
    BaseLayout::OnTransitionIn();
}

void WidgetTutorLayout::OnTransitionOut(std::function<void(bool)> request)
{
    BaseLayout::OnTransitionOut(std::move(request));
    // Whatever paused the input when the tutor opened is undone as it closes.
    if (m_pausedInput) {
        // Cleared before the input is started, so closing the layout a second time does not start
        // it again.
        m_pausedInput = false;
        if (auto* input = Core::Modules::InputModule()) {
            input->StartInput();
        }
    }
}

void WidgetTutorLayout::Follow()
{
    if (m_current < 0 || m_current >= static_cast<int>(fakeButtons.size())) {
        return;
    }
    const WidgetButtonData& entry = fakeButtons[static_cast<std::size_t>(m_current)];
    if (!entry.fakeButton || !entry.realButton) {
        return;
    }
    eng::Transform* real = entry.realButton->transform().parent();
    eng::Transform* fake = entry.fakeButton->transform().parent();
    if (real == nullptr || fake == nullptr) {
        return;
    }
    fake->SetPosition(real->position());
    if (eng::SceneObject* h = hand.Get()) {
        h->transform().SetPosition(real->position());
    }
}

void WidgetTutorLayout::Update()
{
    if (IsLayoutActive()) {
        Follow();
    }
}

void WidgetTutorLayout::Hide()
{
    LayoutEvents::SendSetLayoutActiveEvent(LayoutNames::WIDGET_TUTOR_LAYOUT, false);
}

// The layout is asked to close before the click is passed on, so whatever the real button triggers
// comes after that request. The real button's own listeners do the work. If either button is gone,
// the tutor just closes.
void WidgetTutorLayout::FakeButtonClicked()
{
    Hide();
    for (const WidgetButtonData& entry : fakeButtons) {
        if (entry.type != activeTutor) {
            continue;
        }
        if (entry.fakeButton && entry.realButton) {
            entry.realButton->onClick().Send();
        }
        return;
    }
}

void WidgetTutorLayout::ControllerDestroy()
{
    for (auto& [button, id] : m_clicks) {
        // A button may have been destroyed before the layout; its subscription then needs no
        // undoing.
        if (eng::Button* b = button.Get()) {
            b->onClick().Unsubscribe(id);
        }
    }
    m_clicks.clear();
    BaseLayout::ControllerDestroy();
}

}  // namespace Game::MainMenu
