/*
 * Keeps a content box aligned with its viewport and shifts it by a clamped offset. UpdateContent
 * measures both boxes, sets the content's anchors and width, and derives the scroll range;
 * PlaceContent turns the offset into an anchored position. Drags arrive in pixels, are converted
 * to viewport units and go through SetOffset, which uses the range of the last update, so before
 * the first update the offset stays 0.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>
#include <glm/common.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::Fields(FieldVisitor& v) {
    v("content", content);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("dragThreshold", dragThreshold);
}

void ScrollRect::Awake() {
    if (!GetComponent<RectTransform>())
        spdlog::error("ScrollRect on '{}': the object has no RectTransform to be the viewport",
                      transform()->Path());
    const RectTransform* c = content.Get();
    if (!c)
        spdlog::error("ScrollRect on '{}': no content to scroll", transform()->Path());
    else if (!c->transform()->IsChildOf(transform()))
        spdlog::error("ScrollRect on '{}': its content '{}' is not below it", transform()->Path(),
                      c->transform()->Path());
    if (!(dragThreshold >= 0.f))
        spdlog::error("ScrollRect on '{}': dragThreshold {} is negative; 0 is used",
                      transform()->Path(), dragThreshold);
}

void ScrollRect::SetOffset(glm::vec2 offset) {
    _offset = offset;
    // An explicit offset cancels a pending ScrollToEnd.
    _toEnd = false;
    if (RectTransform* c = content.Get()) PlaceContent(*c);
}

void ScrollRect::ScrollToEnd() {
    _toEnd = true;
}

void ScrollRect::UpdateContent() {
    const auto* viewport = GetComponent<RectTransform>();
    RectTransform* c = content.Get();
    if (!viewport || !c) return;
    const glm::vec2 view = viewport->localSize();
    auto* row = c->GetComponent<HorizontalLayoutGroup>();
    // A disabled group counts as no row: the content keeps its own width and scrolls from the
    // left.
    if (row && !row->enabled()) row = nullptr;
    _reversed = row && row->reverseArrangement;
    _range = {0.f, 0.f};
    const float laidOutWidth = c->sizeDelta.x;
    if (horizontal) {
        // Pins the content's left edge to the viewport's, so anchoredPosition.x is the distance
        // between them.
        c->anchorMin.x = c->anchorMax.x = 0.f;
        c->pivot.x = 0.f;
        // With a view of 400, a row that needs 470 makes the content 470 wide and the range 70; a
        // row that needs 300 is widened to 400, with range 0.
        if (row) c->sizeDelta.x = std::max(view.x, row->PreferredWidth(view.x));
        _range.x = std::max(0.f, c->sizeDelta.x - view.x);
    }
    if (vertical) {
        c->anchorMin.y = c->anchorMax.y = 1.f;
        c->pivot.y = 1.f;
        _range.y = std::max(0.f, c->sizeDelta.y - view.y);
    }
    // Has to follow the range computed above, which is the far end for the new size.
    if (_toEnd) _offset = _range;
    _toEnd = false;
    PlaceContent(*c);
    // The row lays itself out every frame; only a width changed here, possibly after its own
    // layout ran this frame, needs the row laid out again before the frame is drawn.
    if (row && c->sizeDelta.x != laidOutWidth) row->ApplyLayout();
}

void ScrollRect::PlaceContent(RectTransform& c) {
    // _range is as of the last update; a drag between updates stays inside it.
    for (int axis = 0; axis < 2; ++axis)
        _offset[axis] =
            std::isfinite(_offset[axis]) ? std::clamp(_offset[axis], 0.f, _range[axis]) : 0.f;
    // For a reversed row with range 70, offset 0 gives -70, which brings the content's right edge
    // to the viewport's; offset 70 gives 0 and shows the left end.
    if (horizontal) c.anchoredPosition.x = _reversed ? _offset.x - _range.x : -_offset.x;
    if (vertical) c.anchoredPosition.y = _offset.y;
}

bool ScrollRect::PassesDragThreshold(glm::vec2 startPixels, glm::vec2 nowPixels) const {
    const auto* viewport = GetComponent<RectTransform>();
    if (!viewport) return false;
    const glm::vec2 unit = viewport->pixelsPerUnit();
    const glm::vec2 moved = glm::abs(nowPixels - startPixels);
    const float threshold = std::max(0.f, dragThreshold);
    // Each axis counts by itself: at 2 pixels per unit, a threshold of 20 takes 40 pixels along
    // one scrolled axis. A unit of 0 is ruled out before the division.
    return (horizontal && unit.x > 0.f && moved.x / unit.x >= threshold) ||
           (vertical && unit.y > 0.f && moved.y / unit.y >= threshold);
}

void ScrollRect::Drag(glm::vec2 screenDelta) {
    const auto* viewport = GetComponent<RectTransform>();
    if (!viewport || !isActiveAndEnabled()) return;
    const glm::vec2 unit = viewport->pixelsPerUnit();
    glm::vec2 o = _offset;
    // The content follows the finger: right moves it right (the offset falls, or rises for a
    // reversed row), up moves it up.
    if (horizontal && unit.x > 0.f) o.x += (_reversed ? 1.f : -1.f) * screenDelta.x / unit.x;
    if (vertical && unit.y > 0.f) o.y += screenDelta.y / unit.y;
    SetOffset(o);
}

}  // namespace engine
