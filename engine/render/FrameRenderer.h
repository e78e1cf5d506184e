// FrameRenderer: one whole picture of the scene, drawn after its frame: the world from the main
// camera, the world-placed interface, then the screen interface on top. It owns the renderers
// and the image cache they share; it needs the window's context current for its whole life.
#pragma once

#include <glm/vec2.hpp>

#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class AssetDatabase;
class Scene;

class FrameRenderer {
public:
    // Compiles the shaders and loads the font; throws std::runtime_error when it cannot.
    explicit FrameRenderer(const AssetDatabase& assets);
    void Render(Scene& scene, glm::ivec2 viewport);

private:
    TextureCache _textures;
    WorldRenderer _world;
    UiRenderer _ui;
};

}  // namespace engine
