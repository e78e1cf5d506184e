// TextAnchor: where content sits inside a box, for text alignment and for the alignment of the
// children of a layout group.
#pragma once

#include <array>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
constexpr std::array<std::string_view, 9> EnumNames(TextAnchor) {
    return {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
}

// Share of the free space that goes before the content: x from the left, y from the top
// (0, 0.5 or 1 each).
inline glm::vec2 AlignmentFactors(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace engine
