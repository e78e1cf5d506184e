/*
 * Turns the count kept by Press and Release, together with the interactable flag, into a tint on
 * the target graphic. ApplyTint runs again in LateUpdate, so a changed flag or graphic shows
 * without further calls.
 */
#include "engine/ui/Button.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace engine {

void Button::Fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
}

void Button::Operations(OperationList& ops) {
    ops.Add("Click", [this] { Click(); });
}

void Button::Awake() {
    ApplyTint();
}

void Button::OnDisable() {
    _presses = 0;
    if (AGraphic* g = graphic()) g->tint = normalColor;
}

void Button::LateUpdate() {
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::Press() {
    ++_presses;
    ApplyTint();
}

void Button::Release() {
    // OnDisable may have cleared the count while a finger was down; the late release must not take
    // it below zero.
    if (_presses > 0) --_presses;
    ApplyTint();
}

AGraphic* Button::graphic() const {
    // Code may add the image after the button; content names it or puts it beside the button.
    return targetGraphic ? targetGraphic.Get() : GetComponent<Image>();
}

void Button::ApplyTint() {
    AGraphic* g = graphic();
    if (!g) return;
    // Disabled wins over pressed, even with a finger still down.
    g->tint = !interactable ? disabledColor : pressed() ? pressedColor : normalColor;
}

}  // namespace engine
