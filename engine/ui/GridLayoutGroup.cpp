/*
 * Arranges children in a grid of equal cells and aligns the grid as one block within the padded
 * area. Arrange asks ColumnCount for the columns, derives the rows from that, then places each
 * child by its index. Awake reports bad content values but leaves them as they are, so ColumnCount
 * has to cope with them itself.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::Fields(FieldVisitor& v) {
    ALayoutGroup::Fields(v);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("constraint", constraint);
    v("constraintCount", constraintCount);
}

void GridLayoutGroup::Awake() {
    ALayoutGroup::Awake();
    if (!(cellSize.x > 0.f) || !(cellSize.y > 0.f))
        spdlog::error("GridLayoutGroup on '{}': cellSize ({}, {}) must be positive",
                      transform()->Path(), cellSize.x, cellSize.y);
    if (constraint != GridConstraint::Flexible && constraintCount < 1)
        spdlog::error("GridLayoutGroup on '{}': constraintCount {} must be at least 1; 1 used",
                      transform()->Path(), constraintCount);
}

int GridLayoutGroup::ColumnCount(int childCount, float contentWidth) const {
    if (childCount <= 0) return 1;
    const int fixed = std::max(1, constraintCount);
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            return fixed;
        case GridConstraint::FixedRowCount:
            // Rounds up, so the rows never exceed the fixed count: 7 children in 3 rows give (7 +
            // 2) / 3 = 3 columns. Fewer rows are possible: 4 children give 2 columns and 2 rows.
            return (childCount + fixed - 1) / fixed;
        case GridConstraint::Flexible:
            break;
    }
    // n cells have n - 1 gaps, so one spacing is added to the width below: cells of 100 with
    // spacing 10 in a width of 320 give 330 / 110 = 3 columns.
    const float step = cellSize.x + spacing.x;
    if (!(step > 0.f)) return childCount;
    // A hair of slack: a width made for exactly n cells must give n columns despite rounding.
    const int fit = static_cast<int>(std::floor((contentWidth + spacing.x + 1e-3f) / step));
    // At least 1, since Arrange divides by the result.
    return std::clamp(fit, 1, childCount);
}

void GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, glm::vec2 contentTopLeft,
                              glm::vec2 contentSize) {
    const int n = static_cast<int>(children.size());
    const int columns = ColumnCount(n, contentSize.x);
    const int usedColumns = std::min(columns, n);
    const int rows = (n + columns - 1) / columns;
    // Sized by the columns in use, so 2 children under a fixed count of 5 are aligned as a block
    // two cells wide.
    const glm::vec2 block{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                          rows * cellSize.y + (rows - 1) * spacing.y};
    const glm::vec2 origin =
        contentTopLeft + (contentSize - block) * AlignmentFactors(childAlignment);
    for (int i = 0; i < n; ++i) {
        RectTransform* c = children[i];
        c->sizeDelta = cellSize;
        const glm::vec2 cell{static_cast<float>(i % columns), static_cast<float>(i / columns)};
        PlaceChild(*c, origin + cell * (cellSize + spacing));
    }
}

}  // namespace engine
