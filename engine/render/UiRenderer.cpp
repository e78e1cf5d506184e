#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/FillGeometry.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {
namespace {

constexpr const char* REGULAR_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Below this many pixels the regular face reads better than the bold one.
constexpr float SMALL_TEXT_PIXELS = 20.f;
constexpr float REGULAR_BAKE = 24.f;
constexpr float BOLD_BAKES[] = {30.f, 60.f, 120.f};
// 2 position + 2 uv + 4 colour + 2 local + 3 shape. The shader's locations, the list in EnsureGpu
// and the order in Push have to agree with it.
constexpr int FLOATS_PER_VERTEX = 13;

// aLocal is the corner's offset from the box centre, aShape the box's half size and its radius. A
// radius of 0 skips the rounding in the fragment shader.
constexpr const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

// The rounded box's signed distance, antialiased over one pixel of the screen whatever the box's
// scale (world canvases shrink with distance).
constexpr const char* FRAGMENT_SHADER = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vec2(vShape.z);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float w = max(fwidth(d), 1e-5);
        c.a *= clamp(0.5 - d / w, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// Where the copies of a text's rim go, as unit directions: eight around the glyph, and eight
// more between them once the rim is wide enough for gaps to show at the corners of thin strokes.
std::vector<glm::vec2> TextRimDirections(float widthPixels) {
    const int copies = widthPixels > 2.5f ? 16 : 8;
    std::vector<glm::vec2> out;
    out.reserve(static_cast<size_t>(copies));
    for (int i = 0; i < copies; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(copies);
        out.emplace_back(std::cos(angle), std::sin(angle));
    }
    return out;
}

// The graphic's outlines, enabled ones in component order.
std::vector<const Outline*> OutlinesOf(const GameObject& object) {
    std::vector<const Outline*> out;
    for (const Outline* o : object.GetComponents<Outline>())
        if (o->enabled()) out.push_back(o);
    return out;
}

}  // namespace

UiRenderer::UiRenderer(const AssetDatabase&, TextureCache& textures) : _textures(textures) {
    // The regular face must come first and the bold bakes must ascend: FontFor answers index 0 for
    // small text and takes the first large enough bake from index 1 on.
    _fonts.push_back(std::make_unique<Font>(REGULAR_FONT, REGULAR_BAKE));
    for (float bake : BOLD_BAKES) _fonts.push_back(std::make_unique<Font>(BOLD_FONT, bake));
}

UiRenderer::~UiRenderer() = default;

void UiRenderer::EnsureGpu() {
    if (_gpuReady) return;
    _program = gl::Program("ui", VERTEX_SHADER, FRAGMENT_SHADER);
    _mesh = gl::Mesh::Dynamic({{0, 2}, {1, 2}, {2, 4}, {3, 2}, {4, 3}});
    _gpuReady = true;
}

// At 32 pixels the limit is 28.8 and the 30 bake serves, slightly enlarged; at 34 it is 30.6, so
// the 60 bake is shrunk instead. Beyond about 133 pixels no bake qualifies and the largest is
// enlarged.
const Font& UiRenderer::FontFor(float pixelSize) const {
    if (pixelSize < SMALL_TEXT_PIXELS) return *_fonts.front();
    // Scaling a bake down a little keeps edges sharp; scaling one up blurs them.
    for (size_t i = 1; i < _fonts.size(); ++i)
        if (_fonts[i]->bakePixels() >= pixelSize * 0.9f) return *_fonts[i];
    return *_fonts.back();
}

void UiRenderer::RenderWorld(Scene& scene, const Camera& camera, glm::ivec2) {
    const auto* ui = scene.GetSystem<UiEventSystem>();
    if (!ui) return;
    const std::vector<Canvas*> canvases = ui->WorldCanvases();
    if (canvases.empty()) return;
    EnsureGpu();
    glEnable(GL_BLEND);
    // Alpha has factors of its own: half-opaque over an opaque pixel gives 0.5 + 1 x 0.5 = 1,
    // where the colour factors would give 0.75 and leave the target partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Hidden by what stands in front, but hiding nothing: the widgets of one canvas lie in one
    // plane and must all show, in tree order.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    _program.Use();
    _program.Set("uTexture", 0);
    _snapToPixels = false;
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    // The canvas plane's x runs along the object's -X: seen from the side +Z faces, that is the
    // viewer's right.
    const glm::mat4 facing = glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f));
    for (const Canvas* canvas : canvases) {
        _matrix = viewProjection * canvas->transform()->localToWorldMatrix() * facing;
        _program.Set("uMatrix", _matrix);
        DrawTree(*canvas->gameObject());
        // The matrix is a uniform, so this canvas's vertices must go out before the next canvas
        // sets its own.
        Flush();
    }
    glDepthMask(GL_TRUE);
}

