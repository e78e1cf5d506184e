#include "engine/render/WorldRenderer.h"

namespace engine {

WorldRenderer::WorldRenderer(const AssetDatabase&, TextureCache& textures) : _textures(textures) {}
WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::Render(Scene&, const Camera&, glm::ivec2) {}

}  // namespace engine
