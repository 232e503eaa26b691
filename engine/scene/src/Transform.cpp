/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the parents. Changes to local values end in Touch, which raises the change counters and marks
 * the cached world matrix dirty down the tree; localToWorldMatrix rebuilds it on demand. A dirty
 * transform must have dirty descendants, and new code that changes local values or the parent has
 * to keep that true. m_parent and the parent's m_children describe the same link and must change
 * together.
 */
#include "eng/scene/Transform.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// -90 stays -90 after fmod and becomes 270; 720 becomes 0.
float Normalize360(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    // Values a hair below 360 after rounding read as 0, so a full turn compares equal to none.
    if (d >= 360.0f - 1e-4f) {
        d = 0.0f;
    }
    return d;
}

}  // namespace

// The rightmost factor acts first: z, then x, then y. EulerFromQuat relies on this order.
glm::quat QuatFromEuler(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// The same rotation can come back as other angles, since asin keeps x within 90 degrees of level:
// (120, 0, 0) returns as (60, 180, 180).
glm::vec3 EulerFromQuat(const glm::quat& q)
{
    // Rotation matrix of Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the value just past 1, where asin would give NaN.
    const float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    // Near 90 degrees the cosine of x is almost 0, and with it the arguments of both atan2 calls.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        z = 0.0f;
        y = std::atan2(-R(2, 0), R(0, 0));
    }
    const glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {Normalize360(d.x), Normalize360(d.y), Normalize360(d.z)};
}

void Transform::SetLocalPosition(const glm::vec3& p)
{
    m_localPosition = p;
    Touch();
}

void Transform::SetLocalRotation(const glm::quat& q)
{
    m_localRotation = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(const glm::vec3& s)
{
    m_localScale = s;
    Touch();
}

glm::vec3 Transform::localEulerAngles() const
{
    return EulerFromQuat(m_localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(QuatFromEuler(degrees));
}

glm::mat4 Transform::localToWorldMatrix() const
{
    if (m_worldDirty) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) *
                                glm::mat4_cast(m_localRotation) * glm::scale(glm::mat4(1.0f), m_localScale);
        // Asking the parent cleans it first, so a clean transform has clean ancestors.
        // MarkWorldDirty depends on that.
        m_worldMatrix = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_worldDirty = false;
    }
    return m_worldMatrix;
}

void Transform::Touch()
{
    // The counters rise even if the matrix is dirty already, so a second change before the next
    // read still counts.
    ++m_version;
    ++m_owner->world().m_transformChanges;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() const
{
    // The descendants are dirty already, so the walk can stop; repeated changes then do not cross
    // the whole subtree again.
    if (m_worldDirty) {
        return;
    }
    m_worldDirty = true;
    for (const Transform* child : m_children) {
        child->MarkWorldDirty();
    }
}

glm::mat4 Transform::worldToLocalMatrix() const
{
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const
{
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const glm::vec3& p)
{
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const
{
    return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const glm::quat& q)
{
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    // As SetPosition then SetRotation, counted as one change.
    if (m_parent != nullptr) {
        m_localPosition = m_parent->InverseTransformPoint(p);
        m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * q);
    } else {
        m_localPosition = p;
        m_localRotation = glm::normalize(q);
    }
    Touch();
}

glm::vec3 Transform::eulerAngles() const
{
    return EulerFromQuat(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(QuatFromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const
{
    // Multiplies per axis and ignores rotation between levels: under a parent scaled (2, 1, 1), a
    // child of scale 1 turned 90 degrees about z still reports (2, 1, 1), although its own x axis
    // is not stretched.
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    // Scale, then rotation, then position: at position (1, 0, 0) with scale 2 and no rotation, the
    // point (1, 0, 0) becomes (3, 0, 0).
    const glm::vec3 inParent = m_localPosition + m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    const glm::vec3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    const glm::vec3 unrotated = glm::inverse(m_localRotation) * (inParent - m_localPosition);
    // An axis with scale 0 gives 0, not infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
            safeDiv(unrotated.z, m_localScale.z)};
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const
{
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const
{
    return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const
{
    // Position is left out, and unlike TransformDirection the scale is applied.
    const glm::vec3 inParent = m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->TransformVector(inParent) : inParent;
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace)
{
    // A local delta is turned but not scaled, so its length is in world units even under a scaled
    // parent.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace)
{
    const glm::quat r = QuatFromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) {
        SetRotation(r * rotation());
    } else {
        SetLocalRotation(m_localRotation * r);
    }
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    return m_owner->world().Reparent(*this, newParent, worldPositionStays);
}

Transform* Transform::GetChild(std::size_t index) const
{
    return index < m_children.size() ? m_children[index] : nullptr;
}

// A root is counted among the scene's roots that are not destroyed and gives 0 without a scene; a
// child is counted among m_children as they stand.
int Transform::GetSiblingIndex() const
{
    if (m_parent == nullptr) {
        if (Scene* scene = m_owner->scene()) {
            const auto roots = scene->GetRootGameObjects();
            for (std::size_t i = 0; i < roots.size(); ++i) {
                if (roots[i] == m_owner) {
                    return static_cast<int>(i);
                }
            }
        }
        return 0;
    }
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (m_parent == nullptr) {
        return;  // root order follows creation order
    }
    auto& siblings = m_parent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) {
        return;
    }
    // index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C. A negative
    // index puts it first, one too large puts it last.
    siblings.erase(it);
    const std::size_t at =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
    m_parent->Touch();
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(m_parent ? static_cast<int>(m_parent->m_children.size()) : 0);
}

// Takes the first child that matches a part and does not go back: with two children named "a",
// "a/b" gives null if just the second has a "b". An empty path gives null, and "a/" gives the same
// as "a".
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_children) {
            if (!child->m_owner->IsDestroyed() && child->m_owner->name() == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->m_parent != nullptr) {
        t = t->m_parent;
    }
    return *t;
}

// Versions only rise, so a change here or in an ancestor raises the sum.
std::uint64_t Transform::hierarchyVersion() const
{
    std::uint64_t sum = 0;
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        sum += t->m_version;
    }
    return sum;
}

void Transform::DetachFromParentList()
{
    if (m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // The parent no longer lists this transform, so its Touch does not reach it; hence the
        // separate MarkWorldDirty once the link is cut.
        m_parent->Touch();
        m_parent = nullptr;
        MarkWorldDirty();
    }
}

}  // namespace eng
