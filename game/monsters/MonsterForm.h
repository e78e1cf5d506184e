// MonsterForm: where a monster stands in its line of evolution, read from the chain of its
// template (the forms before it through previousEvolution, after it through nextEvolution), and
// the short words the screens use for it ("FIRST FORM", "SECOND FORM", "FINAL FORM"). Two forms
// of one line look alike at a glance; the words tell a player what is offered or asked for.
//
// A chain that loops back on itself (broken content) is read up to MAX_FORMS forms each way and
// never hangs.
#pragma once

#include <string>

namespace game {

class Monster;

struct MonsterForm {
    static constexpr int MAX_FORMS = 16;

    int index = 0;  // 0 for the first form of its line
    int count = 1;  // forms in the whole line, this one included

    bool final() const { return index == count - 1; }
    // "SINGLE FORM" for a line of one, "FINAL FORM" for the last of a longer line, else the
    // ordinal: "FIRST FORM", "SECOND FORM", "THIRD FORM", then "FORM n".
    std::string Name() const;

    static MonsterForm Of(const Monster& monster);
};

}  // namespace game
