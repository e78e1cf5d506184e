// Button: a widget that runs its onClick listeners when tapped: a finger goes down on it and
// lifts while still over it (the UI event system decides both with the same hit test). A touch
// that goes down on an interactable button belongs to the button: no gesture sees it.
//
// The button's target graphic (its own Image unless content names another) is tinted normal,
// pressed or disabled through the graphic's tint, so the graphic's own colour stays the game's
// to set.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/AGraphic.h"

namespace engine {

class Button final : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    Ref<AGraphic> targetGraphic;  // none: the Image on the same object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;
    void Awake() override;
    void OnDisable() override;
    // The tint follows `interactable` as game code changes it.
    void LateUpdate() override;

    // Interactable, enabled and on an active object: what a touch needs to press it.
    bool IsInteractable() const;
    // A finger that went down on it is still down.
    bool pressed() const { return _presses > 0; }

    // Runs the onClick listeners when the button is interactable; what a tap does.
    void Click();
    // The graphic that shows the tint: targetGraphic, else the Image beside the button.
    AGraphic* graphic() const;

private:
    friend class UiEventSystem;
    void Press();
    void Release();
    void ApplyTint();

    int _presses = 0;
};

}  // namespace engine
