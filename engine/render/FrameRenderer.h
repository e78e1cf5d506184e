// FrameRenderer: one whole picture of the scene, drawn after its frame: the world from the main
// camera, the world-placed interface, then the screen interface on top. It owns the renderers,
// the image cache they share and the portrait studio; it needs the window's context current for
// its whole life.
//
// The picture may fill only part of the window (PictureFrame): the rest is cleared black and the
// scene is drawn inside, as if the picture were the whole screen.
//
// The render scale trades the 3D world's sharpness for speed: below 1 the world is drawn at that
// share of the picture's width and height (ScaledPicture) and stretched over it, while both
// interfaces are drawn over it at the window's own pixels, so texts and buttons stay crisp. At 1
// the world is drawn straight into the window.
//
// Portraits: AddPortrait names an image path the interface will ask for and the figure to draw
// there. The studio paints it the first time the image is asked for, so start-up draws nothing
// and a run paints only the portraits it shows, each once.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/render/PictureFrame.h"
#include "engine/render/PortraitStudio.h"
#include "engine/render/ScaledPicture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class AssetDatabase;
class GameObject;
class Scene;

class FrameRenderer {
public:
    // Compiles the shaders and loads the font; throws std::runtime_error when it cannot.
    explicit FrameRenderer(const AssetDatabase& assets);
    // The scene over the whole of a `viewport`-sized window.
    void Render(Scene& scene, glm::ivec2 viewport);
    // The scene inside `picture`, a part of a `window`-sized window, with black bars around.
    void Render(Scene& scene, glm::ivec2 window, const PictureRect& picture);

    // From the next Render on, the world is drawn at `scale` (clamped to MIN_RENDER_SCALE to 1)
    // of the picture's pixels.
    void SetRenderScale(float scale);
    float renderScale() const { return _scale; }
    static constexpr float MIN_RENDER_SCALE = 0.25f;

    // The image at `sprite` (an asset path) is from now on the portrait of `figure`, an object
    // tree that outlives this renderer or is left alone (a template): a figure destroyed before
    // its portrait is painted leaves the plain colour.
    void AddPortrait(const std::string& sprite, GameObject& figure);
    TextureCache& textures() { return _textures; }
    const PortraitStudio& portraits() const { return _studio; }

private:
    TextureCache _textures;
    WorldRenderer _world;
    UiRenderer _ui;
    PortraitStudio _studio{_world};
    ScaledPicture _scaled;
    float _scale = 1.f;
};

}  // namespace engine
