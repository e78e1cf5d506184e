/*
 * Lists a sprite's fields for a visitor and logs unusable values in Awake without changing them.
 */
#include "engine/graphics/SpriteRenderer.h"

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::Fields(FieldVisitor& v) {
    v("sprite", sprite, AssetFile(IMAGE_FILES));
    v("color", color);
    v("size", size);
    v("shape", shape);
}

void SpriteRenderer::Awake() {
    // A zero extent passes here, unlike in MeshRenderer.
    if (size.x < 0.f || size.y < 0.f)
        spdlog::error("SpriteRenderer on '{}': size ({}, {}) is negative", transform()->Path(),
                      size.x, size.y);
    // An empty path is valid content, so only a path that was given is checked.
    if (!sprite.empty()) {
        const std::string why = AssetDatabase::CheckPath(sprite);
        if (!why.empty())
            spdlog::error("SpriteRenderer on '{}': sprite: {}", transform()->Path(), why);
    }
}

}  // namespace engine
