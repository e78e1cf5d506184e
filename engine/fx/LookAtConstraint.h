// LookAtConstraint: keeps its object turned towards a target (health bars and markers towards
// the camera). It owns a list of weighted sources; every LateUpdate, after the
// frame's movements, the object's forward axis is pointed at the first source that still exists
// and has a non-zero weight, then turned by `rotationOffset`.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class FieldVisitor;

struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1.f;
    void Fields(FieldVisitor& v);
};

class LookAtConstraint final : public Component {
public:
    std::vector<ConstraintSource> sources;
    bool constraintActive = true;
    glm::vec3 worldUp{0.f, 1.f, 0.f};
    glm::vec3 rotationOffset{0.f};  // Euler degrees applied after facing the source

    void Fields(FieldVisitor& v) override;
    void LateUpdate() override;

    void AddSource(Transform* source, float weight = 1.f);
    // The source followed now, or nullptr when there is none.
    Transform* activeSource() const;
    // Faces the active source at once (LateUpdate does it every frame).
    void Apply();
};

}  // namespace engine
