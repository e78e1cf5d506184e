// LaserBeam: a straight beam of light leaving its object along its forward axis, as drawn by a
// renderer (the capture laser). It owns only how the beam looks; the component's enabled flag
// says whether it shines. What the beam hits is the game's business (a ray cast of its own).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class LaserBeam final : public Component {
public:
    Color beamColor = Color::Red();
    float length = 10.f;  // world units from the object's origin
    float width = 0.1f;   // world units across

    void Fields(FieldVisitor& v) override;
    void Awake() override;

    // Shining: enabled on an active object.
    bool isShining() const { return isActiveAndEnabled(); }
    glm::vec3 startPoint() const;
    glm::vec3 endPoint() const;
};

}  // namespace engine