void UiRenderer::RenderScreen(Scene& scene, glm::ivec2 viewport) {
    const auto* ui = scene.GetSystem<UiEventSystem>();
    if (!ui) return;
    std::vector<Canvas*> canvases = ui->CanvasesTopFirst();
    if (canvases.empty()) return;
    // With depth testing off the later drawing covers the earlier, so the topmost canvas must come
    // last.
    std::reverse(canvases.begin(), canvases.end());
    EnsureGpu();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    _program.Set("uTexture", 0);
    // Layout is in the pixels of Services' screen size; the viewport maps those onto the window.
    const float w = Services::ScreenWidth() > 0 ? static_cast<float>(Services::ScreenWidth())
                                                : static_cast<float>(viewport.x);
    const float h = Services::ScreenHeight() > 0 ? static_cast<float>(Services::ScreenHeight())
                                                 : static_cast<float>(viewport.y);
    _matrix = glm::ortho(0.f, w, 0.f, h, -1.f, 1.f);
    _program.Set("uMatrix", _matrix);
    _snapToPixels = true;
    for (const Canvas* canvas : canvases) DrawTree(*canvas->gameObject());
    Flush();
}

void UiRenderer::DrawTree(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    const glm::mat3 outerTurn = _turn;
    const bool outerTurned = _turned;
    // A world canvas's own turn is already in its matrix (a health bar turned to face the eye
    // turns about every axis); taken again here, its part about z would spin the bar in its own
    // plane.
    const Canvas* canvas = object.GetComponent<Canvas>();
    const bool worldRoot = canvas && canvas->isWorldCanvas();
    if (const auto* rt = object.GetComponent<RectTransform>(); rt && !worldRoot) {
        const glm::quat q = object.transform()->localRotation;
        const float angle = 2.f * std::atan2(q.z, q.w);  // about z: the screen's plane
        if (std::abs(angle) > 1e-5f) {
            const Rect r = rt->screenRect();
            const glm::vec2 pivot = r.min + r.size * rt->pivot;
            const float c = std::cos(angle), s = std::sin(angle);
            // Column-major: about `pivot`, counter-clockwise for a positive angle (y up).
            const glm::mat3 about(glm::vec3(c, s, 0.f), glm::vec3(-s, c, 0.f),
                                  glm::vec3(pivot.x - c * pivot.x + s * pivot.y,
                                            pivot.y - s * pivot.x - c * pivot.y, 1.f));
            _turn = outerTurn * about;
            _turned = true;
        }
    }
    const std::vector<const Outline*> outlines = OutlinesOf(object);
    for (const AGraphic* g : object.GetComponents<AGraphic>()) {
        if (!g->enabled()) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        const glm::vec2 unit = rt->pixelsPerUnit();
        const Color color = g->drawColor();
        // An outline fades with its graphic (a fading button fades its rim too).
        for (const Outline* o : outlines) {
            const glm::vec2 shift = o->effectDistance * unit;
            const Color effect{o->effectColor.r, o->effectColor.g, o->effectColor.b,
                               o->effectColor.a * color.a};
            if (const auto* image = dynamic_cast<const Image*>(g))
                DrawImage(*image, shift, effect);
            else if (const auto* text = dynamic_cast<const Text*>(g))
                DrawText(*text, shift, effect);
        }
        if (const auto* image = dynamic_cast<const Image*>(g)) {
            DrawImage(*image, {0.f, 0.f}, color);
        } else if (const auto* text = dynamic_cast<const Text*>(g)) {
            DrawTextRim(*text, color.a);
            DrawText(*text, {0.f, 0.f}, color);
        }
    }
    for (const Transform* child : object.transform()->children()) DrawTree(*child->gameObject());
    _turn = outerTurn;
    _turned = outerTurned;
}

