/*
 * Hands the outline's fields to a visitor, with the width's allowed range.
 */
#include "engine/graphics/Highlight.h"

#include "engine/assets/FieldVisitor.h"

namespace engine {

void Highlight::Fields(FieldVisitor& v) {
    v("color", color);
    v("width", width, Between(0., MAX_WIDTH));
}

}  // namespace engine
