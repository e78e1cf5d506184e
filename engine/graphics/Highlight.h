// Highlight: an outline drawn around everything an object shows. Each mesh at or below the object
// also gets a shell `width` thicker on every side, drawn from the inside only, flat in `color`:
// what sticks out past the meshes in front is a rim that follows the figure's silhouette, so the
// mark is a shape on screen and not only a tint. Disabling the component removes the outline.
// Shapes drawn with an image, flat shapes and blended materials get no shell.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Highlight final : public Component {
public:
    static constexpr float MAX_WIDTH = 1.f;

    Color color = Color::White();  // opaque; its alpha is not used
    float width = 0.06f;           // world units on every side, 0 to MAX_WIDTH

    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
