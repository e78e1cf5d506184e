/*
 * Tints materials at once or through a tween, and can bring the old colours back after a hold. The
 * public tint methods narrow from a subtree to one renderer to one material, and all of them end
 * in ChangeColor, where index -1 selects the renderer's own tint. Delayed steps hold Refs, because
 * the renderer or this component may be destroyed before they run.
 */
#include "game/monsters/ColorChanger.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "engine/tween/Tweens.h"

namespace game {
namespace {

engine::Color ColorOf(engine::Renderer* r, int index) {
    if (index < 0) return r->GetColor();
    auto materials = r->GetMaterials();
    return index < static_cast<int>(materials.size()) ? materials[size_t(index)].color : engine::Color{};
}

void SetColorOf(engine::Renderer* r, int index, const engine::Color& c) {
    if (index < 0) {
        r->SetColor(c);
        return;
    }
    auto materials = r->GetMaterials();
    // A delayed restore may find fewer materials than when the tint began; an index past the end
    // is then ignored.
    if (index < static_cast<int>(materials.size())) materials[size_t(index)].color = c;
}

}  // namespace

void ColorChanger::ChangeColorRec(const engine::Color& color, float transitionTime, float duration) {
    ChangeColorRecFrom(transform(), color, transitionTime, duration);
}

void ColorChanger::ChangeColorRecFrom(engine::Transform* t, const engine::Color& color,
                                      float transitionTime, float duration) {
    if (!t) return;
    for (engine::Renderer* r : t->gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        ChangeColors(r, color, transitionTime, duration);
}

void ColorChanger::ChangeColors(engine::Renderer* targetRenderer, const engine::Color& color,
                                float transitionTime, float duration) {
    if (!targetRenderer) return;
    const int count = static_cast<int>(targetRenderer->GetMaterials().size());
    if (count == 0) {
        ChangeColor(targetRenderer, -1, color, transitionTime, duration);
        return;
    }
    for (int i = 0; i < count; ++i) ChangeColor(targetRenderer, i, color, transitionTime, duration);
}

void ColorChanger::ChangeColor(engine::Renderer* r, int index, const engine::Color& color,
                               float transitionTime, float duration) {
    // Read before anything changes: it supplies the alpha to keep and the colour to return to.
    const engine::Color initial = ColorOf(r, index);
    const engine::Color target(color.r, color.g, color.b, initial.a);
    const engine::Ref<engine::Renderer> renderer(r);
    const engine::Ref<ColorChanger> self(this);
    // With transitionTime 0.5 and duration 2, the colour fades in for 0.5 s, holds for 2 s and
    // fades back over 1 s, twice the time it took to arrive.
    if (transitionTime != 0) {
        engine::Tween tween = index < 0 ? engine::Tweens::Tint(r, target, transitionTime)
                                        : engine::Tweens::TintMaterial(r, index, target, transitionTime);
        tween.OnComplete([self, renderer, index, initial, transitionTime, duration] {
            ColorChanger* changer = self.Get();
            // Without a positive duration the new colour simply stays.
            if (!changer || duration <= 0) return;
            changer->InvokeCallback(duration, [self, renderer, index, initial, transitionTime] {
                // The -1 makes the way back final; a positive duration here would schedule yet
                // another return.
                if (ColorChanger* c = self.Get(); c && renderer)
                    c->ChangeColor(renderer.Get(), index, initial, 2 * transitionTime, -1);
            });
        });
        return;
    }
    SetColorOf(r, index, target);
    // Without a transition the old colour also returns in one step, alpha included.
    if (duration > 0)
        InvokeCallback(duration, [renderer, index, initial] {
            if (engine::Renderer* rr = renderer.Get()) SetColorOf(rr, index, initial);
        });
}

void ColorChanger::SetMatRec(engine::Transform* t, const engine::Material& m) {
    if (!t) return;
    for (engine::Renderer* r : t->gameObject()->GetComponentsInChildren<engine::Renderer>(false)) {
        auto materials = r->GetMaterials();
        // Only the first material is replaced and the others stay. Unlike a tint, the fallback for
        // a renderer without materials takes the alpha of m's colour too.
        if (!materials.empty())
            materials[0] = m;
        else
            r->SetColor(m.color);
    }
}

}  // namespace game