void UiRenderer::DrawImage(const Image& image, glm::vec2 shift, const Color& color) {
    if (color.a <= 0.f) return;
    const RectTransform::Placement placement = image.rectTransform()->placement();
    Rect box = placement.rect;
    box.min += shift;
    // Written as a negation so that a NaN size is refused too.
    if (!(box.size.x > 0.f) || !(box.size.y > 0.f)) return;
    // A plain box uses the opaque spot of a font atlas, preferably the one in use already, so
    // a button and its label go out in one draw call.
    const gl::Texture* texture = _textures.Get(image.sprite);
    // Set only for a box without a picture, which includes a sprite that could not be read; uvAt
    // then gives the same spot for every corner.
    const Font* solid = nullptr;
    if (!texture) {
        solid = _fonts.back().get();
        for (const auto& f : _fonts)
            if (_texture == &f->texture()) solid = f.get();
        texture = &solid->texture();
    }
    Use(texture);

    // Taken from the whole box, not the filled part, so a partial fill keeps the whole box's
    // corners and is cut straight elsewhere.
    RoundedBox round{box.center(), box.size * 0.5f, 0.f};
    if (image.cornerRadius > 0.f) {
        // The radius is in the units of the box's parent, like its size.
        const Transform* t = image.transform();
        // A radius of 8 at unit 3 and own scale 1.5 gives 16 pixels, cut to 10 in a 100x20 box. A
        // scale near 0 counts as 1, which avoids dividing by it.
        const float scale = std::abs(t->localScale.y) > 1e-6f ? t->localScale.y : 1.f;
        round.radius = std::min(image.cornerRadius * placement.unit.y / scale,
                                std::min(round.half.x, round.half.y));
    }
    // Texture rows run top-down; the box's y runs up.
    auto uvAt = [&](glm::vec2 p) {
        if (solid) return solid->solidUv();
        const glm::vec2 f = (p - box.min) / box.size;
        return glm::vec2{f.x, 1.f - f.y};
    };

    if (image.imageType == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
        const std::vector<glm::vec2> fan =
            RadialFillFan(box, image.fillAmount(), image.fillClockwise);
        for (size_t i = 1; i + 1 < fan.size(); ++i) {
            for (glm::vec2 p : {fan[0], fan[i], fan[i + 1]}) Push(p, uvAt(p), color, round);
        }
        return;
    }
    Rect shown = box;
    if (image.imageType == ImageType::Filled) {
        shown = LinearFill(box, image.fillMethod, image.fillAmount()).rect;
        if (!(shown.size.x > 0.f) || !(shown.size.y > 0.f)) return;
    }
    // The corners are looked up against the whole box, so a fill crops the picture instead of
    // squeezing it: the left half of a box ends at u = 0.5.
    Quad(shown, uvAt({shown.min.x, shown.max().y}), uvAt({shown.max().x, shown.min.y}), color,
         round);
}

void UiRenderer::DrawText(const Text& text, glm::vec2 shift, const Color& color) {
    DrawText(text, std::span<const glm::vec2>(&shift, 1), color);
}

