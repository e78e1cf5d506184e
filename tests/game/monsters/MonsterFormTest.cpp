// Where a monster stands in its line of evolution and the words the screens use for it, for lines
// of one to four forms, and a broken line that loops back on itself.
#include <gtest/gtest.h>

#include <vector>

#include "game/monsters/Monster.h"
#include "game/monsters/MonsterForm.h"
#include "tests/game/monsters/MonsterWorld.h"

using game::Monster;
using game::MonsterForm;

namespace {

class MonsterForms : public monsters_test::MonsterWorld {
protected:
    // A line of `count` templates in storage, each the next form of the one before.
    std::vector<Monster*> Line(int count) {
        std::vector<Monster*> line;
        for (int i = 0; i < count; ++i) line.push_back(BuildMonster(storage, nullptr, {}));
        for (int i = 0; i + 1 < count; ++i) {
            line[size_t(i)]->evolutions.nextEvolution =
                engine::AssetRef<Monster>(line[size_t(i) + 1]);
            line[size_t(i) + 1]->evolutions.previousEvolution =
                engine::AssetRef<Monster>(line[size_t(i)]);
        }
        return line;
    }
};

TEST_F(MonsterForms, EachFormOfALineIsNamedByItsPlaceAndTheLastOneIsFinal) {
    struct Case {
        int count;
        std::vector<const char*> names;
    };
    const std::vector<Case> cases = {
        {1, {"SINGLE FORM"}},
        {2, {"FIRST FORM", "FINAL FORM"}},
        {3, {"FIRST FORM", "SECOND FORM", "FINAL FORM"}},
        {4, {"FIRST FORM", "SECOND FORM", "THIRD FORM", "FINAL FORM"}},
    };
    for (const Case& c : cases) {
        const std::vector<Monster*> line = Line(c.count);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE("form " + std::to_string(i) + " of " + std::to_string(c.count));
            const MonsterForm form = MonsterForm::Of(*line[size_t(i)]);
            EXPECT_EQ(form.index, i);
            EXPECT_EQ(form.count, c.count);
            EXPECT_EQ(form.final(), i == c.count - 1);
            EXPECT_EQ(form.Name(), c.names[size_t(i)]);
        }
    }
}

TEST_F(MonsterForms, ALineThatLoopsBackIsReadToItsLimitWithoutHanging) {
    std::vector<Monster*> loop = Line(2);
    loop[1]->evolutions.nextEvolution = engine::AssetRef<Monster>(loop[0]);
    loop[0]->evolutions.previousEvolution = engine::AssetRef<Monster>(loop[1]);
    const MonsterForm form = MonsterForm::Of(*loop[0]);
    EXPECT_EQ(form.index, MonsterForm::MAX_FORMS - 1);
    EXPECT_EQ(form.count, 2 * MonsterForm::MAX_FORMS - 1);
    EXPECT_FALSE(form.Name().empty());
}

TEST(MonsterFormNames, FormsPastTheThirdAreNumbered) {
    EXPECT_EQ((MonsterForm{4, 7}).Name(), "FORM 5");
    EXPECT_EQ((MonsterForm{6, 7}).Name(), "FINAL FORM");
}

}  // namespace
