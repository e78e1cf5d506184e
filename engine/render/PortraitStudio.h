// PortraitStudio: pictures of lone figures (a monster template) for the interface to show as
// images, drawn by the world renderer itself, so a portrait always shows the shapes, materials
// and proportions the figure has in play.
//
// A portrait is SIZE x SIZE RGBA pixels, transparent around the figure, which stands in its rest
// pose and is seen from its front-left, a little from above, without perspective, framed by the
// bounds of its meshes with a small margin. A dark rim around the silhouette lets it read on any
// button colour. The figure is drawn SUPERSAMPLE times larger into the studio's own framebuffer
// and shrunk on the CPU, which smooths its edges.
//
// Painting needs the window's context current; it may happen in the middle of a frame (the
// interface asks for an image while it draws), so Paint puts back every piece of GL state it
// changes. FramePortrait and FinishPortrait are pure and need no context.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/Gl.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class GameObject;

// How the studio sees a figure: the eye, and whether there is anything to see.
struct PortraitFraming {
    WorldView view;
    bool empty = true;  // no drawable mesh: nothing to paint
};

// The eye that frames `figure` (its active, enabled, drawable meshes in the rest pose, placed as
// the world renderer places them from the figure's own transform down).
PortraitFraming FramePortrait(const GameObject& figure);

// The finished portrait (`size` x `size`, rows from the top) of `raw`: the framebuffer read back,
// `size * supersample` pixels a side, rows from the bottom, straight alpha.
std::vector<uint8_t> FinishPortrait(const std::vector<uint8_t>& raw, int size, int supersample);

class PortraitStudio {
public:
    static constexpr int SIZE = 192;  // pixels a side of a portrait
    static constexpr int SUPERSAMPLE = 2;

    // Nothing is created in GL until the first Paint.
    explicit PortraitStudio(WorldRenderer& world) : _world(world) {}
    ~PortraitStudio();
    PortraitStudio(const PortraitStudio&) = delete;
    PortraitStudio& operator=(const PortraitStudio&) = delete;

    // The portrait of `figure`; null when it has nothing to draw (or the framebuffer cannot be
    // made, which is logged); nothing while the world renderer is drawing, when it must be asked
    // again later (see TextureCache::Painter).
    std::optional<std::unique_ptr<gl::Texture>> Paint(GameObject& figure);

    // Portraits painted so far.
    int painted() const { return _painted; }

private:
    bool EnsureFramebuffer();

    WorldRenderer& _world;
    GLuint _framebuffer = 0, _color = 0, _depth = 0;
    bool _broken = false;  // the framebuffer could not be made: no portraits this run
    int _painted = 0;
};

}  // namespace engine
