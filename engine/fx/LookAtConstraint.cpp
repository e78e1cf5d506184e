/*
 * Picks one source per frame and overwrites the object's world rotation to face it, using
 * Transform::LookAt. Without a usable source the rotation is left as it was.
 */
#include "engine/fx/LookAtConstraint.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void ConstraintSource::Fields(FieldVisitor& v) {
    v("sourceTransform", sourceTransform);
    v("weight", weight);
}

void LookAtConstraint::Fields(FieldVisitor& v) {
    v("sources", sources);
    v("constraintActive", constraintActive);
    v("worldUp", worldUp);
    v("rotationOffset", rotationOffset);
}

void LookAtConstraint::LateUpdate() {
    if (constraintActive) Apply();
}

void LookAtConstraint::AddSource(Transform* source, float weight) {
    sources.push_back({Ref<Transform>(source), weight});
}

// Weights are not blended: any non-zero value qualifies, and list order decides.
Transform* LookAtConstraint::activeSource() const {
    for (const ConstraintSource& s : sources)
        if (s.weight != 0.f)
            if (Transform* t = s.sourceTransform.Get()) return t;
    return nullptr;
}

void LookAtConstraint::Apply() {
    Transform* source = activeSource();
    if (!source || source == transform()) return;
    transform()->LookAt(source->position(), worldUp);
    // Multiplying on the right turns the object about its own axes, after it has faced the source.
    if (rotationOffset != glm::vec3(0.f))
        transform()->SetRotation(transform()->rotation() * QuatFromEuler(rotationOffset));
}

}  // namespace engine
