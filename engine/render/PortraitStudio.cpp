/*
 * Paints a figure offscreen at several times its final size and turns the result into a texture.
 * Paint leads: it frames the figure from its meshes' bounds, saves the GL state, makes the
 * framebuffer on first use, lets the world renderer draw, then reads the pixels back for
 * FinishPortrait to shrink and rim. The framebuffer is kept for later portraits. Saving comes
 * before the first GL change, so every way out of Paint puts the interface's state back.
 */
#include "engine/render/PortraitStudio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <spdlog/spdlog.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/ProceduralMeshes.h"

namespace engine {
namespace {

// From the figure's front-left (its front is +Z, its left -X), a little from above.
const glm::vec3 LOOK = glm::normalize(glm::vec3(0.35f, -0.3f, -1.f));
// A half extent of 2 gives a half side of 2.24, which leaves about a twentieth of the picture free
// at each end of the longer direction.
constexpr float MARGIN = 1.12f;       // the frame's half side over the figure's half extent
constexpr float EYE_CLEARANCE = 1.f;  // world units from the eye to the figure's nearest point
constexpr uint8_t RIM_SHADE = 24;     // the rim's grey
// A side of 256 gives a rim of 4 pixels; FinishPortrait keeps it at 1 or more.
constexpr int RIM_DIVISOR = 64;       // the rim is the portrait's side over this, in pixels

// Read from the right: scale, then rotate, then move.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.f), t.localPosition) * glm::mat4_cast(t.localRotation) *
           glm::scale(glm::mat4(1.f), t.localScale);
}

// The corners of each drawable mesh's local bounds, placed in the world.
void CollectCorners(const GameObject& object, const glm::mat4& parent,
                    std::vector<glm::vec3>& out) {
    // An inactive object takes its whole subtree out of the frame.
    if (!object.activeInHierarchy()) return;
    // Built from local values down the tree. FramePortrait starts with the identity, so the
    // figure's own placement counts but not that of its parents.
    const glm::mat4 world = parent * LocalMatrix(*object.transform());
    for (const MeshRenderer* r : object.GetComponents<MeshRenderer>()) {
        if (!r->enabled() || r->materials.empty() || !IsDrawableSize(r->mesh, r->size)) continue;
        const MeshData data = BuildShape(r->mesh, r->size);
        if (data.vertexCount() == 0) continue;
        // Starts inside out, so the first vertex sets both bounds.
        glm::vec3 lo(std::numeric_limits<float>::infinity()), hi(-lo);
        for (size_t i = 0; i < data.vertexCount(); ++i) {
            lo = glm::min(lo, data.Position(i));
            hi = glm::max(hi, data.Position(i));
        }
        // Each bit of c picks the low or high side of one axis: 5 is high x, low y, high z. All
        // eight are needed because a rotation can make any of them the outermost.
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
            out.push_back(glm::vec3(world * glm::vec4(corner, 1.f)));
        }
    }
    for (const Transform* child : object.transform()->children())
        CollectCorners(*child->gameObject(), world, out);
}

