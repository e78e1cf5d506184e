// AutoplayGrid: how hard each level is for each kind of player. A reference run (the typical
// player, one seed, the levels in order) keeps the stored game as it stood when each level's
// home screen came up; then every level is played from its snapshot by each profile under a
// number of seeds, each play a child process of this binary (headless, its own temporary data
// folder, the snapshot applied to its fresh store), as many at once as the machine has cores.
// The table says, per level and profile, how many seeds won at the first try and within three
// tries, and the average seconds of play a try took.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/Recording.h"

namespace app {

struct GridOptions {
    int firstLevel = 1, lastLevel = 1;
    int seeds = 1;
    int tries = 3;
    uint64_t referenceSeed = 1;
    std::filesystem::path binary;                 // this program
    std::optional<std::filesystem::path> assets;  // passed on to the plays
    int workers = 1;                              // plays at once
};

// One level under one profile.
struct GridCell {
    int firstTry = 0;     // seeds won at the first try
    int withinThree = 0;  // seeds won within three tries
    int played = 0;       // seeds that reported
    double secondsPerTry = 0.;
};
struct GridRow {
    int level = 0;
    std::string map, kind;
    std::vector<GridCell> cells;  // in the order of AUTOPLAY_PROFILES
};

struct GridResult {
    std::vector<GridRow> rows;
    int seeds = 0;
    int plays = 0;
    double wallSeconds = 0.;
    int workers = 0;
};

// Plays the grid; progress lines go to `progress`. Throws std::runtime_error when the
// reference run or a play cannot be started.
GridResult PlayGrid(const GridOptions& options, std::ostream& progress);
std::string GridTable(const GridResult& grid);
nlohmann::json GridJson(const GridResult& grid, const GridOptions& options);

// The store's values as a snapshot file, and back.
void WriteSnapshot(const std::filesystem::path& file, const std::vector<PrefWrite>& values);
// Throws std::runtime_error naming the file and what is wrong.
std::vector<PrefWrite> ReadSnapshot(const std::filesystem::path& file);

}  // namespace app
