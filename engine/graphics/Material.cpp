/*
 * Passes each material field to a visitor by key, the texture as an image file.
 */
#include "engine/graphics/Material.h"

#include "engine/assets/FieldVisitor.h"

namespace engine {

void Material::Fields(FieldVisitor& v) {
    v("color", color);
    v("lit", lit);
    v("transparent", transparent);
    v("texture", texture, AssetFile(IMAGE_FILES));
}

}  // namespace engine
