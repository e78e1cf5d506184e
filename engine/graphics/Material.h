// Material: how one part of a mesh looks, kept by value inside its renderer (there are no shared
// material assets, so tinting one renderer never tints another). The renderer draws it blended
// when `transparent` is set or its alpha is below 1, so an alpha fade needs no other switch.
#pragma once

#include <string>

#include "engine/core/Color.h"

namespace engine {

class FieldVisitor;

struct Material {
    Color color = Color::White();
    bool lit = true;           // false: drawn flat in its colour, ignoring the lights
    bool transparent = false;  // blended and drawn after the opaque geometry
    // Texture or sprite asset path under the content root; empty draws the plain colour.
    std::string texture;

    void Fields(FieldVisitor& v);
    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
