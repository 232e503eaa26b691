#include "eng/app/TransformTweens.h"

namespace eng {
namespace {

// A tween of one of the transform's values through a getter and a setter of
// Transform, linked to its object. The accessors are template arguments so
// that the lambdas hold only the transform pointer and stay small enough for
// the manager to store without allocating.
template <auto Get, auto Set, class T>
Tween TransformTween(Transform& t, const T& to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m.To([p] { return (p->*Get)(); }, [p](T v) { (p->*Set)(v); }, to, duration)
        .SetLink(t.gameObject().Id());
}

// The same for one coordinate (0: x, 1: y, 2: z) of a vector value; the
// other coordinates are read again at every write.
template <auto Get, auto Set, int Axis>
Tween TransformAxisTween(Transform& t, float to, float duration, TweenManager& m)
{
    Transform* p = &t;
    return m
        .To([p] { return (p->*Get)()[Axis]; },
            [p](float v) {
                glm::vec3 value = (p->*Get)();
                value[Axis] = v;
                (p->*Set)(value);
            },
            to, duration)
        .SetLink(t.gameObject().Id());
}

}  // namespace

Tween DoMove(Transform& t, const glm::vec3& to, float duration, TweenManager& m)
{
    return TransformTween<&Transform::position, &Transform::SetPosition>(t, to, duration, m);
}

Tween DoLocalMove(Transform& t, const glm::vec3& to, float duration, TweenManager& m)
{
    return TransformTween<&Transform::localPosition, &Transform::SetLocalPosition>(t, to, duration, m);
}

Tween DoMoveX(Transform& t, float to, float duration, TweenManager& m)
{
    return TransformAxisTween<&Transform::position, &Transform::SetPosition, 0>(t, to, duration, m);
}

Tween DoMoveY(Transform& t, float to, float duration, TweenManager& m)
{
    return TransformAxisTween<&Transform::position, &Transform::SetPosition, 1>(t, to, duration, m);
}

Tween DoLocalMoveX(Transform& t, float to, float duration, TweenManager& m)
{
    return TransformAxisTween<&Transform::localPosition, &Transform::SetLocalPosition, 0>(t, to, duration, m);
}

Tween DoLocalMoveY(Transform& t, float to, float duration, TweenManager& m)
{
    return TransformAxisTween<&Transform::localPosition, &Transform::SetLocalPosition, 1>(t, to, duration, m);
}

// Euler tweens interpolate the angles themselves (a turn of 360 degrees turns
// once), starting from the current angles as the transform reports them.
Tween DoRotate(Transform& t, const glm::vec3& toEuler, float duration, TweenManager& m)
{
    return TransformTween<&Transform::eulerAngles, &Transform::SetEulerAngles>(t, toEuler, duration, m);
}

Tween DoLocalRotate(Transform& t, const glm::vec3& toEuler, float duration, TweenManager& m)
{
    return TransformTween<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>(t, toEuler, duration,
                                                                                         m);
}

Tween DoRotateQuaternion(Transform& t, const glm::quat& to, float duration, TweenManager& m)
{
    return TransformTween<&Transform::rotation, &Transform::SetRotation>(t, to, duration, m);
}

Tween DoScale(Transform& t, const glm::vec3& to, float duration, TweenManager& m)
{
    return TransformTween<&Transform::localScale, &Transform::SetLocalScale>(t, to, duration, m);
}

Tween DoScale(Transform& t, float uniform, float duration, TweenManager& m)
{
    return DoScale(t, glm::vec3(uniform), duration, m);
}

}  // namespace eng
