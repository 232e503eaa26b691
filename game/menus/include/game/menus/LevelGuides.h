#pragma once

#include "game/core/BaseLayout.h"
#include "game/level/LevelLook.h"

#include "eng/core/Object.h"
#include "eng/render/Rect.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class LineRenderer;
class Button;
class SceneObject;
class Sprite;
class SpriteRenderer;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace eng

namespace Game::MainMenu::TutorialLayout {

// The in-level mechanism hints (TutorialViewsManager and the hint
// controllers) live with the level: game/level/LevelHints.h.

// A finger that presses at a start point, slides to an end point and lets
// go, for as long as the two points are apart. A level file gives its two
// pictures by sprite key ("PressedSprite", "ReleasedSprite").
class MovingFingerTutorial : public eng::Component, public Map::SpriteKeyUser {
public:
    ENG_COMPONENT(MovingFingerTutorial)
    static void Describe(eng::TypeBuilder<MovingFingerTutorial>& t);
    void ResolveSprites(const SpriteLookup& spriteFor) override;
    void Update() override;
    // The cycle's rules: released at the ends, where the finger stands.
    static bool IsPressed(float progress);
    static float PathFraction(float progress);

    eng::Handle<eng::SceneObject> StartPoint;
    eng::Handle<eng::SceneObject> EndPoint;
    float DistanceToConsiderCompleted = 0.2f;
    float Speed = 0.5f;
    eng::Handle<eng::SceneObject> Finger;
    eng::Handle<eng::SpriteRenderer> FingerImage;
    std::shared_ptr<eng::Sprite> PressedSprite;
    std::shared_ptr<eng::Sprite> ReleasedSprite;
    // The sprite keys a level file named ("" when the pictures are set by code).
    std::string pressedSpriteKey;
    std::string releasedSpriteKey;
    float progress = 0.0f;
};

// A hand moving along a path of way points while the level's first balls
// fall; hidden once a ball passes the bottom point or the player touches
// near the path. While the tap-to-start screen is open it waits for it to
// close, then for the first ball.
class TutorHandObject : public eng::Component {
public:
    ENG_COMPONENT(TutorHandObject)
    static void Describe(eng::TypeBuilder<TutorHandObject>& t);
    // Smallest x, largest y, largest x, smallest y of the points, widened by 0.3.
    static glm::vec4 Bound(const std::vector<glm::vec3>& points);
    // A touch at `hit` counts when strictly inside the bound and within a
    // squared distance of 6 of some way point.
    static bool TouchHides(const glm::vec3& hit, const glm::vec4& bound,
                           const std::vector<glm::vec3>& points);
    // The lowest y of the level's balls; none without balls.
    static std::function<bool(float& lowestY)> lowestBallY;
    // Where the hand stands and how its picture looks `elapsed` seconds into
    // a cycle of 0.6 s + 0.4 s per segment: the picture fades in over 0.3 s
    // while it turns to 20 degrees and shrinks to 0.8, holds while the hand
    // moves from way point to way point (0.4 s each, the cycle eased in and
    // out), and turns back, grows and fades out over the last 0.3 s.
    struct Pose {
        glm::vec3 position{0.0f};
        float alpha = 0.0f;
        float angle = 0.0f;
        float scale = 1.0f;
    };
    static float CycleSeconds(std::size_t wayPoints);
    static Pose PoseAt(const std::vector<glm::vec3>& points, float elapsed);

    void Start() override;
    void Update() override;
    bool isShown() const { return m_shown; }
    bool isHidden() const { return _isHide; }

    eng::Handle<eng::SceneObject> _hand;
    eng::Handle<eng::SpriteRenderer> _handSR;
    eng::Handle<eng::SceneObject> _topPoint;
    eng::Handle<eng::SceneObject> _bottomPoint;
    std::vector<eng::Handle<eng::SceneObject>> _wayPoints;
    // The path drawn as a line: a copy of the template under this object,
    // through the way points moved 1.4 along z (held in the line's own
    // space, so it moves with the level); drawn even when the configuration
    // switches the hand off.
    bool _isShowLine = true;
    eng::Handle<eng::LineRenderer> _tutorLine;
    eng::Handle<eng::LineRenderer> _lineRender;

private:
    void GenerateLine();
    eng::Routine WaitAndShow();
    eng::Routine HandLoop();
    std::vector<glm::vec3> Points() const;
    void ShowTutor();
    void HideTutor();

    bool _isHide = false;
    bool m_shown = false;
    glm::vec4 _tutorialBound{0.0f};
    // The way points' positions, taken at the start (the path stands still).
    std::vector<glm::vec3> m_points;
    // The picture's own turn and size, which the cycle's turn and scale build on.
    glm::quat m_pictureRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_pictureScale{1.0f};
    eng::RoutineHandle m_loop;
};

}  // namespace Game::MainMenu::TutorialLayout

namespace Game::MainMenu {

// Dims the screen and puts a copy of one HUD widget's button, with a
// pointing hand, over the real one; pressing the copy closes the tutor and
// presses the real button. The level's input is paused while it is open and
// resumed when it closes.
class WidgetTutorLayout : public Core::Menu::BaseLayout {
public:
    ENG_COMPONENT(WidgetTutorLayout)
    enum class WidgetType { puzzle = 0 };
    struct WidgetButtonData {
        WidgetType type = WidgetType::puzzle;
        eng::Handle<eng::Button> fakeButton;
        eng::Handle<eng::Button> realButton;
    };
    WidgetTutorLayout() : BaseLayout("Game.MainMenu.WidgetTutorLayout") {}
    static void ShowWidgetTutor(WidgetType type);
    void LayoutInit() override;
    void OnTransitionIn() override;
    void OnTransitionOut(std::function<void(bool)> request) override;
    void ControllerDestroy() override;
    void Update() override;
    void Hide();
    void FakeButtonClicked();

    std::vector<WidgetButtonData> fakeButtons;
    eng::Handle<eng::SceneObject> hand;
    static inline WidgetType activeTutor = WidgetType::puzzle;

private:
    void Follow();
    int m_current = -1;
    bool m_pausedInput = false;
    std::vector<std::pair<eng::Handle<eng::Button>, std::uint64_t>> m_clicks;
};

}  // namespace Game::MainMenu
