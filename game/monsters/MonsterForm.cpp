/*
 * Of follows the evolution links both ways to get a form's index and its line's length, which Name
 * turns into words.
 */
#include "game/monsters/MonsterForm.h"

#include <array>

#include "game/monsters/Monster.h"

namespace game {

MonsterForm MonsterForm::Of(const Monster& monster) {
    MonsterForm form;
    const Monster* m = &monster;
    while (form.index < MAX_FORMS - 1 && (m = m->evolutions.previousEvolution.Get())) ++form.index;
    int after = 0;
    m = &monster;
    while (after < MAX_FORMS - 1 && (m = m->evolutions.nextEvolution.Get())) ++after;
    // The middle form of three has index 1 and after 1, giving 3.
    form.count = form.index + 1 + after;
    return form;
}

std::string MonsterForm::Name() const {
    if (count <= 1) return "SINGLE FORM";
    // Tested before the ordinals, so the last of three reads FINAL, not THIRD.
    if (final()) return "FINAL FORM";
    static constexpr std::array<const char*, 3> ORDINALS = {"FIRST", "SECOND", "THIRD"};
    if (index >= 0 && index < static_cast<int>(ORDINALS.size()))
        return std::string(ORDINALS[static_cast<size_t>(index)]) + " FORM";
    return "FORM " + std::to_string(index + 1);
}

}  // namespace game
