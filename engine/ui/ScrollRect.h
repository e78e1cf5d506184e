// ScrollRect: a viewport (this object's box) through which a content box larger than it is seen,
// moved by a finger's drag. The content is a RectTransform below the viewport; on each scrolled
// axis the scroll rect owns its placement: the content's start sits at the viewport's, shifted by
// the scroll offset, which is kept between 0 and the amount by which the content is larger than
// the viewport. The start is the top edge (vertical) and the left edge (horizontal), or the right
// edge for a row laid out right to left (reverseArrangement), where its first child is. A content that carries a
// HorizontalLayoutGroup is sized to its row on the horizontal axis (and never narrower than the
// viewport, so a short row still lines up by the group's alignment); any other content keeps the
// size it has. The content's own scale is taken to be 1.
//
// Touches reach it through the UI event system: a finger that goes down on a graphic inside the
// scroll rect belongs to the interface (no gesture sees it, so a drag here never aims or turns
// anything). While it moves less than dragThreshold along a scrolled axis it is a tap, and a
// button under it is pressed and clicked as anywhere else; once it moves farther, and there is
// something to scroll, the touch becomes a drag: the button's press is let go without a click
// and the content follows the finger from where it went down.
//
// The content is sized and placed every LateUpdate; a row whose width it changes is laid out
// again at once, so children added during a frame are reachable before the next frame's touches.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Component {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    // How far (viewport units: reference units under a root canvas) a finger moves along a
    // scrolled axis before its touch is a drag instead of a tap. Not negative.
    float dragThreshold = 20.f;

    void Fields(FieldVisitor& v) override;
    // Reports a missing viewport box or content, a content that is not below the viewport and a
    // negative threshold.
    void Awake() override;
    void OnDisable() override { _dragging = 0; }
    void LateUpdate() override { UpdateContent(); }

    // Sizes and places the content now, with the offset brought back into range.
    void UpdateContent();

    // How far the content is scrolled from its start, in viewport units: x along the row (the
    // content moves left, or right for a reversed row), y downward (it moves up). (0, 0) shows
    // the start.
    glm::vec2 offset() const { return _offset; }
    // The largest offset on each axis as of the last update; 0 on an axis that is not scrolled
    // or whose content fits.
    glm::vec2 range() const { return _range; }
    bool CanScroll() const { return _range.x > 0.f || _range.y > 0.f; }
    // Applied at once, kept within the range of the last update.
    void SetOffset(glm::vec2 offset);
    // Shows the far end (the row's last child, the bottom) from the next update on, once the
    // content has its new size: what the player wants to see after adding something at the end.
    void ScrollToEnd();

    // The drag of a touch, in screen pixels; called by the UI event system.
    bool PassesDragThreshold(glm::vec2 startPixels, glm::vec2 nowPixels) const;
    void BeginDrag() { ++_dragging; }
    void Drag(glm::vec2 screenDelta);
    void EndDrag() {
        if (_dragging > 0) --_dragging;
    }
    // Some finger drags the content now.
    bool dragging() const { return _dragging > 0; }

private:
    void PlaceContent(RectTransform& c);

    glm::vec2 _offset{0.f};
    glm::vec2 _range{0.f};
    bool _toEnd = false;
    bool _reversed = false;  // the row starts at its right edge (as of the last update)
    int _dragging = 0;
};

}  // namespace engine
