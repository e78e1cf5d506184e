// Scripted play for end-to-end tests: runs a script headless against a data folder (and, if
// asked, another content root) and collects the dumps it printed.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunBinary.h"

namespace e2e {

struct Play {
    e2e::Result result;
    std::vector<nlohmann::json> dumps;
};

inline Play RunScript(const std::string& script, const std::filesystem::path& data,
               std::vector<std::string> extra = {}) {
    const auto dir = e2e::TempDir("script");
    const auto file = dir / "play.txt";
    std::ofstream(file) << script;
    std::vector<std::string> args{"--headless", "--script", file.string(), "--data-dir", data.string(),
                                  "--log-level", "warn"};
    args.insert(args.end(), extra.begin(), extra.end());
    Play play{e2e::Run(args), {}};
    std::istringstream lines(play.result.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) play.dumps.push_back(nlohmann::json::parse(line));
    std::filesystem::remove_all(dir);
    return play;
}

// A fresh data folder at a stored level (and team, when given), written by a run of its own: the
// map and the team are read when the game starts, so the run under test is a second one. Every run
// takes `seed`. The folder goes with the object.
class StoredGame {
public:
    StoredGame(int level, const std::string& team, std::string seed) : _seed(std::move(seed)) {
        std::string setup = "set-pref LEVEL1 int " + std::to_string(level) + "\n";
        if (!team.empty()) setup += "set-pref MONSTERS1 string " + team + "\n";
        EXPECT_EQ(Run(setup).result.exitCode, 0) << "setting up level " << level;
    }
    StoredGame(const StoredGame&) = delete;
    ~StoredGame() { std::filesystem::remove_all(_data); }

    Play Run(const std::string& script) const { return RunScript(script, _data, {"--seed", _seed}); }
    const std::filesystem::path& data() const { return _data; }

private:
    std::filesystem::path _data = e2e::TempDir("data");
    std::string _seed;
};

// A fresh data folder, each run with seed 3; the folder goes with the object.
struct FreshFolder {
    std::filesystem::path data = e2e::TempDir("data");
    Play Run(const std::string& script) const { return RunScript(script, data, {"--seed", "3"}); }
    FreshFolder() = default;
    FreshFolder(const FreshFolder&) = delete;
    ~FreshFolder() { std::filesystem::remove_all(data); }
};

// The monster of a dump whose path ends with `pathEnd`; nullptr when there is none.
inline const nlohmann::json* MonsterAt(const nlohmann::json& dump, const std::string& pathEnd) {
    for (const auto& m : dump["monsters"]) {
        const std::string path = m["path"];
        if (path.size() >= pathEnd.size() &&
            path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            return &m;
    }
    return nullptr;
}

// Whether a dump heard `sound` since the previous dump.
inline bool Played(const nlohmann::json& dump, const std::string& sound) {
    return std::find(dump["sounds"].begin(), dump["sounds"].end(), sound) != dump["sounds"].end();
}

// Whether a dump lists `screen` among the screens shown.
inline bool Shown(const nlohmann::json& dump, const std::string& screen) {
    const auto& s = dump["screens"];
    return std::find(s.begin(), s.end(), screen) != s.end();
}

// A copy of the shipped content with some files replaced (relative path -> text).
inline std::filesystem::path ContentWith(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto root = e2e::TempDir("content");
    std::filesystem::copy(CUBETAMER_ASSETS, root, std::filesystem::copy_options::recursive);
    for (const auto& [path, text] : files) std::ofstream(root / path) << text;
    return root;
}

}  // namespace e2e
