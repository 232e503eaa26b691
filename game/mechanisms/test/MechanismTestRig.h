#pragma once

#include "game/core/LumenoConfig.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Physics3D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pbtest {

// A headless level under test: the main world with its 2D physics stepped
// twice per physics tick (as the game does), the game's layers named, a
// fixed seed and fresh level statics. Scenario builders make balls and walls.
class MechanismTestRig : public ::testing::Test {
protected:
    using BallObject = Game::Mechanisms::BallObject;
    using Layers = Game::Mechanisms::LayersController;

    MechanismTestRig()
    {
        eng::Log::SetStderrEnabled(false);
        eng::Random::InitState(7);
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        Game::Map::MapTools::ResetAll();
        Game::Mechanisms::BallEffectController::ResetSlots();
        Layers::InstallLayerNames(world());
        eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
        // As the game's root module: two 2D steps per physics tick; and the
        // ballistic 3D bodies of things leaving the board.
        m_stepHook = engine.AddHook(eng::FramePhase::AfterFixedTick, [] {
            eng::Physics2D::Main().Simulate(eng::Time::fixedDeltaTime);
            eng::Physics2D::Main().Simulate(eng::Time::fixedDeltaTime);
            eng::Physics3D::Main().Simulate(eng::Time::fixedDeltaTime);
        });
    }
    ~MechanismTestRig() override
    {
        engine.RemoveHook(m_stepHook);
        world().Clear();
        eng::Physics2D::Main().Simulate(0.0f);
        Game::Map::MapTools::ResetAll();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        engine.SetTimeScale(1.0f);
    }

    eng::World& world() { return engine.world(); }

    void UseConfig(const Game::Config::LumenoConfig& config)
    {
        Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>(config));
    }

    // A ball of radius 0.5 local units at (x, y), scale 1 unless given.
    // Grey balls rest kinematic until activated; active ones roll.
    BallObject& MakeBall(const std::string& name, float x, float y, BallObject::BallState state,
                         eng::Transform* parent = nullptr)
    {
        eng::SceneObject& o = world().CreateObject(name, parent);
        o.transform().SetPosition({x, y, 0.0f});
        const bool active = state == BallObject::BallState::ACTIVE;
        o.SetLayer(active ? Layers::ActiveBallLayer : Layers::NonActiveBallLayer);
        auto& body = o.AddComponent<eng::Rigidbody2D>();
        body.SetBodyType(state == BallObject::BallState::NON_ACTIVE ? eng::BodyType2D::Kinematic
                                                                    : eng::BodyType2D::Dynamic);
        o.AddComponent<eng::CircleCollider2D>().SetRadius(0.5f);
        o.AddComponent<eng::MeshRenderer>();
        o.AddComponent<Game::Mechanisms::BallEffectController>();
        auto& ball = o.AddComponent<BallObject>();
        ball.ballType = state;
        ball.isOverrideRotation = true;
        ball.ballIsActive = active;
        ball.alreadyActivated = active;
        return ball;
    }

    eng::SceneObject& MakeWall(const std::string& name, glm::vec2 center, glm::vec2 size, int layer,
                               bool trigger = false)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({center.x, center.y, 0.0f});
        o.SetLayer(layer);
        auto& box = o.AddComponent<eng::BoxCollider2D>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return o;
    }

    // Runs frames of 1/50 s (one physics tick each).
    void Frames(int n) { engine.RunFrames(n, 0.02); }
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames)
    {
        return engine.RunUntil(predicate, maxFrames, 0.02);
    }

    eng::Engine engine;

private:
    std::uint64_t m_stepHook = 0;
};

}  // namespace pbtest