// The GL state a portrait changes, taken when it starts and put back when it ends: the interface
// may be halfway through its own drawing.
class SavedGlState {
public:
    // Member order does not matter here, but the active texture unit must be read before it is
    // changed below.
    SavedGlState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &_readFramebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &_renderbuffer);
        glGetIntegerv(GL_VIEWPORT, _viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, _clear);
        glGetIntegerv(GL_CURRENT_PROGRAM, &_program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &_vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &_arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &_activeTexture);
        // The texture binding query answers for the active unit, and unit 0 is the one kept.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &_texture0);
        glGetIntegerv(GL_BLEND_SRC_RGB, &_blend[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &_blend[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &_blend[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &_blend[3]);
        glGetIntegerv(GL_DEPTH_FUNC, &_depthFunc);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &_depthMask);
        glGetIntegerv(GL_CULL_FACE_MODE, &_cullFace);
        glGetIntegerv(GL_FRONT_FACE, &_frontFace);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &_offsetFactor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &_offsetUnits);
        glGetIntegerv(GL_PACK_ALIGNMENT, &_pack);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &_unpack);
        for (size_t i = 0; i < CAPS.size(); ++i) _enabled[i] = glIsEnabled(CAPS[i]);
    }
    ~SavedGlState() {
        // Drawing and reading may have had different framebuffers, while a portrait binds both at
        // once, so each is put back by itself.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(_drawFramebuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(_readFramebuffer));
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(_renderbuffer));
        glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
        glClearColor(_clear[0], _clear[1], _clear[2], _clear[3]);
        glUseProgram(static_cast<GLuint>(_program));
        // Brings its element buffer back with it; the array buffer is separate state and follows.
        glBindVertexArray(static_cast<GLuint>(_vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(_arrayBuffer));
        // Unit 0 gets its texture back first, then the unit that was active becomes active again.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_texture0));
        glActiveTexture(static_cast<GLenum>(_activeTexture));
        glBlendFuncSeparate(static_cast<GLenum>(_blend[0]), static_cast<GLenum>(_blend[1]),
                            static_cast<GLenum>(_blend[2]), static_cast<GLenum>(_blend[3]));
        glDepthFunc(static_cast<GLenum>(_depthFunc));
        glDepthMask(_depthMask);
        glCullFace(static_cast<GLenum>(_cullFace));
        glFrontFace(static_cast<GLenum>(_frontFace));
        glPolygonOffset(_offsetFactor, _offsetUnits);
        glPixelStorei(GL_PACK_ALIGNMENT, _pack);
        glPixelStorei(GL_UNPACK_ALIGNMENT, _unpack);
        for (size_t i = 0; i < CAPS.size(); ++i) {
            if (_enabled[i])
                glEnable(CAPS[i]);
            else
                glDisable(CAPS[i]);
        }
    }
    // A copy would put the old state back a second time, at the wrong moment.
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

private:
    // The saved flags are matched to these by position, so adding a capability here is enough to
    // have it kept.
    static constexpr std::array<GLenum, 5> CAPS = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE,
                                                   GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST};
    GLint _drawFramebuffer = 0, _readFramebuffer = 0, _renderbuffer = 0, _viewport[4] = {};
    GLfloat _clear[4] = {};
    GLint _program = 0, _vertexArray = 0, _arrayBuffer = 0, _activeTexture = 0, _texture0 = 0;
    GLint _blend[4] = {}, _depthFunc = 0, _cullFace = 0, _frontFace = 0, _pack = 4, _unpack = 4;
    GLboolean _depthMask = GL_TRUE;
    GLfloat _offsetFactor = 0.f, _offsetUnits = 0.f;
    std::array<GLboolean, CAPS.size()> _enabled{};
};

}  // namespace

