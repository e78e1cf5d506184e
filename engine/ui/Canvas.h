// Canvas: the root of a user-interface tree. A root canvas covers the whole screen and maps the
// layout's reference resolution (1248 x 2688 by default) to the screen size of the moment
// (Services::ScreenWidth/Height): the scale factor follows the width, the height, or a blend of
// the two (matchWidthOrHeight 0 = width, 1 = height, blended in log space so that halving one side
// and doubling the other cancel out). Widgets below it size and place themselves in reference
// units; their pixels are reference units times the scale factor.
//
// Root canvases are hit-tested in sortingOrder (higher on top; equal orders: the canvas enabled
// later is on top). A canvas below another canvas is part of its parent: its own sortingOrder
// and scaling are not used.
//
// A WorldSpace canvas (a health bar over a monster) is not on the screen but in the 3D world: its
// object's Transform places it, its own RectTransform's sizeDelta is its size in world units
// around its pivot, and its widgets lay out in that plane as usual, in world units (scale factor
// 1). It is seen from the side its transform faces (+Z), with its x axis running to the viewer's
// right. It takes no touches.
#pragma once

#include <cstdint>

#include <array>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class RenderMode { ScreenSpace, WorldSpace };
constexpr std::array<std::string_view, 2> EnumNames(RenderMode) {
    return {"ScreenSpace", "WorldSpace"};
}

class Canvas final : public Component {
public:
    static constexpr float REFERENCE_WIDTH = 1248.f;
    static constexpr float REFERENCE_HEIGHT = 2688.f;

    glm::vec2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    float matchWidthOrHeight = 0.f;  // 0 matches width, 1 height
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpace;

    void Fields(FieldVisitor& v) override;
    // Reports a resolution or match value that cannot scale anything.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per reference unit, for the current screen size. 1 when the reference
    // resolution is unusable, and for a world canvas (whose units are world units).
    float scaleFactor() const;
    // No enabled canvas above this one.
    bool isRootCanvas() const;
    // The top-most canvas of this tree (this one when it is a root).
    const Canvas* rootCanvas() const;
    // A root canvas placed in the world.
    bool isWorldCanvas() const { return renderMode == RenderMode::WorldSpace && isRootCanvas(); }

private:
    // rootCanvas() as of Scene::hierarchyVersion() `_rootVersion`.
    mutable const Canvas* _root = nullptr;
    mutable uint64_t _rootVersion = 0;
};

}  // namespace engine
