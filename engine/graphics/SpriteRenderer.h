// SpriteRenderer: draws one sprite image as a flat quad in the object's local XY plane, tinted by
// `color` (its alpha fades it). The image is named by its asset path under the content root.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/graphics/Renderer.h"

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    std::string sprite;            // asset path of the image; empty draws nothing
    Color color = Color::White();  // tint multiplied with the image
    glm::vec2 size{1.f};           // width and height in local units

    void Fields(FieldVisitor& v) override;
    // Reports content that cannot be drawn (a negative extent, an unusable sprite path).
    void Awake() override;

    std::span<Material> GetMaterials() override { return {}; }
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
};

}  // namespace engine
