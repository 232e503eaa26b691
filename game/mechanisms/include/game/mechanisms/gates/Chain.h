#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <cstdint>
#include <vector>

namespace eng {
class AudioSource;
class Joint2D;
class TextRenderer;
}  // namespace eng

namespace Game::Mechanisms {

// A jointed string of links (the direct children, each with a 2D body) and
// a counter: it holds until ballsLimit active-ball entries into its trigger
// have been counted, then breaks apart; the links drag, shrink away from
// 0.6 s after the break and vanish. The links are frozen until the first
// frame, when the chain lets them go and keeps neighbours from colliding.
class Chain : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(Chain)
    static void Describe(eng::TypeBuilder<Chain>& t);

    float ballsLimit = 15.0f;
    eng::Handle<eng::TextRenderer> amountLabel;  // world text: entries still needed
    eng::Handle<eng::AudioSource> breakSound;
    std::vector<eng::Handle<eng::Joint2D>> _joints;
    bool _activated = false;
    std::int32_t _ballsInside = 0;
    bool _destroyed = false;

    void RefreshLabel();
    void Break();
    void DestroyNicely();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Routine Co_DestroyNicelyLater();
    bool m_jointsTaken = false;
};

}  // namespace Game::Mechanisms
