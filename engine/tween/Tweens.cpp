/*
 * Builds each tween from two closures: one takes the start value when the tween begins, the other
 * blends from it towards the end value and writes the result. The public calls go through shared
 * builders such as MoveTween, or straight to Custom, which checks target and duration and hands
 * the closures to the TweenSystem of the target's scene. A start value that is read sits behind a
 * shared_ptr, because both closures must see the same one. Targets are held through a Ref and
 * tested before use, as they may be destroyed while the tween runs.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include <tweeny/easing.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {

// Height of a hop at fraction f of it, 0 at both ends and `height` at the middle: rising as a
// decelerating quad, falling as an accelerating one, which together make one parabola.
float Hop(float f, float height) {
    using E = tweeny::easing;
    // With height 2, f = 0.25 gives 1.5 on the way up, f = 0.5 gives the full 2 and f = 0.75 gives
    // 1.5 on the way down. Both halves have the value `height` where they meet, so there is no
    // step at the top.
    return f < 0.5f ? E::quadraticOut.run(f * 2.f, 0.f, height)
                    : E::quadraticIn.run(f * 2.f - 1.f, height, 0.f);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float p) {
    // The ends are answered as they are, since slerp and normalize could add rounding errors to
    // them. For p outside [0, 1], which back and elastic curves produce, slerp carries on past the
    // ends.
    if (p == 0.f) return a;
    if (p == 1.f) return b;
    return glm::normalize(glm::slerp(a, b, p));  // glm takes the shorter arc
}

enum class Axis { All, X, Y, Z };

// A null `t` is let through to Custom, which logs it under the name in `what` and answers an empty
// handle.
Tween MoveTween(Transform* t, const glm::vec3& to, float duration, bool world, Axis axis,
                std::string_view what) {
    auto from = std::make_shared<glm::vec3>();
    Ref<Transform> ref = t;
    return Tweens::Custom(
        t, duration,
        [from, ref, world] {
            if (!ref) return false;
            *from = world ? ref->position() : ref->localPosition;
            return true;
        },
        [from, to, ref, world, axis](float p) {
            if (!ref) return;
            // Read anew at each step: with a single axis the other two coordinates are written
            // back as they are now, so a MoveX and a MoveY tween can run on one transform
            // together.
            glm::vec3 v = world ? ref->position() : ref->localPosition;
            const glm::vec3 m = Tweens::Mix(*from, to, p);
            switch (axis) {
                case Axis::All:
                    v = m;
                    break;
                case Axis::X:
                    v.x = m.x;
                    break;
                case Axis::Y:
                    v.y = m.y;
                    break;
                case Axis::Z:
                    v.z = m.z;
                    break;
            }
            if (world)
                ref->SetPosition(v);
            else
                ref->localPosition = v;
        },
        what);
}

// Blends along the straight line and adds the hop to y. The linear ease is set on the finished
// handle, so a caller's later SetEase replaces it; on the empty handle of a refused call it does
// nothing.
Tween JumpTween(Transform* t, const glm::vec3& to, float height, int jumps, float duration,
                bool world, std::string_view what) {
    if (jumps < 1) {
        spdlog::error("{}: {} jumps; making one", what, jumps);
        jumps = 1;
    }
    // NaN or infinity would spoil y even at the end of the jump, because infinity times 0 is NaN.
    if (!std::isfinite(height)) {
        spdlog::error("{}: jump height {} is not a number; jumping flat", what, height);
        height = 0.f;
    }
    auto from = std::make_shared<glm::vec3>();
    Ref<Transform> ref = t;
    return Tweens::Custom(
               t, duration,
               [from, ref, world] {
                   if (!ref) return false;
                   *from = world ? ref->position() : ref->localPosition;
                   return true;
               },
               [from, to, ref, world, height, jumps](float p) {
                   if (!ref) return;
                   glm::vec3 v = Tweens::Mix(*from, to, p);
                   // The whole part counts finished hops and the rest is the fraction of the
                   // current one. With 3 jumps, p = 0.5 gives 1.5: the second hop is at its top.
                   // At p = 1 it is 3, the fraction is 0 and nothing is added to `to`.
                   const float hops = p * float(jumps);
                   v.y += Hop(hops - std::floor(hops), height);
                   if (world)
                       ref->SetPosition(v);
                   else
                       ref->localPosition = v;
               },
               what)
        .SetEase(Ease::Linear);
}

Tween RotateTween(Transform* t, const glm::vec3& eulerDegrees, float duration, bool world,
                  std::string_view what) {
    auto from = std::make_shared<glm::quat>();
    // Only the final orientation matters from here on: 360 degrees about an axis is the same
    // orientation as 0, so it makes no full turn. RotateAround is the call for that.
    const glm::quat to = QuatFromEuler(eulerDegrees);
    Ref<Transform> ref = t;
    return Tweens::Custom(
        t, duration,
        [from, ref, world] {
            if (!ref) return false;
            *from = world ? ref->rotation() : ref->localRotation;
            return true;
        },
        [from, to, ref, world](float p) {
            if (!ref) return;
            const glm::quat q = Slerp(*from, to, p);
            if (world)
                ref->SetRotation(q);
            else
                ref->localRotation = q;
        },
        what);
}

// The renderer's colours that a tint or fade reads and writes: its materials one by one, or its
// single colour when it has none (a sprite). `only` >= 0 keeps one material.
struct Swatches {
    Ref<Renderer> renderer;
    int only = -1;
    std::vector<Color> from;

    // Replaces the stored start colours with the present ones. Answering false ends the tween
    // without callbacks.
    bool Read() {
        Renderer* r = renderer.Get();
        if (!r) return false;
        from.clear();
        const auto materials = r->GetMaterials();
        if (only >= 0) {
            // TintMaterial checked the index when the tween was made, but the materials may have
            // changed during the delay.
            if (size_t(only) >= materials.size()) return false;
            from.push_back(materials[only].color);
        } else if (materials.empty()) {
            from.push_back(r->GetColor());
        } else {
            for (const Material& m : materials) from.push_back(m.color);
        }
        return true;
    }

    // Writes f(start colour) into each colour still there.
    template <class F>
    void Write(F&& f) {
        Renderer* r = renderer.Get();
        if (!r) return;
        // Fetched again for each write, as the materials may differ from those Read saw. The
        // assignments below reach the renderer's own materials through this view.
        const auto materials = r->GetMaterials();
        // from[0] exists here: a tween writes only after Read succeeded, and with `only` set Read
        // stores exactly one colour.
        if (only >= 0) {
            if (size_t(only) < materials.size()) materials[only].color = f(from[0]);
        } else if (materials.empty()) {
            if (!from.empty()) r->SetColor(f(from[0]));
        } else {
            // Bounded by both lists: with 2 colours stored and 3 materials now, the third has no
            // start colour and is left alone.
            for (size_t i = 0; i < materials.size() && i < from.size(); ++i)
                materials[i].color = f(from[i]);
        }
    }
};

Tween TintTween(Renderer* r, int only, const Color& to, float duration, bool alphaOnly,
                std::string_view what) {
    // Shared by both closures, so that Write finds the colours Read stored.
    auto swatches = std::make_shared<Swatches>();
    swatches->renderer = r;
    swatches->only = only;
    return Tweens::Custom(
        r, duration, [swatches] { return swatches->Read(); },
        [swatches, to, alphaOnly](float p) {
            // Blends from the stored start colour; starting from the current one would compound
            // the change with each step. With `alphaOnly`, red, green and blue are written back as
            // they were when the tween began.
            swatches->Write([&](const Color& from) {
                if (!alphaOnly) return Tweens::Mix(from, to, p);
                Color c = from;
                c.a = Tweens::Mix(from.a, to.a, p);
                return c;
            });
        },
        what);
}

}  // namespace

void Tweens::Refuse(std::string_view what, std::string_view why) {
    spdlog::error("{}: {}; no tween started", what, why);
}

TweenSystem* Tweens::SystemFor(Component* target, std::string_view what) {
    if (!target) {
        Refuse(what, "the target is missing");
        return nullptr;
    }
    Scene* scene = target->scene();
    // Checked before TweenSystem::Of, which would otherwise create a system in a scene that is not
    // live.
    if (!scene || !scene->live()) {
        Refuse(what, "the target '" + target->transform()->Path() + "' is not in a live scene");
        return nullptr;
    }
    return &TweenSystem::Of(*scene);
}

float Tweens::CheckDuration(float duration, std::string_view what) {
    // NaN fails the first comparison and takes the error path along with negative values. Zero is
    // accepted: such a tween writes its end value in its first step after the delay.
    if (duration >= 0.f && !std::isinf(duration)) return duration;
    spdlog::error("{}: duration {} is not a finite number of seconds >= 0; using 0", what,
                  duration);
    return 0.f;
}

Tween Tweens::Custom(Component* target, float duration, std::function<bool()> begin,
                     std::function<void(float)> apply, std::string_view what) {
    // The target comes before the duration, so a refused call logs one error and not two. Neither
    // closure runs here; the target's value stays as it is until the tween begins.
    TweenSystem* system = SystemFor(target, what);
    if (!system) return {};
    return system->Add(target, CheckDuration(duration, what), std::move(begin), std::move(apply));
}

Tween Tweens::Move(Transform* t, const glm::vec3& to, float duration) {
    return MoveTween(t, to, duration, true, Axis::All, "Tweens::Move");
}
Tween Tweens::MoveX(Transform* t, float to, float duration) {
    // The zeros are fillers: MoveTween blends all three coordinates but writes just the one its
    // Axis names. The other axis forms work the same way.
    return MoveTween(t, {to, 0.f, 0.f}, duration, true, Axis::X, "Tweens::MoveX");
}
Tween Tweens::MoveY(Transform* t, float to, float duration) {
    return MoveTween(t, {0.f, to, 0.f}, duration, true, Axis::Y, "Tweens::MoveY");
}
Tween Tweens::MoveZ(Transform* t, float to, float duration) {
    return MoveTween(t, {0.f, 0.f, to}, duration, true, Axis::Z, "Tweens::MoveZ");
}
Tween Tweens::MoveLocal(Transform* t, const glm::vec3& to, float duration) {
    return MoveTween(t, to, duration, false, Axis::All, "Tweens::MoveLocal");
}
Tween Tweens::MoveLocalX(Transform* t, float to, float duration) {
    return MoveTween(t, {to, 0.f, 0.f}, duration, false, Axis::X, "Tweens::MoveLocalX");
}
Tween Tweens::MoveLocalY(Transform* t, float to, float duration) {
    return MoveTween(t, {0.f, to, 0.f}, duration, false, Axis::Y, "Tweens::MoveLocalY");
}
Tween Tweens::MoveLocalZ(Transform* t, float to, float duration) {
    return MoveTween(t, {0.f, 0.f, to}, duration, false, Axis::Z, "Tweens::MoveLocalZ");
}

Tween Tweens::Jump(Transform* t, const glm::vec3& to, float height, int jumps, float duration) {
    return JumpTween(t, to, height, jumps, duration, true, "Tweens::Jump");
}
Tween Tweens::JumpLocal(Transform* t, const glm::vec3& to, float height, int jumps,
                        float duration) {
    return JumpTween(t, to, height, jumps, duration, false, "Tweens::JumpLocal");
}

Tween Tweens::Rotate(Transform* t, const glm::vec3& eulerDegrees, float duration) {
    return RotateTween(t, eulerDegrees, duration, true, "Tweens::Rotate");
}
Tween Tweens::RotateLocal(Transform* t, const glm::vec3& eulerDegrees, float duration) {
    return RotateTween(t, eulerDegrees, duration, false, "Tweens::RotateLocal");
}

Tween Tweens::RotateAround(Transform* t, const glm::vec3& axis, float degrees, float duration,
                           AxisSpace space) {
    const float length = glm::length(axis);
    // Negated so that a NaN length is refused too. A length near 0 is refused because the division
    // below would give no usable direction.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        Refuse("Tweens::RotateAround", "the axis has no direction");
        return {};
    }
    const glm::vec3 unit = axis / length;
    const float radians = glm::radians(degrees);
    auto from = std::make_shared<glm::quat>();
    Ref<Transform> ref = t;
    return Custom(
        t, duration,
        [from, ref, space] {
            if (!ref) return false;
            *from = space == AxisSpace::World ? ref->rotation() : ref->localRotation;
            return true;
        },
        [from, ref, space, unit, radians](float p) {
            if (!ref) return;
            // The angle is scaled instead of blending two rotations, since a blend takes the
            // shorter arc and would lose full turns. With 720 degrees, p = 0.25 turns by 180 and p
            // = 0.5 by 360.
            const glm::quat turn = glm::angleAxis(radians * p, unit);
            // The order of the product picks the axes: with `turn` on the left it is about the
            // world's axes, on the right about the object's own. Both start from the stored
            // rotation, so rounding errors do not pile up over the steps.
            if (space == AxisSpace::World)
                ref->SetRotation(glm::normalize(turn * *from));
            else
                ref->localRotation = glm::normalize(*from * turn);
        },
        "Tweens::RotateAround");
}

// Writes the whole scale at each step. Of two scale tweens running on one transform, the one made
// later wins, as tweens move in creation order.
Tween Tweens::Scale(Transform* t, const glm::vec3& to, float duration) {
    auto from = std::make_shared<glm::vec3>();
    Ref<Transform> ref = t;
    return Custom(
        t, duration,
        [from, ref] {
            if (!ref) return false;
            *from = ref->localScale;
            return true;
        },
        [from, to, ref](float p) {
            if (ref) ref->localScale = Mix(*from, to, p);
        },
        "Tweens::Scale");
}
Tween Tweens::Scale(Transform* t, float to, float duration) {
    return Scale(t, glm::vec3(to), duration);
}

Tween Tweens::Tint(Renderer* r, const Color& to, float duration) {
    return TintTween(r, -1, to, duration, false, "Tweens::Tint");
}

Tween Tweens::TintMaterial(Renderer* r, int materialIndex, const Color& to, float duration) {
    // A null `r` skips this check and goes on to Custom, which logs the missing target. With 2
    // materials, indices 0 and 1 pass.
    if (r && (materialIndex < 0 || size_t(materialIndex) >= r->GetMaterials().size())) {
        Refuse("Tweens::TintMaterial", std::string("'") + r->transform()->Path() + "' has no material " +
                                           std::to_string(materialIndex) + " (it has " +
                                           std::to_string(r->GetMaterials().size()) + ")");
        return {};
    }
    return TintTween(r, materialIndex, to, duration, false, "Tweens::TintMaterial");
}

Tween Tweens::Fade(Renderer* r, float alpha, float duration) {
    // Red, green and blue only fill the Color; with the `true` flag TintTween uses just its alpha.
    return TintTween(r, -1, Color(0.f, 0.f, 0.f, alpha), duration, true, "Tweens::Fade");
}

Tween Tweens::Float(Component* target, float from, float to, float duration,
                    std::function<void(float)> onValue) {
    // Calling an empty std::function throws, and that would happen in a later frame, far from the
    // call that caused it.
    if (!onValue) {
        Refuse("Tweens::Float", "there is no function to hand the value to");
        return {};
    }
    Ref<Component> owner = target;
    // The start value is given by the caller, so beginning only confirms that the target still
    // exists.
    return Custom(
        target, duration, [owner] { return bool(owner); },
        [owner, from, to, onValue](float p) {
            if (owner) onValue(Mix(from, to, p));
        },
        "Tweens::Float");
}

namespace {
// Looks the system up with GetSystem and not TweenSystem::Of, so that stopping or asking about
// tweens does not create one. A null target fails both casts and gives nullptr.
TweenSystem* ExistingSystemOf(Object* target) {
    Scene* scene = nullptr;
    if (auto* c = dynamic_cast<Component*>(target))
        scene = c->scene();
    else if (auto* g = dynamic_cast<GameObject*>(target))
        scene = g->scene();
    return scene ? scene->GetSystem<TweenSystem>() : nullptr;
}
}  // namespace

int Tweens::Kill(Object* target, bool complete) {
    // Without a system the scene has no tweens to end, so the answer is 0.
    TweenSystem* system = ExistingSystemOf(target);
    return system ? system->Kill(target, complete) : 0;
}

bool Tweens::IsTweening(Object* target) {
    TweenSystem* system = ExistingSystemOf(target);
    return system && system->IsTweening(target);
}

}  // namespace engine
