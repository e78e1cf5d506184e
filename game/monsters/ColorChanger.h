// ColorChanger: tints every material below an object, optionally fading in, holding and fading
// back. Monsters use it while they evolve; capture cubes take the colour of the monster they hold.
// A tint never changes transparency: the target keeps each material's own alpha. A sprite, which
// has no materials, is tinted as one.
#pragma once

#include "engine/core/Color.h"
#include "engine/graphics/Material.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace game {

class ColorChanger : public MVBehaviour {
public:
    // Every renderer on an active object at or below this one.
    void ChangeColorRec(const engine::Color& color, float transitionTime = 0, float duration = -1);
    // The same from another transform.
    void ChangeColorRecFrom(engine::Transform* t, const engine::Color& color, float transitionTime = 0,
                            float duration = -1);
    // Every material of one renderer, in order.
    void ChangeColors(engine::Renderer* targetRenderer, const engine::Color& color,
                      float transitionTime = 0, float duration = -1);
    // Gives `m` to every renderer on an active object at or below `t` (a mesh's first material,
    // a sprite's tint).
    void SetMatRec(engine::Transform* t, const engine::Material& m);

private:
    // One material: index into the renderer's materials, or -1 for a sprite's tint.
    void ChangeColor(engine::Renderer* r, int index, const engine::Color& color, float transitionTime,
                     float duration);
};

}  // namespace game