// The early returns hand back the framing as it was default-made; only a complete one has its
// empty flag cleared, and Paint tests that flag first.
PortraitFraming FramePortrait(const GameObject& figure) {
    PortraitFraming framing;
    std::vector<glm::vec3> corners;
    CollectCorners(figure, glm::mat4(1.f), corners);
    if (corners.empty()) return framing;

    const glm::vec3 forward = LOOK;
    // The world is left-handed: +X is to the right of an eye looking along +Z.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    // Already of unit length, since forward and right are unit vectors at right angles.
    const glm::vec3 up = glm::cross(forward, right);
    glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-lo);
    float nearest = std::numeric_limits<float>::infinity(), farthest = -nearest;
    // Measures the figure along the eye's own axes: the first two give its outline in the picture,
    // the third its depth.
    for (const glm::vec3& w : corners) {
        const glm::vec2 s(glm::dot(w, right), glm::dot(w, up));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
        nearest = std::min(nearest, glm::dot(w, forward));
        farthest = std::max(farthest, glm::dot(w, forward));
    }
    const glm::vec2 centre = (lo + hi) * 0.5f;
    // The picture is square, so the longer side decides: a figure 2 wide and 4 tall gets 4 * 0.5 *
    // 1.12 = 2.24.
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * MARGIN;
    // Written as a negated test so that NaN fails it too; a figure seen as a single point has
    // nothing to frame.
    if (!(extent > 0.f) || !std::isfinite(extent)) return framing;

    WorldView& v = framing.view;
    v.forward = forward;
    // The three axes are perpendicular unit vectors, so a point is the sum of its measures along
    // them. The eye is centred on the outline and stands EYE_CLEARANCE in front of the nearest
    // corner.
    v.eye = right * centre.x + up * centre.y + forward * (nearest - EYE_CLEARANCE);
    // Rows: the eye's right, up and backward (OpenGL's eye looks down -Z), as Camera builds it.
    v.view = glm::mat4(1.f);
    // With the world left-handed, these rows have determinant -1: the view mirrors, and triangles
    // change their winding on screen.
    const glm::vec3 rows[3] = {right, up, -forward};
    for (int r = 0; r < 3; ++r) {
        // glm indexes by column first, so row r is spread over the columns.
        for (int c = 0; c < 3; ++c) v.view[c][r] = rows[r][c];
        // Moves the eye to the origin of its own space.
        v.view[3][r] = -glm::dot(rows[r], v.eye);
    }
    const float depth = farthest - nearest;
    // The figure spans distances from 1 to depth + 1, and the planes leave half a unit on both
    // sides: a depth of 3 lies between 1 and 4, with planes at 0.5 and 4.5. A flat figure still
    // gets a volume one unit deep.
    v.projection = glm::ortho(-extent, extent, -extent, extent, EYE_CLEARANCE * 0.5f,
                              depth + EYE_CLEARANCE * 1.5f);
    framing.empty = false;
    return framing;
}

// Answers size * size RGBA pixels with straight alpha, top row first. When the raw picture is too
// short for the sizes given, the answer is fully transparent.
std::vector<uint8_t> FinishPortrait(const std::vector<uint8_t>& raw, int size, int supersample) {
    const size_t n = static_cast<size_t>(std::max(size, 0));
    const size_t ss = static_cast<size_t>(std::max(supersample, 1));
    const size_t rawSide = n * ss;
    std::vector<uint8_t> out(n * n * 4, 0);
    if (raw.size() < rawSide * rawSide * 4) return out;

    // Shrunk with straight alpha: colours weighed by their cover, so the background's black
    // does not darken the edges.
    std::vector<glm::vec4> shrunk(n * n, glm::vec4(0.f));
    for (size_t y = 0; y < n; ++y)
        for (size_t x = 0; x < n; ++x) {
            glm::vec3 rgb(0.f);
            float alpha = 0.f;
            // Output rows run from the top; the framebuffer's from the bottom.
            const size_t rawY0 = (n - 1 - y) * ss;
            for (size_t j = 0; j < ss; ++j)
                for (size_t i = 0; i < ss; ++i) {
                    // With n 4 and ss 2, output row 0 reads raw rows 6 and 7, the top two of
                    // eight.
                    const size_t at = ((rawY0 + j) * rawSide + x * ss + i) * 4;
                    const float a = raw[at + 3] / 255.f;
                    rgb += glm::vec3(raw[at], raw[at + 1], raw[at + 2]) / 255.f * a;
                    alpha += a;
                }
            // Colour is divided by the cover, alpha by the number of samples. One opaque red
            // sample among four gives pure red at alpha 0.25, not a dark red.
            shrunk[y * n + x] =
                alpha > 0.f ? glm::vec4(rgb / alpha, alpha / float(ss * ss)) : glm::vec4(0.f);
        }

    // The rim: the figure's cover spread by a few pixels, laid under the figure.
    const int rim = std::max(1, size / RIM_DIVISOR);
    const int side = static_cast<int>(n);
    const glm::vec3 shade(RIM_SHADE / 255.f);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Takes the strongest cover within reach, so the rim is as solid as the figure near it
            // and fades with a soft edge.
            float rimAlpha = 0.f;
            for (int dy = -rim; dy <= rim; ++dy)
                for (int dx = -rim; dx <= rim; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Beyond the picture there is no cover, so a rim that reaches the border is
                    // cut off there.
                    if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
                    // Keeps the reach round: at a rim of 2, the offset (1, 1) counts but (2, 1)
                    // does not, as 5 exceeds 4.
                    if (dx * dx + dy * dy > rim * rim) continue;
                    rimAlpha = std::max(rimAlpha, shrunk[static_cast<size_t>(ny * side + nx)].a);
                }
            const glm::vec4 fig = shrunk[static_cast<size_t>(y * side + x)];
            // The figure is laid over the rim: a figure alpha of 0.25 over a full rim gives 1,
            // with a quarter of the figure's colour and three quarters of the shade.
            const float a = fig.a + rimAlpha * (1.f - fig.a);
            // Stays transparent black as allocated, and the division below never meets zero.
            if (a <= 0.f) continue;
            const glm::vec3 rgb = (glm::vec3(fig) * fig.a + shade * rimAlpha * (1.f - fig.a)) / a;
            const size_t at = static_cast<size_t>(y * side + x) * 4;
            for (int c = 0; c < 3; ++c)
                out[at + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::clamp(rgb[c], 0.f, 1.f) * 255.f + 0.5f);
            // Adding a half rounds to the nearest: an alpha of 0.5 becomes 128.
            out[at + 3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f);
        }
    return out;
}

