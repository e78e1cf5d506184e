// Shared operations on scene objects and arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "game/core/DataManager.h"
#include "game/core/MvArrayExtensions.h"
#include "game/core/MvGameObjectExtensions.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

// The generator is shared, and each shuffle moves it on, so it is seeded again before the second
// call; without that the two orders would differ.
TEST(ArrayShuffle, IsAPermutationThatASeedRepeats) {
    std::vector<int> input(20);
    std::iota(input.begin(), input.end(), 0);
    engine::Random::Seed(42);
    const auto first = MvArrayExtensions::Random(input);
    engine::Random::Seed(42);
    const auto second = MvArrayExtensions::Random(input);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, input) << "20 elements left in order by chance is 1 in 20!";
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), input.begin()));
    EXPECT_EQ(input[0], 0) << "the input is unchanged";
}

// Arrays with nothing to swap still keep the difference between the two calls: Random returns a
// vector with storage of its own, even for one element, and RandomSelf must cope with an empty
// one.
TEST(ArrayShuffle, ShortArraysComeBackUnchanged) {
    const std::vector<int> one{7};
    const auto copy = MvArrayExtensions::Random(one);
    EXPECT_EQ(copy, one);
    EXPECT_NE(copy.data(), one.data());
    std::vector<int> none;
    EXPECT_TRUE(MvArrayExtensions::RandomSelf(none).empty());
}

TEST(ArrayShuffle, EveryPlaceIsReachable) {
    // Each of 3 elements should end up first sometimes: catches an off-by-one in the draw.
    engine::Random::Seed(1);
    std::set<int> firsts;
    for (int i = 0; i < 200; ++i)
        firsts.insert(MvArrayExtensions::Random(std::vector<int>{0, 1, 2})[0]);
    // With a fair draw, the chance that a given element never comes first in 200 shuffles is
    // (2/3)^200, about 1 in 10^35.
    EXPECT_EQ(firsts.size(), 3u);
}

TEST(AddGameObject, MakesANamedChildAtTheOriginOrNamesItAfterTheType) {
    test_support::GameTestEnvironment env;
    engine::GameObject* parent = env.scene->CreateGameObject("Game");
    // Moving the parent off the origin separates world from local placement: for the child's world
    // position to be zero, its local x has to be -3.
    parent->transform()->localPosition = {3, 0, 0};
    engine::GameObject* trash = MvGameObjectExtensions::AddGameObject(parent, "Trash");
    EXPECT_EQ(trash->name, "Trash");
    EXPECT_EQ(trash->transform()->parent(), parent->transform());
    EXPECT_EQ(trash->transform()->position(), glm::vec3(0));
    // With no name given, the template form names the object after the component type and returns
    // the component, not the object.
    auto* data = MvGameObjectExtensions::AddGameObject<DataManager>(parent);
    EXPECT_EQ(data->gameObject()->name, "DataManager");
}

}  // namespace
