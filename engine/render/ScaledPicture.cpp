/*
 * Keeps a framebuffer with a colour and a depth texture, and stretches both onto another
 * framebuffer. A frame runs Begin, the caller's drawing, then Present; Begin leaves the viewport
 * at the offscreen size and Present does not touch it, so the target's viewport has to be set in
 * between. Make and Free rebuild the textures when the size changes, and one failed Make turns
 * Begin off for the object's life.
 */
#include "engine/render/ScaledPicture.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

namespace engine {
namespace {

// One triangle over the whole viewport, its texture coordinates 0 to 1 across the picture.
constexpr const char* STRETCH_VERTEX = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Alpha is forced to 1, whatever the drawing left in the offscreen alpha. Writing gl_FragDepth
// hands on the stored depth instead of the triangle's own flat one.
constexpr const char* STRETCH_FRAGMENT = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uColor, vUv).rgb, 1.0);
    gl_FragDepth = texture(uDepth, vUv).r;
}
)";

}  // namespace

// Halves round away from zero: 1921x1080 at 0.5 gives 960.5 and 540, so 961x540. A side of 1 at
// 0.25 rounds to 0 and is raised to 1.
glm::ivec2 ScaledSize(glm::ivec2 picture, float scale) {
    const auto side = [scale](int n) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(n) * scale)));
    };
    return {side(picture.x), side(picture.y)};
}

ScaledPicture::ScaledPicture() : _program("render scale", STRETCH_VERTEX, STRETCH_FRAGMENT) {
    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &_emptyVertexArray);
}

ScaledPicture::~ScaledPicture() {
    Free();
    if (_emptyVertexArray) glDeleteVertexArrays(1, &_emptyVertexArray);
}

// Zeroed names make a second Free harmless, and the zeroed size matches no size Begin accepts, so
// the next Begin has to call Make.
void ScaledPicture::Free() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_color) glDeleteTextures(1, &_color);
    if (_depth) glDeleteTextures(1, &_depth);
    _framebuffer = _color = _depth = 0;
    _size = glm::ivec2(0);
}

bool ScaledPicture::Make(glm::ivec2 size) {
    Free();
    const auto texture = [size](GLint format, GLenum layout, GLenum type, GLint filter) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, format, size.x, size.y, 0, layout, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // The default wrap mode repeats, which would let linear filtering mix the opposite edge
        // into the border pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    };
    glActiveTexture(GL_TEXTURE0);
    _color = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    // Depths are not blended: a pixel on an edge takes the nearer texel's, in front or behind.
    _depth = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _depth, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        spdlog::warn(
            "render scale: no offscreen picture of {}x{} (status 0x{:x}); drawing at "
            "full size",
            size.x, size.y, status);
        Free();
        return false;
    }
    _size = size;
    return true;
}

bool ScaledPicture::Begin(glm::ivec2 size, const glm::vec4& clear) {
    // An empty size is refused without setting _broken, so a later valid size still works.
    if (_broken || size.x <= 0 || size.y <= 0) return false;
    if (size != _size && !Make(size)) {
        _broken = true;
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the depth mask: with writes off, the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void ScaledPicture::Present(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Depth writes need the test on; every pixel passes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    _program.Use();
    _program.Set("uColor", 0);
    _program.Set("uDepth", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _depth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _color);
    glBindVertexArray(_emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
