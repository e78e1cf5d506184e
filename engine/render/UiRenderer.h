// UiRenderer: draws the user interface: the screen canvases over the 3D picture, in sorting
// order, each tree in scene order (a child over its parent, a later sibling over an earlier
// one), images, texts and outlines; and the world canvases (health bars) inside the 3D picture.
// It owns the fonts, the UI shader and one dynamic vertex buffer that every widget is batched
// into: a draw call is issued only when the texture changes (plain boxes, the font atlas and
// each sprite are one texture each) or the canvas does.
//
// Images are drawn as boxes, sprites or filled shapes (FillGeometry); rounded corners are cut in
// the fragment shader from the box's signed distance, so they stay smooth at any scale. Texts
// are laid out by TextLayout and drawn from the nearest baked font size at or above their pixel
// size. An Outline is the same graphic again, shifted and in its own colour, just before it; a
// text's own rim (Text::outlineWidth) is the text drawn again at points all around it, between the
// outlines and the letters.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/render/Gl.h"
#include "engine/ui/Rect.h"

namespace engine {

class AssetDatabase;
class Camera;
class Font;
class GameObject;
class Image;
class Scene;
class Text;
class TextureCache;

class UiRenderer {
public:
    // Loads the interface fonts: throws std::runtime_error naming a font file that is missing.
    UiRenderer(const AssetDatabase& assets, TextureCache& textures);
    ~UiRenderer();
    // Canvases placed in the world (health bars), depth-tested against the 3D picture.
    void RenderWorld(Scene& scene, const Camera& camera, glm::ivec2 viewport);
    // Screen canvases over everything.
    void RenderScreen(Scene& scene, glm::ivec2 viewport);

private:
    struct RoundedBox {
        glm::vec2 center{0.f}, half{0.f};
        float radius = 0.f;
    };

    void EnsureGpu();
    void DrawTree(const GameObject& object);
    void DrawImage(const Image& image, glm::vec2 shift, const Color& color);
    void DrawText(const Text& text, glm::vec2 shift, const Color& color);
    // The text laid out once and drawn at each shift, in one colour.
    void DrawText(const Text& text, std::span<const glm::vec2> shifts, const Color& color);
    // The text's own rim, when it has one, under the letters; `alpha` is the text's drawn alpha.
    void DrawTextRim(const Text& text, float alpha);
    const Font& FontFor(float pixelSize) const;
    // Queues a triangle list drawn with `texture`, flushing first when it is another one.
    void Use(const gl::Texture* texture);
    void Push(glm::vec2 position, glm::vec2 uv, const Color& color, const RoundedBox& box);
    void Quad(const Rect& rect, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, const Color& color,
              const RoundedBox& box);
    void Flush();

    TextureCache& _textures;
    std::vector<std::unique_ptr<Font>> _fonts;  // regular first, then bold by growing size
    bool _gpuReady = false;
    gl::Program _program;
    gl::Mesh _mesh;
    const gl::Texture* _texture = nullptr;
    // Interleaved: position 2, uv 2, colour 4, point from the rounded shape's centre 2, shape's
    // half size 2 and corner radius 1 (0: square).
    std::vector<float> _vertices;
    glm::mat4 _matrix{1.f};
    bool _snapToPixels = false;  // screen canvases: glyphs on whole pixels stay crisp
    // The turn of the widgets being drawn: each widget turned about z turns about its pivot,
    // children with it. Layout never turns; the corners are turned as they are pushed.
    glm::mat3 _turn{1.f};
    bool _turned = false;
};

}  // namespace engine
