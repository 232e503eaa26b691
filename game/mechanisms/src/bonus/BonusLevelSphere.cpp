/*
 * Plays a one-second scale animation on a sphere and its glow whenever something hits it. Each
 * collision stops the running animation and starts it afresh from time zero.
 */
#include "game/mechanisms/bonus/BonusLevelSphere.h"

#include "eng/core/Time.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/routine/NextFrame.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void BonusLevelSphere::Describe(eng::TypeBuilder<BonusLevelSphere>& t)
{
    t.Ref("Visuals", &BonusLevelSphere::Visuals);
    t.Ref("Glow", &BonusLevelSphere::Glow);
    t.Field("ScaleAnimation", &BonusLevelSphere::ScaleAnimation,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    t.Field("GlowScaleAnimation", &BonusLevelSphere::GlowScaleAnimation,
            eng::AnimationCurve::Constant(0.0f, 1.0f, 0.0f));
}

void BonusLevelSphere::Start()
{
    if (eng::SceneObject* v = Visuals.Get()) {
        // Read once, before any animation has changed it, so a hit in the middle of a bounce still
        // scales from the resting size and the changes do not add up.
        initScale = v->transform().localScale();
    }
    if (eng::SceneObject* g = Glow.Get()) {
        g->transform().SetLocalScale(glm::vec3(0.0f));
    }
}

void BonusLevelSphere::OnCollisionEnter2D(const eng::Collision2D&)
{
    StopAllRoutines();
    StartRoutine(Animation());
}

eng::Routine BonusLevelSphere::Animation()
{
    float t = 0.0f;
    while (t < 1.0f) {
        if (eng::SceneObject* v = Visuals.Get()) {
            v->transform().SetLocalScale(initScale * ScaleAnimation.Evaluate(t));
        }
        if (eng::SceneObject* g = Glow.Get()) {
            g->transform().SetLocalScale(initScale * GlowScaleAnimation.Evaluate(t));
        }
        co_await eng::NextFrame();
        t += eng::Time::deltaTime;
    }
    // The loop ends without sampling the curves at 1, so the resting size and the hidden glow are
    // set outright, whatever the curves end on.
    if (eng::SceneObject* v = Visuals.Get()) {
        v->transform().SetLocalScale(initScale);
    }
    if (eng::SceneObject* g = Glow.Get()) {
        g->transform().SetLocalScale(glm::vec3(0.0f));
    }
}

}  // namespace Game::Mechanisms
