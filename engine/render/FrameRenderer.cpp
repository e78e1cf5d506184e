/*
 * Draws one frame: clears the window to black, draws the world through the main camera, then lays
 * the interface over it. World and interface share one texture store, which AddPortrait also feeds
 * with painted figures. The given scene is made active for the drawing, and the previous one is
 * put back at the end.
 */
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

FrameRenderer::FrameRenderer(const AssetDatabase& assets)
    : _textures(assets), _world(assets, _textures), _ui(assets, _textures) {}

void FrameRenderer::Render(Scene& scene, glm::ivec2 viewport) {
    Render(scene, viewport, PictureRect{{0, 0}, viewport});
}

void FrameRenderer::Render(Scene& scene, glm::ivec2 window, const PictureRect& picture) {
    // The whole window first: the bars stay black whatever the picture leaves there.
    glViewport(0, 0, window.x, window.y);
    // glClear leaves depth untouched while depth writes are off, so they are switched on first.
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (picture.size.x <= 0 || picture.size.y <= 0) return;
    const glm::ivec2 viewport = picture.size;
    const auto toPicture = [&] {
        glViewport(picture.origin.x, picture.origin.y, picture.size.x, picture.size.y);
    };
    toPicture();
    Scene* previous = Scene::Active();
    Scene::SetActive(&scene);
    if (const Camera* camera = Camera::main()) {
        const glm::ivec2 scaled = ScaledSize(viewport, _scale);
        GLint target = 0;
        // Read before Begin, so the frame ends up in whichever framebuffer the caller had bound.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        // At full scale, or when Begin fails, the world is drawn straight into the target instead.
        if (scaled != viewport && _scaled.Begin(scaled, {0.f, 0.f, 0.f, 1.f})) {
            _world.Render(scene, *camera, scaled);
            toPicture();
            _scaled.Present(static_cast<GLuint>(target));
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            _world.Render(scene, *camera, viewport);
        }
        // Takes the full picture size, so a lower render scale does not coarsen the interface.
        _ui.RenderWorld(scene, *camera, viewport);
    }
    _ui.RenderScreen(scene, viewport);
    Scene::SetActive(previous);
}

void FrameRenderer::SetRenderScale(float scale) {
    // NaN and infinity fall back to full scale.
    _scale = std::isfinite(scale) ? std::clamp(scale, MIN_RENDER_SCALE, 1.f) : 1.f;
}

void FrameRenderer::AddPortrait(const std::string& sprite, GameObject& figure) {
    _textures.Provide(
        sprite,
        [this, ref = Ref<GameObject>(&figure)]() -> std::optional<std::unique_ptr<gl::Texture>> {
            GameObject* f = ref.Get();
            if (!f) return std::unique_ptr<gl::Texture>();
            return _studio.Paint(*f);
        });
}

}  // namespace engine
