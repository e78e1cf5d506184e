// A one-channel texture (the font atlases) draws exactly as white with that alpha: blended over
// a coloured ground, each texel gives the colour an RGBA copy of it gave.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/Window.h"

namespace {

constexpr const char* VERTEX = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() {
    vUv = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";
// Samples as the interface's shader does, without its tint.
constexpr const char* FRAGMENT = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv); }
)";

TEST(AlphaTexture, BlendsAsWhiteWithItsAlpha) {
    engine::Window window("alpha texture", 64, 64);
    constexpr int WIDTH = 8;
    const std::array<uint8_t, WIDTH> alpha = {0, 1, 64, 100, 128, 200, 254, 255};
    const engine::gl::Texture texture = engine::gl::Texture::Alpha(WIDTH, 1, alpha.data());
    EXPECT_EQ(texture.width(), WIDTH);
    EXPECT_EQ(texture.height(), 1);

    const engine::gl::Program program("alpha test", VERTEX, FRAGMENT);
    const engine::gl::Mesh quad({-1.f, -1.f, 1.f, -1.f, 1.f, 1.f, -1.f, 1.f}, {0, 1, 2, 0, 2, 3},
                                {{0, 2}});
    // One pixel per texel, at the texel's centre: the filter returns the texel itself.
    glViewport(0, 0, WIDTH, 1);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.2f, 0.4f, 0.6f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    program.Set("uTexture", 0);
    texture.Bind(0);
    quad.Draw();

    std::vector<uint8_t> pixels(WIDTH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::array<float, 3> ground = {0.2f, 0.4f, 0.6f};
    for (int x = 0; x < WIDTH; ++x) {
        SCOPED_TRACE("texel " + std::to_string(x));
        const float a = alpha[x] / 255.f;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixels[x * 4 + c], (a + (1.f - a) * ground[c]) * 255.f, 1.5f)
                << "channel " << c;
    }
}

}  // namespace
