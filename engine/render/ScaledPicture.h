// ScaledPicture: an offscreen picture (colour and depth) the 3D world is drawn into at fewer
// pixels than the window shows, and then stretched over the window's picture with linear
// filtering in one full-picture triangle. The depth comes along: the stretched pixels land in the
// window's depth buffer too, so what is drawn over the world later and tested against it (the
// world-placed interface) is still hidden by what stands in front, while being drawn at the
// window's own sharpness.
//
// Needs the window's context current for its whole life; the framebuffer is made at the first
// Begin.
#pragma once

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Gl.h"

namespace engine {

// The size of the offscreen picture for a picture of `picture` pixels at render scale `scale`:
// each side scaled and rounded, never under a pixel.
glm::ivec2 ScaledSize(glm::ivec2 picture, float scale);

class ScaledPicture {
public:
    // Compiles the stretching shader: throws std::runtime_error with the driver's log.
    ScaledPicture();
    ~ScaledPicture();
    ScaledPicture(const ScaledPicture&) = delete;
    ScaledPicture& operator=(const ScaledPicture&) = delete;

    // Makes the offscreen picture `size` pixels (again, when the size changed), binds it for
    // drawing with the viewport over all of it, and clears its colour to `clear` and its depth.
    // False, drawing nothing, when it cannot be made (said once in the log): bind the window's
    // framebuffer again and draw straight into it then.
    bool Begin(glm::ivec2 size, const glm::vec4& clear);
    // Binds `framebuffer` again and stretches what was drawn over its current viewport, colour
    // and depth, replacing what was there. Leaves depth testing off.
    void Present(GLuint framebuffer);

private:
    bool Make(glm::ivec2 size);
    void Free();

    GLuint _framebuffer = 0, _color = 0, _depth = 0;
    glm::ivec2 _size{0};
    bool _broken = false;
    gl::Program _program;
    GLuint _emptyVertexArray = 0;  // the triangle's corners come from the vertex index
};

}  // namespace engine
