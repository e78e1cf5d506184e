// GridLayoutGroup: places the active children in cells of `cellSize` (which becomes each child's
// size), row by row from the top-left, `spacing` units apart. The number of columns is as many
// as fit the padded width (Flexible), or fixed by constraintCount as a column or a row count;
// the block of used cells follows childAlignment.
#pragma once

#include <array>
#include <string_view>

#include "engine/ui/ALayoutGroup.h"

namespace engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
constexpr std::array<std::string_view, 3> EnumNames(GridConstraint) {
    return {"Flexible", "FixedColumnCount", "FixedRowCount"};
}

class GridLayoutGroup final : public ALayoutGroup {
public:
    glm::vec2 cellSize{100.f, 100.f};
    glm::vec2 spacing{0.f, 0.f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Fields(FieldVisitor& v) override;
    // Also reports a cell size or constraint count that cannot make a grid.
    void Awake() override;

    // Columns used for `childCount` children in a padded width of `contentWidth` units.
    int ColumnCount(int childCount, float contentWidth) const;

protected:
    void Arrange(const std::vector<RectTransform*>& children, glm::vec2 contentTopLeft,
                 glm::vec2 contentSize) override;
};

}  // namespace engine
