// AGraphic: the base of everything a canvas draws (images, texts). It owns the colour set by
// content and game code, a separate tint that belongs to whatever drives the widget's look (a
// button's pressed and disabled colours), and whether touches can hit it.
//
// Keeping the tint apart from `color` lets game code recolour a button's image while the button
// still darkens it when pressed: the drawn colour is the product of the two.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class AGraphic : public Component {
public:
    Color color = Color::White();
    // Touches stop at this graphic (and go to the button above it, if any).
    bool raycastTarget = true;
    // Set by a button's colour transition; not content.
    Color tint = Color::White();

    void Fields(FieldVisitor& v) override;

    // color times tint, the colour to draw.
    Color drawColor() const;
    // The box this graphic fills; nullptr when its object has no RectTransform.
    RectTransform* rectTransform() const;
    // True when a touch at `screenPoint` would hit this graphic: a raycast target, active and
    // enabled, with the point inside its box.
    bool Raycast(glm::vec2 screenPoint) const;

protected:
    AGraphic() = default;
};

}  // namespace engine
