// SpriteRenderer: draws one sprite image as a flat quad in the object's local XY plane, tinted by
// `color` (its alpha fades it). The image is named by its asset path under the content root.
// Without an image it draws a plain shape filling the quad: a soft-edged disk, a ring (a light
// disk with a bold rim) or a diamond (corners at the middles of the quad's sides, bold rim), so
// markers on the ground can be told apart by their outline and not only by their colour.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/graphics/Renderer.h"

namespace engine {

enum class SpriteShape { Disk, Ring, Diamond };
constexpr std::array<std::string_view, 3> EnumNames(SpriteShape) {
    return {"Disk", "Ring", "Diamond"};
}

class SpriteRenderer final : public Renderer {
public:
    std::string sprite;                     // asset path of the image; empty draws `shape`
    SpriteShape shape = SpriteShape::Disk;  // the plain shape drawn without an image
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
