#pragma once

#include "eng/scene/SceneObject.h"
#include "eng/tween/Tween.h"
#include "eng/tween/TweenManager.h"

#include <glm/glm.hpp>

namespace eng {

// Tweens of a transform's pose, linked to its object: they are killed when
// the object is destroyed and never touch it afterwards. Rotations are Euler
// degrees in the engine's z-x-y order. They run on the main manager unless
// one is given.
Tween DoMove(Transform& t, const glm::vec3& to, float duration, TweenManager& m = TweenManager::Main());
Tween DoLocalMove(Transform& t, const glm::vec3& to, float duration, TweenManager& m = TweenManager::Main());
Tween DoMoveX(Transform& t, float to, float duration, TweenManager& m = TweenManager::Main());
Tween DoMoveY(Transform& t, float to, float duration, TweenManager& m = TweenManager::Main());
Tween DoLocalMoveX(Transform& t, float to, float duration, TweenManager& m = TweenManager::Main());
Tween DoLocalMoveY(Transform& t, float to, float duration, TweenManager& m = TweenManager::Main());
Tween DoRotate(Transform& t, const glm::vec3& toEuler, float duration,
               TweenManager& m = TweenManager::Main());
Tween DoLocalRotate(Transform& t, const glm::vec3& toEuler, float duration,
                    TweenManager& m = TweenManager::Main());
Tween DoRotateQuaternion(Transform& t, const glm::quat& to, float duration,
                         TweenManager& m = TweenManager::Main());
Tween DoScale(Transform& t, const glm::vec3& to, float duration, TweenManager& m = TweenManager::Main());
Tween DoScale(Transform& t, float uniform, float duration, TweenManager& m = TweenManager::Main());

}  // namespace eng
