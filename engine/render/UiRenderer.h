// UiRenderer: draws the user interface: the screen canvases over the 3D picture, in sorting
// order, each tree in scene order (a child over its parent, a later sibling over an earlier
// one), images, texts and outlines.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class AssetDatabase;
class Camera;
class Scene;
class TextureCache;

class UiRenderer {
public:
    UiRenderer(const AssetDatabase& assets, TextureCache& textures);
    ~UiRenderer();
    // Canvases placed in the world (health bars), depth-tested against the 3D picture.
    void RenderWorld(Scene& scene, const Camera& camera, glm::ivec2 viewport);
    // Screen canvases over everything.
    void RenderScreen(Scene& scene, glm::ivec2 viewport);

private:
    TextureCache& _textures;
};

}  // namespace engine