void UiRenderer::DrawText(const Text& text, std::span<const glm::vec2> shifts, const Color& color) {
    if (color.a <= 0.f || text.text.empty() || text.fontSize <= 0) return;
    const RectTransform* rt = text.rectTransform();
    const Rect box = rt->screenRect();
    const float pixelSize = static_cast<float>(text.fontSize) * rt->pixelsPerUnit().y;
    if (!(pixelSize > 0.f)) return;
    const Font& font = FontFor(pixelSize);
    const TextLayout layout =
        TextLayout::Lay(DecodeUtf8(text.text), font, pixelSize, box.size, text.alignment);
    Use(&font.texture());
    const RoundedBox square;
    for (glm::vec2 shift : shifts) {
        const glm::vec2 topLeft{box.min.x + shift.x, box.max().y + shift.y};
        for (const TextLayout::Line& line : layout.lines) {
            // Whole pixels for the line's start keep the glyphs' edges as baked.
            glm::vec2 lineShift{0.f};
            if (_snapToPixels && line.count) {
                const glm::vec2 start =
                    topLeft + glm::vec2{layout.glyphs[line.first].pen.x, -line.baseline};
                lineShift = glm::round(start) - start;
            }
            for (size_t i = line.first; i < line.first + line.count; ++i) {
                const TextLayout::Glyph& g = layout.glyphs[i];
                const std::optional<Font::Quad> q = font.GlyphQuad(g.c, pixelSize);
                if (!q) continue;
                const glm::vec2 pen = topLeft + glm::vec2{g.pen.x, -g.pen.y} + lineShift;
                Quad({pen + q->min, q->max - q->min}, q->uvTopLeft, q->uvBottomRight, color,
                     square);
            }
        }
    }
}

void UiRenderer::DrawTextRim(const Text& text, float alpha) {
    if (!(text.outlineWidth > 0.f)) return;
    const float unit = text.rectTransform()->pixelsPerUnit().y;
    // Thinner than a pixel it would vanish between the copies' own edges.
    const float width = std::max(text.outlineWidth * unit, 1.f);
    const Color rim{text.outlineColor.r, text.outlineColor.g, text.outlineColor.b,
                    text.outlineColor.a * alpha};
    std::vector<glm::vec2> shifts = TextRimDirections(width);
    for (glm::vec2& shift : shifts) shift *= width;
    DrawText(text, shifts, rim);
}

void UiRenderer::Use(const gl::Texture* texture) {
    // Waiting vertices belong to the old texture and must be drawn before it is replaced; for the
    // same reason Use has to come before the pushes that need the new one.
    if (texture != _texture) Flush();
    _texture = texture;
}

void UiRenderer::Push(glm::vec2 position, glm::vec2 uv, const Color& color, const RoundedBox& box) {
    // The rounded shape is measured before the turn: it turns with the corners.
    const glm::vec2 local = position - box.center;
    if (_turned) position = glm::vec2(_turn * glm::vec3(position, 1.f));
    const float v[FLOATS_PER_VERTEX] = {position.x, position.y, uv.x,      uv.y,    color.r,
                                        color.g,    color.b,    color.a,   local.x, local.y,
                                        box.half.x, box.half.y, box.radius};
    _vertices.insert(_vertices.end(), std::begin(v), std::end(v));
}

// v runs down the texture while y runs up, so uvTopLeft goes with hi.y. Corners go
// counter-clockwise, bl br tr and bl tr tl.
void UiRenderer::Quad(const Rect& rect, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight,
                      const Color& color, const RoundedBox& box) {
    const glm::vec2 lo = rect.min, hi = rect.max();
    const glm::vec2 bl{lo.x, lo.y}, br{hi.x, lo.y}, tr{hi.x, hi.y}, tl{lo.x, hi.y};
    const glm::vec2 uvBl{uvTopLeft.x, uvBottomRight.y},
        uvBr = uvBottomRight, uvTr{uvBottomRight.x, uvTopLeft.y}, uvTl = uvTopLeft;
    Push(bl, uvBl, color, box);
    Push(br, uvBr, color, box);
    Push(tr, uvTr, color, box);
    Push(bl, uvBl, color, box);
    Push(tr, uvTr, color, box);
    Push(tl, uvTl, color, box);
}

// Vertices gathered with no texture set are dropped. _texture outlives the batch, which lets a
// later plain box pick the same atlas.
void UiRenderer::Flush() {
    if (_vertices.empty() || !_texture) {
        _vertices.clear();
        return;
    }
    _texture->Bind(0);
    _mesh.Upload(_vertices.data(), _vertices.size());
    _mesh.Draw(GL_TRIANGLES);
    _vertices.clear();
}

}  // namespace engine
