// The README's recipes for a new monster and a new map, followed step by step on a content folder
// of one's own: the next free numbers, the copy's own name, id, portrait and no forms of its
// original, a WAV cry, a placeholder naming it; the content check passes and the map is played.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/ScriptedPlay.h"

namespace {

namespace fs = std::filesystem;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The first number with no file `prefix<N>.json`.
int NextFree(const fs::path& prefix) {
    int n = 0;
    while (fs::exists(prefix.string() + std::to_string(n) + ".json")) ++n;
    return n;
}

TEST(ModdingRecipe, ANewMonsterAndANewMapMadeAsTheReadmeSaysAreSoundAndPlayed) {
    const fs::path dir = e2e::TempDir("mod");
    fs::copy(CUBETAMER_ASSETS, dir, fs::copy_options::recursive);
    const fs::path res = dir / "Resources";

    // The monster: the next free number, a copy of the first form Monster0.
    const int n = NextFree(res / "Monsters/Monster");
    const std::string id = std::to_string(n);
    std::string monster = e2e::Slurp(res / "Monsters/Monster0.json");
    monster = Replaced(monster, "\"name\": \"Sproutling\"", "\"name\": \"Mossling\"");
    monster = Replaced(monster, "\"monsterId\": 0,", "\"monsterId\": " + id + ",");
    monster = Replaced(monster, "\"color\": \"#66bb6aff\"", "\"color\": \"#8d6e63ff\"");
    monster = Replaced(monster, "\"spriteMonster\": \"Sprites/Monster0\"",
                       "\"spriteMonster\": \"Sprites/Monster" + id + "\"");
    monster = Replaced(monster, "\"evolutions\": {\"nextEvolution\": {\"asset\": \"Monsters/Monster1\"}}",
                       "\"evolutions\": {}");
    std::ofstream(res / ("Monsters/Monster" + id + ".json")) << monster;
    // Its cry, a WAV file of the content folder.
    fs::create_directories(res / "Sounds/Effects");
    fs::copy_file(fs::path(CUBETAMER_BUILD_DIR) / "generated/Resources/Sounds/Effects/Monster0.wav",
                  res / ("Sounds/Effects/Monster" + id + ".wav"));

    // The map: the next free number, a copy of Map0 whose first placeholder is the new monster.
    const int m = NextFree(res / "Maps/Map");
    const std::string map = "Map" + std::to_string(m);
    std::string text = e2e::Slurp(res / "Maps/Map0.json");
    text = Replaced(text, "\"name\": \"Map0\"", "\"name\": \"" + map + "\"");
    text = Replaced(text, "\"type\": \"GenerateMonster\", \"id\": 0",
                    "\"type\": \"GenerateMonster\", \"id\": " + id);
    std::ofstream(res / "Maps" / (map + ".json")) << text;

    const e2e::Result check = e2e::Run({"--check-content", "--assets", dir.string()});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_NE(check.err.find("content is sound"), std::string::npos) << check.err;

    // Some level plays the new map; set at home, it is built at once.
    std::string script;
    for (int level = 1; level <= 60; ++level)
        script += "set-pref LEVEL1 int " + std::to_string(level) + "\nwait 0.05\ndump\n";
    const e2e::Play p = e2e::RunScript(script, dir / "data", {"--assets", dir.string(), "--seed", "3"});
    ASSERT_EQ(p.result.exitCode, 0) << p.result.err;
    const nlohmann::json* home = nullptr;
    for (const auto& d : p.dumps)
        if (d["map"] == "Maps/" + map) home = &d;
    ASSERT_NE(home, nullptr) << "no level of 1 to 60 plays " << map;
    bool met = false;
    for (const auto& monsterDump : (*home)["monsters"]) met = met || monsterDump["id"] == n;
    EXPECT_TRUE(met) << "the new monster stands on the new map";
    fs::remove_all(dir);
}

}  // namespace
