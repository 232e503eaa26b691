#pragma once

#include "game/mechanisms/TutorialInfoProvider.h"
#include "game/mechanisms/magnets/MagneticPlatform.h"
#include "game/mechanisms/obstacles/GlassBlock.h"
#include "game/mechanisms/obstacles/PushPinObject.h"
#include "game/mechanisms/obstacles/RetractingSpikes.h"

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace eng

// The in-level mechanism hints: a controller beside a tappable mechanism asks
// the level's hint manager (made and initialised by the map module) to show a
// small tap hint over it while the mechanism is away from the state the
// player should bring it to, on the first few levels of each kind of hint.
namespace Game::MainMenu::TutorialLayout {

// Which levels a kind of hint was shown on: one stored text per hint type
// ("InGameTutorInfo" + type), the level names joined by ';' in the order of
// first showing. Names are compared whole; a name that contains ';' (or is
// empty) is never stored and never gets a hint.
class TutorialDataController {
public:
    static constexpr std::string_view PrefPrefix = "InGameTutorInfo";
    static constexpr char LevelInfoDivider = ';';
    static std::string ConstructKey(std::string_view type);
    static bool NeedToShow(std::string_view type, std::string_view levelName);
    static void RegisterTutorShow(std::string_view type, std::string_view levelName);
    static std::vector<std::string> StoredLevels(std::string_view type);
};

// The hint over a mechanism: the game's pointing hand (the guides' picture)
// tapping the spot in a slow loop, each tap sending out a ring. Its "visible" flag fades and scales it
// in (with a little overshoot) and out; fully out, the object switches off.
// It only draws: no collider, so taps reach the mechanism under it.
class TutorialView : public eng::Component {
public:
    ENG_COMPONENT(TutorialView)
    // A switched-off view with its look, under `parent`: the template the
    // hint manager copies.
    static eng::SceneObject& CreateTemplate(eng::SceneObject& parent);

    void Show();
    void Hide();
    bool visible() const { return m_visible; }
    // How far it has come in, 0 (gone) to 1 (fully shown).
    float appearance() const { return m_appear; }

    void Update() override;
    void RemapReferences(const eng::ReferenceMap& map) override;

    // The seconds of one tap of the loop, and of the fade in or out.
    static constexpr float kTapPeriod = 1.3f;
    static constexpr float kFadeSeconds = 0.25f;

    eng::Handle<eng::SceneObject> hand;  // turns and presses about the fingertip
    eng::Handle<eng::SpriteRenderer> handImage;
    eng::Handle<eng::SpriteRenderer> handShadow;
    eng::Handle<eng::SpriteRenderer> ring;
    eng::Handle<eng::SpriteRenderer> glow;

private:
    void Apply();
    bool m_visible = false;
    float m_appear = 0.0f;
    float m_phase = 0.0f;
};

// The level's hint manager (held by the map module, which calls Init in its
// own initialisation, before any level object starts).
class TutorialViewsManager : public eng::Component {
public:
    ENG_COMPONENT(TutorialViewsManager)
    static constexpr std::string_view TutorialTypeMagnet = "Magnet";
    static constexpr std::string_view TutorialTypePushpin = "Pushpin";
    static constexpr std::string_view TutorialTypeGlass = "Glass";
    static constexpr std::string_view TutorialTypeRetractingSpikes = "RetractingSpikes";
    // The running level's manager (set by Init, cleared when it dies).
    static TutorialViewsManager* Current() { return s_current.Get(); }
    // The name of the level now loaded (empty: no hint). Unset, the running
    // map module's level.
    static inline std::function<std::string()> currentLevelName;

    void Init();
    void OnDestroy() override;
    bool NeedToShow(std::string_view type);
    void ShowTutor(eng::SceneObject& root, eng::Transform& target);
    void HideTutor(eng::SceneObject& root);
    // The view shown for a controller's object, or null.
    TutorialView* ViewOf(const eng::SceneObject& root) const;

    // The view template; without one a view with the default look is made.
    eng::Handle<eng::SceneObject> tutorialViewPrefab;

private:
    std::vector<std::pair<eng::Handle<eng::SceneObject>, eng::Handle<TutorialView>>> m_tutors;
    static inline eng::Handle<TutorialViewsManager> s_current;
};

// What every hint controller does: the hint shows while the mechanism's
// state differs from targetValue, on the levels the stored data allows.
class MechanismTutorialController : public eng::Component {
public:
    explicit MechanismTutorialController(std::string_view type) : hintType(type) {}
    void Start() override;
    void OnStateSwitch();

    const std::string_view hintType;
    bool targetValue = false;
    bool shown() const { return _shown; }

protected:
    // The mechanism watched (null: none set).
    virtual TutorialInfoProvider* Provider() const = 0;

private:
    bool Wanted() const;
    void Show();
    void Hide();
    bool _shown = false;
};

// A hint controller for one mechanism class, with the two authored fields.
template <class Mechanism>
class TutorialControllerOf : public MechanismTutorialController {
public:
    using MechanismTutorialController::MechanismTutorialController;
    eng::Handle<Mechanism> tutorialInfoProvider;

    template <class T>
    static void DescribeFields(eng::TypeBuilder<T>& t)
    {
        t.Ref("tutorialInfoProvider", &TutorialControllerOf::tutorialInfoProvider, true);
        t.Field("targetValue", &TutorialControllerOf::targetValue, false);
    }

protected:
    TutorialInfoProvider* Provider() const override { return tutorialInfoProvider.Get(); }
};

class MagnetTutorialController final : public TutorialControllerOf<Game::Map::MagneticPlatformObject> {
public:
    ENG_COMPONENT(MagnetTutorialController)
    MagnetTutorialController() : TutorialControllerOf(TutorialViewsManager::TutorialTypeMagnet) {}
    static void Describe(eng::TypeBuilder<MagnetTutorialController>& t) { DescribeFields(t); }
};

class GlassTutorialController final : public TutorialControllerOf<Game::Mechanisms::GlassBlock> {
public:
    ENG_COMPONENT(GlassTutorialController)
    GlassTutorialController() : TutorialControllerOf(TutorialViewsManager::TutorialTypeGlass) {}
    static void Describe(eng::TypeBuilder<GlassTutorialController>& t) { DescribeFields(t); }
};

class PushpinTutorialController final : public TutorialControllerOf<Game::Mechanisms::PushPinObject> {
public:
    ENG_COMPONENT(PushpinTutorialController)
    PushpinTutorialController() : TutorialControllerOf(TutorialViewsManager::TutorialTypePushpin) {}
    static void Describe(eng::TypeBuilder<PushpinTutorialController>& t) { DescribeFields(t); }
};

class RetractingSpikesTutorialController final
    : public TutorialControllerOf<Game::Mechanisms::RetractingSpikes> {
public:
    ENG_COMPONENT(RetractingSpikesTutorialController)
    RetractingSpikesTutorialController()
        : TutorialControllerOf(TutorialViewsManager::TutorialTypeRetractingSpikes)
    {
    }
    static void Describe(eng::TypeBuilder<RetractingSpikesTutorialController>& t) { DescribeFields(t); }
};

}  // namespace Game::MainMenu::TutorialLayout
