#include "eng/app/TransformTweens.h"

namespace eng {
namespace {

HandleId LinkOf(Transform& t)
{
    return t.gameObject().Id();
}

}  // namespace

Tween DoMove(Transform& t, const glm::vec3& to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m.To([p] { return p->position(); }, [p](glm::vec3 v) { p->SetPosition(v); }, to, duration)
        .SetLink(LinkOf(t));
}

Tween DoLocalMove(Transform& t, const glm::vec3& to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->localPosition(); }, [p](glm::vec3 v) { p->SetLocalPosition(v); }, to, duration)
        .SetLink(LinkOf(t));
}

Tween DoMoveX(Transform& t, float to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->position().x; },
            [p](float v) {
                glm::vec3 pos = p->position();
                pos.x = v;
                p->SetPosition(pos);
            },
            to, duration)
        .SetLink(LinkOf(t));
}

Tween DoMoveY(Transform& t, float to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->position().y; },
            [p](float v) {
                glm::vec3 pos = p->position();
                pos.y = v;
                p->SetPosition(pos);
            },
            to, duration)
        .SetLink(LinkOf(t));
}

Tween DoLocalMoveX(Transform& t, float to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->localPosition().x; },
            [p](float v) {
                glm::vec3 pos = p->localPosition();
                pos.x = v;
                p->SetLocalPosition(pos);
            },
            to, duration)
        .SetLink(LinkOf(t));
}

Tween DoLocalMoveY(Transform& t, float to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->localPosition().y; },
            [p](float v) {
                glm::vec3 pos = p->localPosition();
                pos.y = v;
                p->SetLocalPosition(pos);
            },
            to, duration)
        .SetLink(LinkOf(t));
}

// Euler tweens interpolate the angles themselves (a turn of 360 degrees turns
// once), starting from the current angles as the transform reports them.
Tween DoRotate(Transform& t, const glm::vec3& toEuler, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->eulerAngles(); }, [p](glm::vec3 v) { p->SetEulerAngles(v); }, toEuler, duration)
        .SetLink(LinkOf(t));
}

Tween DoLocalRotate(Transform& t, const glm::vec3& toEuler, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return p->localEulerAngles(); }, [p](glm::vec3 v) { p->SetLocalEulerAngles(v); }, toEuler,
            duration)
        .SetLink(LinkOf(t));
}

Tween DoRotateQuaternion(Transform& t, const glm::quat& to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m.To([p] { return p->rotation(); }, [p](glm::quat q) { p->SetRotation(q); }, to, duration)
        .SetLink(LinkOf(t));
}

Tween DoScale(Transform& t, const glm::vec3& to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m.To([p] { return p->localScale(); }, [p](glm::vec3 v) { p->SetLocalScale(v); }, to, duration)
        .SetLink(LinkOf(t));
}

Tween DoScale(Transform& t, float uniform, float duration, TweenManager& m)
{
    return DoScale(t, glm::vec3(uniform), duration, m);
}

}  // namespace eng
