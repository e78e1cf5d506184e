/*
 * Converts positions, rotations and scales between a node's local space and the world, and edits
 * the parent links that define those spaces. World values are computed on demand by walking
 * `_parent` up to the root, so moving a parent needs no update of its children. The world setters
 * go the other way: they express the wanted value in the parent's space and store it as the local
 * one. A node without a parent is listed among its scene's roots instead of in a child list, so
 * ordering and reparenting handle both cases.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// Takes degrees. The product turns a vector about Z first, then X, then Y; EulerFromQuat relies on
// this same order.
glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Shortest signed turn, in (-180, 180]. From 350 to 10 the difference is -340, which becomes 20;
// an exact half turn comes out as 180, never -180.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and needs the added turn to become
    // 270.
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360.f;
    // Round-off near a full turn reads as 0, as a person would write it.
    if (d > 359.9995f || d < 0.0005f) d = 0.f;
    return d;
}
}  // namespace

glm::vec3 EulerFromQuat(const glm::quat& rotation) {
    // The matrix of Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Round-off can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    // asin yields -90 to 90 degrees, so an X beyond that comes back as an equivalent triple: (100,
    // 0, 0) reads as (80, 180, 180).
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the Y and Z turns are one; give it all to Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    const glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        const auto& list = _parent->_children;
        auto it = std::find(list.begin(), list.end(), this);
        return static_cast<int>(it - list.begin());
    }
    const auto& roots = gameObject()->scene()->roots();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (_parent) {
        auto& list = _parent->_children;
        list.erase(std::find(list.begin(), list.end(), this));
        // Clamped after the removal, so the list is one shorter: with three children, index 5
        // becomes 2, the last place.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else {
        Scene* scene = gameObject()->scene();
        scene->RemoveRoot(gameObject());
        scene->AddRoot(gameObject(), index);
    }
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

// Descends by child names from this node. An empty path gives this node itself, and empty or "."
// parts are skipped. Among siblings of the same name the first one is taken, with no return to try
// the others if a later part fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Without the npos case, slash + 1 would wrap to 0 and the last part would be searched for
        // again below itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->gameObject()->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

std::string Transform::Path() const {
    std::string path = gameObject()->name;
    for (const Transform* t = _parent; t; t = t->_parent) path = t->gameObject()->name + "/" + path;
    return path;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // IsChildOf counts the node itself, so this also refuses making a node its own parent. A cycle
    // would make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        spdlog::error("SetParent: '{}' cannot go below its own descendant '{}'", Path(),
                      newParent->Path());
        return;
    }
    if (newParent && newParent->gameObject()->scene() != gameObject()->scene()) {
        spdlog::error("SetParent: '{}' and '{}' are in different scenes", Path(),
                      newParent->Path());
        return;
    }
    // Read before relinking, because these go through `_parent`, which is about to change.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    if (_parent) {
        auto& list = _parent->_children;
        list.erase(std::find(list.begin(), list.end(), this));
    } else {
        gameObject()->scene()->RemoveRoot(gameObject());
    }
    _parent = newParent;
    Scene::HierarchyChanged();
    if (_parent)
        _parent->_children.push_back(this);
    else
        gameObject()->scene()->AddRoot(gameObject());

    // Otherwise the local values stay as they are, and the object moves along with its new
    // parent's space.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 below a parent scale of 4 gives local 0.5. An axis the parent flattens to
        // 0 cannot be divided out, so it takes the world value.
        const glm::vec3 parentScale = _parent ? _parent->lossyScale() : glm::vec3(1.f);
        for (int i = 0; i < 3; ++i)
            localScale[i] = parentScale[i] != 0.f ? worldScale[i] / parentScale[i] : worldScale[i];
    }
    gameObject()->PropagateActive();
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition) *
                      glm::mat4_cast(localRotation) * glm::scale(glm::mat4(1.f), localScale);
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return _parent ? _parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    glm::quat out = localRotation;
    for (const Transform* t = _parent; t; t = t->_parent) out = t->localRotation * out;
    return out;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation = _parent ? glm::inverse(_parent->rotation()) * world : world;
}

// Multiplies axis by axis and ignores rotation. Below a parent scaled (2, 1, 1), a child turned 90
// degrees about Z still reports 2 on X, though its Y axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 out = localScale;
    for (const Transform* t = _parent; t; t = t->_parent) out *= t->localScale;
    return out;
}

// Gives the same results as position(), rotation() and lossyScale(), but in a single walk up the
// parents.
void Transform::GetWorldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const {
    position = localPosition;
    rotation = localRotation;
    scale = localScale;
    for (const Transform* t = _parent; t; t = t->_parent) {
        position = t->localRotation * (t->localScale * position) + t->localPosition;
        rotation = t->localRotation * rotation;
        scale *= t->localScale;
    }
}

glm::vec3 Transform::localEulerAngles() const {
    return EulerFromQuat(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation = QuatFromEuler(d);
}
glm::vec3 Transform::eulerAngles() const {
    return EulerFromQuat(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(QuatFromEuler(d));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

// Applying each level's translate-rotate-scale in turn is the matrix chain applied to the point,
// without building any matrix (placement queries are frequent: physics, navigation, behaviours).
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    glm::vec3 out = p;
    for (const Transform* t = this; t; t = t->_parent)
        out = t->localRotation * (t->localScale * out) + t->localPosition;
    return out;
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    // The recursion undoes the root's transform first and this node's last, the reverse of
    // TransformPoint.
    const glm::vec3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    const glm::vec3 unrotated = glm::inverse(localRotation) * (inParent - localPosition);
    glm::vec3 out;
    // With local position (1, 0, 0), scale 2 and no rotation, (5, 0, 0) maps to (2, 0, 0). A zero
    // scale has no inverse, so that axis gives 0.
    for (int i = 0; i < 3; ++i) out[i] = localScale[i] != 0.f ? unrotated[i] / localScale[i] : 0.f;
    return out;
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    // Rotation alone: scale and position are left out, so the length is kept.
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // A target at this position gives no direction to normalize, so the rotation stays unchanged.
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 upHint = worldUp;
    // With up along Y and a target straight overhead, the cross product below would be close to
    // zero and could not be normalized; Z then stands in as the hint.
    if (std::abs(glm::dot(f, glm::normalize(upHint))) > 0.9999f) upHint = {0, 0, 1};
    const glm::vec3 r = glm::normalize(glm::cross(upHint, f));
    const glm::vec3 u = glm::cross(f, r);
    // The columns are the images of local X, Y and Z, so forward() then points at the target.
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
