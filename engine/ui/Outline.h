// Outline: a coloured copy of the object's graphic drawn behind it, shifted by `effectDistance`
// reference units, to make a widget stand out (the selected slot, a title). Switching the
// component off (SetEnabled) hides the outline; the graphic itself stays.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Outline final : public Component {
public:
    Color effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 effectDistance{1.f, -1.f};

    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
