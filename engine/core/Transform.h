// Transform: placement of a game object and its place in the hierarchy. Local position, rotation
// and scale are relative to the parent; world values are derived on demand. Children are kept in
// order (scene order). Axes: +X right, +Y up, +Z forward; Euler angles are degrees applied Z, X,
// then Y.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
public:
    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    Transform* parent() const { return _parent; }
    // Reparents (nullptr: to the scene root). With `worldPositionStays` the world placement is
    // kept and the local values change; otherwise the local values are kept. Refuses (and logs)
    // a parent below this transform or in another scene.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root();
    // True when `ancestor` is this transform or one of its parents.
    bool IsChildOf(const Transform* ancestor) const;
    // Descendant by relative path of names, "Body/Top"; "" is this transform.
    Transform* Find(std::string_view path) const;
    // Names from the scene root down to this object, joined with '/'.
    std::string Path() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    // World position, rotation and scale in one walk up the hierarchy.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const;

    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    // Turns so that forward points at `worldTarget`.
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0.f, 1.f, 0.f});

private:
    friend class GameObject;
    friend class Scene;

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

// Euler angles (degrees, applied Z then X then Y) to a rotation and back; the way back answers
// angles in [0, 360).
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& rotation);
// Degrees from `from` to `to` the short way round, in (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace engine
