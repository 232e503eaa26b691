#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;
template <class S>
class StructBuilder;

// Position, rotation and scale of a scene object relative to its parent, and
// the hierarchy itself (parent, children in order). Every scene object has
// exactly one, owned by the object. World values are computed from the chain
// of parents on demand. Units: world units; angles at the API in degrees.
// Euler angles use the order z, then x, then y (a rotation of (x, y, z)
// degrees is Ry * Rx * Rz), so a 2D object turns with its z angle alone.
class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return *m_owner; }
    // The "transform" of an object in a data file (SceneTypes.cpp).
    static void Describe(StructBuilder<Transform>& t);

    // Local pose.
    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // The world scale as far as a scale vector can express it (exact without
    // rotated, non-uniformly scaled parents).
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // Kept from the last call until this transform or a parent changes.
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 TransformVector(const glm::vec3& local) const;  // rotation and scale
    glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }

    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    // Re-parents this transform (null: to the root of its scene). With
    // worldPositionStays the world pose is kept and the local pose changes;
    // otherwise the local pose is kept. Refused (logged) when the new parent
    // is this transform or one of its descendants.
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return m_children.size(); }
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform& root();

    // Counts every change of this transform's local values or parent. Systems
    // that mirror transforms (physics bodies) compare it with what they saw.
    std::uint32_t version() const { return m_version; }
    // Sum over this transform and its parents: changes when the world pose
    // may have changed.
    std::uint64_t hierarchyVersion() const;

private:
    friend class SceneObject;
    friend class World;
    void Touch();
    // Marks the kept world matrix of this transform and its descendants stale.
    void MarkWorldDirty() const;
    void DetachFromParentList();

    SceneObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    std::uint32_t m_version = 0;
    // A stale transform has only stale descendants, so marking stops at one.
    mutable bool m_worldDirty = true;
    mutable glm::mat4 m_worldMatrix{1.0f};
};

// Euler helpers for the z-x-y order described above. Degrees.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace eng
