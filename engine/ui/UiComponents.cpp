/*
 * Ties each interface component type to the name the registry knows it by, in one call on the
 * shared registry instance.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

// The names are separate string literals: renaming a class leaves its registered name as it was,
// and a new component needs its own line here.
void RegisterUiComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Outline>("Outline");
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.Register<GridLayoutGroup>("GridLayoutGroup");
    r.Register<ScrollRect>("ScrollRect");
}

}  // namespace engine
