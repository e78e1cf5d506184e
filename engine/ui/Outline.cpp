/*
 * Exposes the outline's colour and offset to a field visitor by name.
 */
#include "engine/ui/Outline.h"

#include "engine/assets/FieldVisitor.h"

namespace engine {

void Outline::Fields(FieldVisitor& v) {
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
}

}  // namespace engine
