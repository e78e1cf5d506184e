#include "engine/render/UiRenderer.h"

namespace engine {

UiRenderer::UiRenderer(const AssetDatabase&, TextureCache& textures) : _textures(textures) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::RenderWorld(Scene&, const Camera&, glm::ivec2) {}
void UiRenderer::RenderScreen(Scene&, glm::ivec2) {}

}  // namespace engine
