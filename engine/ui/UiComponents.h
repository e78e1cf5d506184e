// Registers the user-interface components (Canvas, RectTransform, Image, Text, Button, Outline,
// HorizontalLayoutGroup, GridLayoutGroup, ScrollRect) with the content registry under their C++ names.
#pragma once

namespace engine {
void RegisterUiComponents();
}
