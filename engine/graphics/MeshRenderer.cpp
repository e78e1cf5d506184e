/*
 * Holds a mesh's shape, size and materials, and reports bad values without correcting them.
 * ValueFaults adds a bad size to the caller's list, while Awake logs it along with bad texture
 * paths; both use one size test, so they agree.
 */
#include "engine/graphics/MeshRenderer.h"

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

void MeshRenderer::Fields(FieldVisitor& v) {
    v("mesh", mesh);
    v("size", size);
    v("materials", materials);
    v("castShadow", castShadow);
}

bool MeshRenderer::SizeUsable() const {
    // Flat shapes have no depth: only the extents they use must be positive.
    const bool flat = mesh == MeshShape::Quad || mesh == MeshShape::Disk;
    // A disk needs only x, a quad x and y, other shapes all three: (2, 0, 0) passes for a disk but
    // not for a quad. NaN fails.
    return size.x > 0.f && (mesh == MeshShape::Disk || size.y > 0.f) && (flat || size.z > 0.f);
}

void MeshRenderer::ValueFaults(std::vector<ValueFault>& faults) const {
    if (!SizeUsable())
        faults.emplace_back("size", fmt::format("size ({}, {}, {}) has an extent that is not "
                                                "positive",
                                                size.x, size.y, size.z));
}

void MeshRenderer::Awake() {
    if (!SizeUsable())
        spdlog::error("MeshRenderer on '{}': size ({}, {}, {}) has an extent that is not positive",
                      transform()->Path(), size.x, size.y, size.z);
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].texture.empty()) continue;
        const std::string why = AssetDatabase::CheckPath(materials[i].texture);
        if (!why.empty())
            spdlog::error("MeshRenderer on '{}': materials[{}].texture: {}", transform()->Path(), i,
                          why);
    }
}

Color MeshRenderer::GetColor() const {
    return materials.empty() ? Color::White() : materials.front().color;
}

void MeshRenderer::SetColor(const Color& color) {
    // Alpha is overwritten too, so a tint applied during a fade must carry the faded alpha.
    // Without materials nothing is stored.
    for (Material& m : materials) m.color = color;
}

}  // namespace engine
