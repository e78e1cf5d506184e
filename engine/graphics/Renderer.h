// Renderer: the common face of everything that draws, so code can tint or fade "every renderer
// below an object" without knowing whether it is a mesh or a sprite. The renderers only hold data;
// the platform's drawing pass reads them after each frame. A renderer draws only while it is
// enabled and its object is active.
#pragma once

#include <span>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

namespace engine {

class Renderer : public Component {
public:
    // The materials that can be changed one by one; empty for a sprite, whose only look is its
    // tint. Valid until the renderer's material list is next resized.
    virtual std::span<Material> GetMaterials() = 0;
    // The renderer's main colour: a mesh's first material (white without one), a sprite's tint.
    virtual Color GetColor() const = 0;
    // Tints the whole renderer: every material of a mesh, a sprite's tint.
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace engine
