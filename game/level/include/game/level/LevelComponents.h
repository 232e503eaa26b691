#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

#include <glm/glm.hpp>

#include <vector>

namespace Game::Map {

// On a level's root: the ball count the finish target and the stars are
// measured against (<= 0: the balls the level starts with).
class Level : public eng::Component {
public:
    ENG_COMPONENT(Level)
    static void Describe(eng::TypeBuilder<Level>& t)
    {
        t.Field("OverrideMaxBallsCount", &Level::OverrideMaxBallsCount, 0);
    }
    int OverrideMaxBallsCount = 0;
};

// Marks a bonus level.
class LevelBonus : public eng::Component {
public:
    ENG_COMPONENT(LevelBonus)
    static void Describe(eng::TypeBuilder<LevelBonus>&) {}
};

// A chunk's extra height above and below its measured renderers.
class Chunk : public eng::Component {
public:
    ENG_COMPONENT(Chunk)
    static void Describe(eng::TypeBuilder<Chunk>& t)
    {
        t.Field("TopPadding", &Chunk::TopPadding, 0.0f);
        t.Field("BottomPadding", &Chunk::BottomPadding, 0.0f);
    }
    float TopPadding = 0.0f;
    float BottomPadding = 0.0f;

    // The height of a chunk instance (its leaf renderers' world bounds plus
    // the paddings) and the vertical offset of its centre. A chunk without a
    // measurable renderer measures 0 (plus its paddings) and is logged.
    static float GetChunkSize(const eng::SceneObject& chunk, float& offsetY);
    // The world bottom and top of the chunk's leaf renderers, without the
    // paddings; false when it has no measurable renderer.
    static bool LeafBounds(const eng::SceneObject& chunk, float& bottom, float& top);
};

// Per-level framing overrides.
class LevelCameraSettings : public eng::Component {
public:
    ENG_COMPONENT(LevelCameraSettings)
    static void Describe(eng::TypeBuilder<LevelCameraSettings>& t)
    {
        t.Field("isCameraLock", &LevelCameraSettings::isCameraLock, false);
        t.Field("SideCollidersEnabled", &LevelCameraSettings::SideCollidersEnabled, true);
        t.Field("fov", &LevelCameraSettings::fov, 1.0f);
        t.Field("offsetZ", &LevelCameraSettings::offsetZ, 1.0f);
        t.Field("offsetXY", &LevelCameraSettings::offsetXY, glm::vec2(0.0f));
        t.Ref("target", &LevelCameraSettings::target);
    }
    bool isCameraLock = false;
    bool SideCollidersEnabled = true;
    float fov = 1.0f;
    float offsetZ = 1.0f;
    glm::vec2 offsetXY{0.0f};
    eng::Handle<eng::SceneObject> target;
};

// How a level starts: by pulling its start pin, or by a tap anywhere.
class LevelTapOnSwitcher : public eng::Component {
public:
    enum class StartTapType { TapOnPin = 0, TapToStart = 1 };
    ENG_COMPONENT(LevelTapOnSwitcher)
    static void Describe(eng::TypeBuilder<LevelTapOnSwitcher>& t)
    {
        t.Field("StartTap", &LevelTapOnSwitcher::StartTap, StartTapType::TapOnPin);
    }
    StartTapType StartTap = StartTapType::TapOnPin;
};

}  // namespace Game::Map

namespace eng {
ENG_ENUM_NAMES(Game::Map::LevelTapOnSwitcher::StartTapType,
               {"TapOnPin", Game::Map::LevelTapOnSwitcher::StartTapType::TapOnPin},
               {"TapToStart", Game::Map::LevelTapOnSwitcher::StartTapType::TapToStart});
}  // namespace eng

namespace Game::Map {

// The pot's trigger: a body on the active-ball layer that enters it is moved
// to the non-active layer (so it is counted once) and reported.
class CompleteTriggerListener : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(CompleteTriggerListener)
    static void Describe(eng::TypeBuilder<CompleteTriggerListener>&) {}
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;

    eng::Signal<eng::SceneObject&> ballEntered;
};

// The decor around every level: the pot (with its trigger), the frontiers
// and the objects that move with the pot.
class LevelDecor : public eng::Component {
public:
    ENG_COMPONENT(LevelDecor)
    static void Describe(eng::TypeBuilder<LevelDecor>& t)
    {
        t.Ref("CompletePoint", &LevelDecor::CompletePoint);
        t.RefList("MoveWithCompletePoint", &LevelDecor::MoveWithCompletePoint);
        t.RefList("sides", &LevelDecor::sides);
    }
    eng::Handle<eng::SceneObject> CompletePoint;
    std::vector<eng::Handle<eng::SceneObject>> MoveWithCompletePoint;
    // The side frontiers, removed in levels that switch side colliders off.
    std::vector<eng::Handle<eng::SceneObject>> sides;

    static constexpr float kPotBelowLevel = 1.39667f;
    // Puts the pot bottom - 1.39667 below the lowest active renderer of the
    // level and moves the followers by the same amount.
    void PositionObjects(const eng::SceneObject& levelRoot);
    void DisableSides();
    // The lowest world-bounds minimum y of the active renderers under the root (0 without any).
    static float LowestRendererY(const eng::SceneObject& root);
};

}  // namespace Game::Map
