// WorldRenderer: draws the 3D scene as the main camera sees it: the sky, the meshes and sprites,
// blob shadows, particles and the laser, with one directional light and ambient light.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class AssetDatabase;
class Camera;
class Scene;
class TextureCache;

class WorldRenderer {
public:
    WorldRenderer(const AssetDatabase& assets, TextureCache& textures);
    ~WorldRenderer();
    // Draws into the current framebuffer of `viewport` pixels, depth buffer included.
    void Render(Scene& scene, const Camera& camera, glm::ivec2 viewport);

private:
    TextureCache& _textures;
};

}  // namespace engine