// The names are zero if no framebuffer was made or its making failed.
PortraitStudio::~PortraitStudio() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_color) glDeleteTextures(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
}

// Makes the framebuffer once and remembers a failure, so the error is logged a single time and
// later portraits give up at once. It leaves its own bindings in place, so it is called with the
// GL state saved.
bool PortraitStudio::EnsureFramebuffer() {
    if (_framebuffer) return true;
    if (_broken) return false;
    const GLsizei side = SIZE * SUPERSAMPLE;
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, side, side);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    spdlog::error(
        "portraits: the offscreen framebuffer is incomplete (status 0x{:x}); the "
        "team buttons show plain colours",
        status);
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
    // Cleared so that the destructor does not delete these names again.
    _framebuffer = _color = _depth = 0;
    _broken = true;
    return false;
}

// Answers nothing when the world renderer did not draw the figure, a null texture when there is
// nothing to frame or no framebuffer, and otherwise the finished portrait.
std::optional<std::unique_ptr<gl::Texture>> PortraitStudio::Paint(GameObject& figure) {
    const PortraitFraming framing = FramePortrait(figure);
    if (framing.empty) return std::unique_ptr<gl::Texture>();
    // Lives to the end of the function, past the making of the texture, so the binding and unpack
    // alignment that changes are undone too.
    const SavedGlState saved;
    if (!EnsureFramebuffer()) return std::unique_ptr<gl::Texture>();
    const int side = SIZE * SUPERSAMPLE;
    // Needed each time: EnsureFramebuffer binds it only when it makes it.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, side, side);
    // A scissor left on by the interface would limit the clear to its rectangle, and a depth mask
    // left off would keep the old depths.
    glDisable(GL_SCISSOR_TEST);
    // Zero alpha marks the pixels the figure does not reach, which FinishPortrait takes as
    // uncovered.
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!_world.RenderFigure(figure, framing.view, {side, side})) return std::nullopt;
    std::vector<uint8_t> raw(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::vector<uint8_t> pixels = FinishPortrait(raw, SIZE, SUPERSAMPLE);
    // Counts finished portraits only; the early returns do not get here.
    ++_painted;
    // Made with mipmaps, so it stays smooth when drawn smaller than its size.
    return std::make_unique<gl::Texture>(SIZE, SIZE, pixels.data(), true);
}

}  // namespace engine
