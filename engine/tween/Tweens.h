// Tweens: the calls that start tweens on scene objects, and stop them. Each call answers a Tween
// handle for chaining settings (ease, delay, loops, callbacks). The tween belongs to the tween
// system of its target's scene and ends silently with its target.
//
// Start values are read when a tween begins, that is after its delay, so a delayed tween that
// follows another on the same value continues from where that one left it. Durations are
// seconds of scaled game time unless the tween is set to unscaled time. Bad arguments (no target,
// a negative or non-finite duration, a zero axis, no jumps) are logged with what was wrong; the
// call then answers an empty handle or uses the nearest sensible value, as each call says.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Renderer;
class Transform;
class TweenSystem;

// Which axes a rotation by an angle turns about.
enum class AxisSpace { Self, World };

class Tweens {
public:
    // The curve of a tween whose ease was not set (or set to Ease::Default).
    static constexpr Ease DEFAULT_EASE = Ease::OutQuad;

    // Moves to a world (Move) or local (MoveLocal) position; the axis forms change one coordinate
    // and leave the others free for other code or other tweens.
    static Tween Move(Transform* t, const glm::vec3& to, float duration);
    static Tween MoveX(Transform* t, float to, float duration);
    static Tween MoveY(Transform* t, float to, float duration);
    static Tween MoveZ(Transform* t, float to, float duration);
    static Tween MoveLocal(Transform* t, const glm::vec3& to, float duration);
    static Tween MoveLocalX(Transform* t, float to, float duration);
    static Tween MoveLocalY(Transform* t, float to, float duration);
    static Tween MoveLocalZ(Transform* t, float to, float duration);

    // Hops to a world (Jump) or local (JumpLocal) position in `jumps` equal hops: the straight
    // line from start to end, raised by `height` at the middle of each hop along a parabola (the
    // path of a thrown body), so a one-hop jump is at its top at half its time. Unlike the other
    // tweens a jump is linear unless an ease is set; the ease applies to the progress of the
    // whole jump. Ends exactly at `to`. Fewer than one jump counts as one.
    static Tween Jump(Transform* t, const glm::vec3& to, float height, int jumps, float duration);
    static Tween JumpLocal(Transform* t, const glm::vec3& to, float height, int jumps,
                           float duration);

    // Turns to Euler angles (degrees, world or local), the shortest way round.
    static Tween Rotate(Transform* t, const glm::vec3& eulerDegrees, float duration);
    static Tween RotateLocal(Transform* t, const glm::vec3& eulerDegrees, float duration);
    // Turns by `degrees` about `axis` (the object's own axes, or the world's), added to the
    // rotation it has when the tween begins; 720 degrees makes two full turns.
    static Tween RotateAround(Transform* t, const glm::vec3& axis, float degrees, float duration,
                              AxisSpace space = AxisSpace::Self);

    // Local scale to a vector, or to the same value on every axis.
    static Tween Scale(Transform* t, const glm::vec3& to, float duration);
    static Tween Scale(Transform* t, float to, float duration);

    // Colour of a renderer: every material of a mesh (each from its own colour), a sprite's tint.
    static Tween Tint(Renderer* r, const Color& to, float duration);
    // One material of a mesh renderer; an index it does not have is logged and answers an empty
    // handle. A material that disappears while the tween runs is left alone.
    static Tween TintMaterial(Renderer* r, int materialIndex, const Color& to, float duration);
    // Alpha only, keeping each colour's red, green and blue.
    static Tween Fade(Renderer* r, float alpha, float duration);

    // A number from `from` to `to`, handed to `onValue` at every step.
    static Tween Float(Component* target, float from, float to, float duration,
                       std::function<void(float)> onValue);
    // Any value read and written through `get` and `set` (an image's colour, a camera's field of
    // view), from its value when the tween begins to `to`. T is float, glm::vec2/3/4 or Color.
    template <class T>
    static Tween To(Component* target, std::type_identity_t<std::function<T()>> get,
                    std::type_identity_t<std::function<void(const T&)>> set, const T& to,
                    float duration);

    // The building block of all of the above, for values of other modules: `begin` reads the
    // start values when the tween begins (answering false ends it silently: what it writes is
    // gone), `apply` writes the value for an eased progress p (0 start, 1 end). `what` names the
    // call in error lines.
    static Tween Custom(Component* target, float duration, std::function<bool()> begin,
                        std::function<void(float)> apply, std::string_view what = "Tweens::Custom");

    // Ends every tween whose target is `target` (a transform, a renderer, any component or game
    // object: exactly that object, not the ones below it). With `complete` each first jumps to
    // its end and runs OnComplete. Answers how many were ended.
    static int Kill(Object* target, bool complete = false);
    static bool IsTweening(Object* target);

    // Blend between two values at progress p: exactly `a` at 0 and exactly `b` at 1.
    static float Mix(float a, float b, float p) { return a * (1.f - p) + b * p; }
    template <class V>
    static V Mix(const V& a, const V& b, float p) {
        return a * (1.f - p) + b * p;
    }
    static Color Mix(const Color& a, const Color& b, float p) {
        return {Mix(a.r, b.r, p), Mix(a.g, b.g, p), Mix(a.b, b.b, p), Mix(a.a, b.a, p)};
    }

private:
    // The live target's tween system, or nullptr (logged with `what`) when the target is missing
    // or not in a live scene.
    static TweenSystem* SystemFor(Component* target, std::string_view what);
    static void Refuse(std::string_view what, std::string_view why);
    static float CheckDuration(float duration, std::string_view what);
};

template <class T>
Tween Tweens::To(Component* target, std::type_identity_t<std::function<T()>> get,
                 std::type_identity_t<std::function<void(const T&)>> set, const T& to,
                 float duration) {
    if (!get || !set) {
        Refuse("Tweens::To", "needs both a getter and a setter");
        return {};
    }
    auto from = std::make_shared<T>();
    Ref<Component> owner = target;
    return Custom(
        target, duration,
        [from, get, owner] {
            if (!owner) return false;
            *from = get();
            return true;
        },
        [from, set, to, owner](float p) {
            if (owner) set(Mix(*from, to, p));
        },
        "Tweens::To");
}

}  // namespace engine
