#pragma once

#include "MechanismTestRig.h"

#include "game/level/LevelCameraView.h"
#include "game/level/TapToStartGate.h"

#include "eng/input/PointerSystem.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CameraView.h"
#include "eng/physics/Physics3D.h"

namespace pbtest {

// The tap-to-start overlay as the mechanisms see it.
class FakeTapToStart : public Game::Map::ITapToStartState {
public:
    bool active = false;
    const eng::SceneObject* startPin = nullptr;
    bool IsActive() const override { return active; }
    bool IsStartPin(const eng::SceneObject& pin) const override { return &pin == startPin; }
};

// A level with scripted pointer input: a portrait 540 x 960 screen showing
// world x in -5.625..5.625 and y in -10..10 (48 pixels per world unit),
// pointer events routed to 3D touch colliders, and an inactive tap-to-start
// overlay installed.
class PointerRig : public MechanismTestRig {
protected:
    PointerRig()
    {
        eng::Physics3D::Main();
        pointers.SetCamera(camera);
        Game::Map::LevelCameraView::Set(camera);
        Game::Map::TapToStartGate::Install(&overlay);
        m_inputHook = engine.AddHook(eng::FramePhase::Input, [this] {
            script.Advance();
            feed.BeginFrame();
            pointers.Process();
        });
    }
    ~PointerRig() override
    {
        engine.RemoveHook(m_inputHook);
        Game::Map::TapToStartGate::Install(nullptr);
        Game::Map::LevelCameraView::Clear();
    }

    void RunScript(int extraFrames = 2)
    {
        while (!script.idle()) {
            Frames(1);
        }
        Frames(extraFrames);
    }

    eng::CameraView camera = eng::CameraView::Orthographic({0, 0}, 10.0f, {540, 960});
    eng::TouchFeed feed;
    eng::PointerSystem pointers{world(), feed};
    eng::ScriptedPointer script{feed};
    FakeTapToStart overlay;

private:
    std::uint64_t m_inputHook = 0;
};

}  // namespace pbtest
