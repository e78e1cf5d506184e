// UiEventSystem: the scene's user-interface touch handling. It knows the enabled canvases, answers
// hit tests in screen pixels, and is the input module's touch claimer: a finger that goes down on
// an interactable button is kept for that button (no gesture sees it) and clicks it when it lifts
// over the same button.
//
// Hit test: root screen canvases are searched from the top (higher sortingOrder first; for equal
// orders the canvas enabled later first). Inside a canvas, later objects in scene order lie on top
// of earlier ones, and inactive objects (with everything below them) and disabled graphics are
// never hit. The top-most raycast-target graphic under the point stops the search: the touch goes
// to the button on it or above it in the hierarchy, if that button is interactable, and to nobody
// in the interface otherwise (so it is left to the gestures), unless the graphic lies inside a
// scroll rect: a touch there is the interface's in any case, a tap on a button inside it clicks
// the button as anywhere else, and a move past the scroll rect's drag threshold turns the touch
// into a drag of its content (the button is let go without a click).
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/ATouchClaimer.h"

namespace engine {

class AGraphic;
class Button;
class Canvas;
class ScrollRect;

class UiEventSystem final : public SceneSystem, public ATouchClaimer {
public:
    // Registers itself as the scene's touch claimer.
    explicit UiEventSystem(Scene& scene);

    // The UI event system of `scene`, created on first use (a canvas does it when enabled).
    static UiEventSystem& Of(Scene& scene);

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(const Canvas* canvas);
    // Enabled root screen canvases on active objects, top-most first. World canvases are never
    // among them: they are drawn in the 3D picture and take no touches.
    std::vector<Canvas*> CanvasesTopFirst() const;
    // Enabled root world canvases on active objects, in the order they were enabled.
    std::vector<Canvas*> WorldCanvases() const;

    // The top-most raycast-target graphic under `screenPoint`; nullptr when none.
    AGraphic* RaycastGraphic(glm::vec2 screenPoint) const;
    // The interactable button a touch at `screenPoint` would press; nullptr when none.
    Button* ButtonAt(glm::vec2 screenPoint) const;

    bool ClaimTouch(const Touch& touch) override;
    void ClaimedTouchChanged(const Touch& touch) override;

private:
    struct Press {
        int fingerId;
        Ref<Button> button;      // pressed, until the touch lifts or becomes a drag
        Ref<ScrollRect> scroll;  // the scroll rect the touch went down in, if any
        bool dragging = false;
    };
    // A move of a claimed touch: a drag of its scroll rect once past the threshold.
    void Moved(Press& press, const Touch& touch);

    Scene& _scene;
    std::vector<Ref<Canvas>> _canvases;  // in the order they were enabled
    std::vector<Press> _presses;
};

}  // namespace engine
