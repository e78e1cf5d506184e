// Ease: the shape of a tween's progress over its time. The curves are tweeny's (Penner's
// equations); this only names them for code and content and maps progress through them.
#pragma once

#include <array>
#include <string_view>

namespace engine {

enum class Ease {
    Default,  // the tween manager's default curve, Tweens::DEFAULT_EASE
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr std::array<std::string_view, 32> EnumNames(Ease) {
    return {"Default",   "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",
            "OutQuad",   "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",
            "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",
            "OutExpo",   "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",
            "OutBack",   "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce",
            "OutBounce", "InOutBounce"};
}

// Eased progress for linear progress `t`. Exactly 0 at t <= 0 and exactly 1 at t >= 1, so a
// finished tween lands on its end value; in between, back and elastic curves leave [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace engine
