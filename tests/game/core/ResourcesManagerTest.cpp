// The catalogue: numbered loading, and which map, trainer and trader each level gets.
#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "game/core/AResourcesManagerJson.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GenerateMonster.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/levels/EnemyTrainer.h"
#include "game/levels/Trader.h"
#include "game/monsters/Monster.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

// A content root with 12 regular maps, a stadium, a trade map, 3 monsters, 2 trainers and 2
// traders, written as the smallest templates that carry each type.
class Catalogue : public ::testing::Test {
protected:
    // Writing and building are separate steps because the catalogue reads its content while it is
    // created. A derived fixture can stop after the first step and change files before the second.
    void SetUp() override {
        WriteContent();
        Build();
    }

    void WriteContent() {
        for (int i = 0; i < 12; ++i) Write("Maps/Map" + std::to_string(i), "Map");
        Write("Special/Stadium", "Map");
        Write("Special/Trade", "Map");
        // Each id equals its file's number and each portrait differs, since the catalogue refuses
        // a monster that breaks either rule.
        for (int i = 0; i < 3; ++i)
            Write("Monsters/Monster" + std::to_string(i), "Monster", MonsterFields(i));
        for (int i = 0; i < 2; ++i)
            Write("EnemyTrainers/EnemyTrainer" + std::to_string(i), "EnemyTrainer");
        for (int i = 0; i < 2; ++i) Write("Traders/Trader" + std::to_string(i), "Trader");
        // Two different templates, for the two prefab entries that share one name in Build.
        Write("Fx/Knock", "Map");
        Write("Fx/Other", "Map");
    }

    // The catalogue over the content written so far; throws what its creation throws.
    void Build() {
        // The database has to exist before the managers are added, because the catalogue loads its
        // templates from it during creation.
        db = std::make_unique<engine::AssetDatabase>(root);
        engine::GameObject* o = env.scene->CreateUnderConstruction("Managers");
        data = o->AddComponent<DataManager>();
        res = o->AddComponent<ResourcesManager>();
        res->stadiumMap = engine::AssetRef<Map>("Special/Stadium");
        res->tradeMap = engine::AssetRef<Map>("Special/Trade");
        // Random draws past the end of the list leave out maps 0 to 3, which is why the tests
        // below expect a drawn number of 4 or more.
        res->ignoreFirstMapRandom = 4;
        // The same name twice, on purpose: the lookup has to settle on the first entry, Fx/Knock.
        res->prefabs = {{"FXKnock", engine::AssetRef<engine::GameObject>("Fx/Knock")},
                        {"FXKnock", engine::AssetRef<engine::GameObject>("Fx/Other")}};
        o->AddComponent<Game>();
        // The references and the prefab list are filled in while the object is still under
        // construction, so they are in place when it finishes.
        env.scene->FinishConstruction(o);
    }

    // A monster's id and the sprite its portrait is drawn under, after its type.
    static std::string MonsterFields(int id, const std::string& sprite = "") {
        // The text starts with a comma because Write pastes it straight after the type's value,
        // inside the same JSON object. MonsterFields(1) gives monsterId 1 and the sprite
        // Sprites/Monster1. The parentheses around the conditional are needed, as + binds tighter
        // than ?:.
        return ", \"monsterId\": " + std::to_string(id) +
               ", \"monsterCustomization\": {\"spriteMonster\": \"" +
               (sprite.empty() ? "Sprites/Monster" + std::to_string(id) : sprite) + "\"}";
    }

    // Writes a template with one component of the given type, replacing a file already at that
    // path. `extra` goes in unescaped before the component's closing brace, so it can add fields,
    // or close the component and open a second one. It has to leave the JSON balanced with that
    // last brace still to come.
    void Write(const std::string& path, const std::string& type, const std::string& extra = "") {
        const auto file = root / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read right after.
        std::ofstream(file) << R"({"components": [{"type": ")" << type << "\"" << extra << "}]}";
    }

    Map* RegularMap(int i) { return res->maps()[static_cast<size_t>(i)].Get(); }
    // Names a map by comparing template addresses. The two special maps are tried first, then the
    // regular list by index. The tests cut the number off after the three letters of "map", so
    // this spelling has to stay.
    std::string NameOf(Map* m) {
        if (!m) return "none";
        if (m == res->stadiumMap.Get()) return "stadium";
        if (m == res->tradeMap.Get()) return "trade";
        for (size_t i = 0; i < res->maps().size(); ++i)
            if (res->maps()[i].Get() == m) return "map" + std::to_string(i);
        return "?";
    }

    test_support::GameTestEnvironment env;
    test_support::ScratchDir scratch{"catalogue"};
    // Initialised from `scratch`, so it has to be declared after it; members are built in
    // declaration order.
    std::filesystem::path root = scratch.path();
    std::unique_ptr<engine::AssetDatabase> db;
    // Set by Build and null until then. A test that writes its own content first must not touch
    // these two before building.
    DataManager* data = nullptr;
    ResourcesManager* res = nullptr;
};

TEST_F(Catalogue, LoadsEveryNumberedTemplate) {
    EXPECT_EQ(res->maps().size(), 12u);
    EXPECT_EQ(res->GetNbMonsters(), 3);
    EXPECT_EQ(res->GetMonster(1)->monsterId, 1);
    // Three monsters are loaded, so id 3 comes back round to 0.
    EXPECT_EQ(res->GetMonster(3), res->GetMonster(0)) << "ids wrap around the list";
    EXPECT_EQ(res->GetPrefab("FXKnock"), db->LoadTemplate("Fx/Knock")) << "first entry wins";
    EXPECT_EQ(res->GetPrefab("fxknock"), nullptr) << "names are case-sensitive";
    // The fixture sets up no throwables; an unknown name answers null instead of failing.
    EXPECT_EQ(res->GetThrowable("CaptureCube"), nullptr);
}

// Id 3 is the first one past the monsters 0 to 2. It stands between two valid ids to show that
// skipping it doesn't keep the next placeholder from spawning.
TEST_F(Catalogue, APlaceholderPastTheCatalogueIsSkippedNotWrappedOntoAnotherMonster) {
    for (int id : {1, 3, 2}) {
        engine::GameObject* o = env.scene->CreateUnderConstruction("Placeholder");
        o->AddComponent<GenerateMonster>()->id = id;
        env.scene->FinishConstruction(o);
    }
    std::vector<int> spawned;
    // No frame has run since the placeholders were finished, so the replacement has to be complete
    // by the end of construction. The spawned monsters are looked for among the scene's roots, and
    // are expected in the order their placeholders were made.
    for (engine::GameObject* root : env.scene->roots()) {
        EXPECT_NE(root->name, "Placeholder") << "every placeholder goes";
        if (const Monster* m = root->GetComponent<Monster>()) spawned.push_back(m->monsterId);
    }
    EXPECT_EQ(spawned, (std::vector<int>{1, 2})) << "3 would have wrapped onto monster 0";
}

// Indexed by level, with entry 0 unused. From the tables: stadiums fall on multiples of 5, trades
// on 7, 12, 17 and so on, and regular maps fill the rest in order. Level 18 follows three stadiums
// and three trades, so it is the 12th regular level and gets map11, the last in the list. Level 19
// is the first to need a draw.
TEST_F(Catalogue, LevelsOneToThirtyFollowTheRotation) {
    // Levels 19 and on past map 11 are random draws, checked separately.
    const char* expected[31] = {
        nullptr,  "map0",    "map1",    "map2",   "map3",    "stadium", "map4",   "trade",
        "map5",   "map6",    "stadium", "map7",   "trade",   "map8",    "map9",   "stadium",
        "map10",  "trade",   "map11",   "random", "stadium", "random",  "trade",  "random",
        "random", "stadium", "random",  "trade",  "random",  "random",  "stadium"};
    // Read at stadium levels alone. The two trainers alternate: level 5 meets trainer 0, level 10
    // trainer 1, level 15 trainer 0 again.
    const int trainer[31] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Read at trade levels alone. The traders alternate as well: 7 meets trader 0, 12 trader 1, 17
    // trader 0.
    const int trader[31] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int level = 1; level <= 30; ++level) {
        env.prefs->SetInt("LEVEL1", level);
        // Without this, the map remembered from the previous level could come back instead of a
        // choice for this one.
        res->SetMapLast(nullptr);
        Map* m = res->GetMap();
        const std::string name = NameOf(m);
        if (std::string(expected[level]) == "random") {
            // rfind with position 0 tests for a prefix. It is an ASSERT because the number is
            // parsed from the rest of the name on the next line, and stoi throws on text without
            // digits.
            ASSERT_EQ(name.rfind("map", 0), 0u) << "level " << level;
            EXPECT_GE(std::stoi(name.substr(3)), 4) << "level " << level;
        } else {
            EXPECT_EQ(name, expected[level]) << "level " << level;
        }
        EXPECT_EQ(res->mapLast(), m);
        if (name == "stadium") {
            auto* t = res->GetEnemyTrainer();
            EXPECT_EQ(t, db->Load<EnemyTrainer>("EnemyTrainers/EnemyTrainer" +
                                                std::to_string(trainer[level])))
                << "level " << level;
        }
        if (name == "trade") {
            auto* t = res->GetTrader();
            EXPECT_EQ(t, db->Load<Trader>("Traders/Trader" + std::to_string(trader[level])))
                << "level " << level;
        }
    }
}

TEST_F(Catalogue, AStoredLevelBelowOneChoosesWhatLevelOneChooses) {
    struct Case {
        int stored;
        const char* map;
        int trainer, trader;
    };
    // The extremes of an int as well: the choice counts from the level and must not overflow. The
    // last level would be a trade, whose skip could never reach a next level: a regular map.
    const Case cases[] = {{0, "map0", 0, 0},
                          {-1, "map0", 0, 0},
                          {-5, "map0", 0, 0},
                          {INT_MIN, "map0", 0, 0},
                          {INT_MAX, "map", 1, 0}};
    // The trainer and trader are asked for even where the map is neither a stadium nor a trade:
    // both depend on the stored level, not on the map chosen. For INT_MAX, (INT_MAX - 1) / 5 is
    // 429496729, which is odd, hence trainer 1 of the two.
    for (const Case& c : cases) {
        env.prefs->SetInt("LEVEL1", c.stored);
        res->SetMapLast(nullptr);
        const std::string name = NameOf(res->GetMap());
        if (std::string(c.map) == "map")  // a regular map past the list, drawn at random
            EXPECT_TRUE(name.rfind("map", 0) == 0) << name;
        else
            EXPECT_EQ(name, c.map) << "stored level " << c.stored;
        EXPECT_EQ(res->GetEnemyTrainer(),
                  db->Load<EnemyTrainer>("EnemyTrainers/EnemyTrainer" + std::to_string(c.trainer)))
            << c.stored;
        EXPECT_EQ(res->GetTrader(), db->Load<Trader>("Traders/Trader" + std::to_string(c.trader)))
            << c.stored;
        EXPECT_EQ(env.prefs->GetInt("LEVEL1"), c.stored) << "reading leaves the stored value alone";
    }
}

// With two trainers, stadiums 5 and 10 meet them the first time round, 15 and 20 the second.
TEST_F(Catalogue, TheTrainersCycleCountsTheTimesTheirListCameRound) {
    struct Case {
        int stored, cycle;
    };
    // The expected value is (level - 1) / 5 / 2 in whole numbers, with levels below 1 taken as 1.
    // Level 10 gives 9 / 5 = 1, then 0; level 14 gives 13 / 5 = 2, then 1; level 25 gives 24 / 5 =
    // 4, then 2. Level 14 is a regular level and already counts towards the stadium that follows
    // it.
    const Case cases[] = {{5, 0},  {10, 0}, {14, 1},
                          {15, 1}, {20, 1}, {25, 2},
                          {0, 0},  {-7, 0}, {INT_MAX, (INT_MAX - 1) / 5 / 2}};
    for (const Case& c : cases) {
        env.prefs->SetInt("LEVEL1", c.stored);
        EXPECT_EQ(res->GetTrainerCycle(), c.cycle) << "stored level " << c.stored;
    }
}

TEST_F(Catalogue, DrawPastTheEndIsKeptAcrossALossAndDrawnAgainAfterAWin) {
    // A fixed seed makes the draws, and so the number of different maps seen, the same in each run
    // of the test.
    engine::Random::Seed(7);
    std::set<std::string> seen;
    for (int run = 0; run < 40; ++run) {
        // Level 24 follows four stadiums and four trades, which makes it the 16th regular level,
        // past the 12 maps in the list, so its map is drawn.
        env.prefs->SetInt("LEVEL1", 24);
        res->SetMapLast(nullptr);  // a win on the level before cleared it
        Map* first = res->GetMap();
        seen.insert(NameOf(first));
        // A loss replays the same level: the remembered map comes back.
        EXPECT_EQ(res->GetMap(), first);
        EXPECT_EQ(res->GetMap(), first);
    }
    for (const std::string& name : seen) EXPECT_GE(std::stoi(name.substr(3)), 4) << name;
    // The draw has the eight maps 4 to 11 to choose from. Forty draws giving three or fewer of
    // them would mean that clearing the remembered map doesn't lead to a new draw.
    EXPECT_GT(seen.size(), 3u) << "each cleared draw is a new draw";
}

TEST_F(Catalogue, LoadIteratorReportsItsCountWordForWord) {
    std::ostringstream captured;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(captured);
    auto previous = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("capture", sink);
    // The message alone, without time or level, so that the text can be compared exactly.
    logger->set_pattern("%v");
    spdlog::set_default_logger(logger);
    AResourcesManager::LoadIterator<Map>("Maps/Map", 0);
    // Counting starts at the number given, so Monster0 is left out and the count is 2.
    AResourcesManager::LoadIterator<Monster>("Monsters/Monster", 1);
    // The default logger is global and this one's sink writes to a local stream, so the previous
    // logger has to be back before the test ends.
    spdlog::set_default_logger(previous);
    EXPECT_EQ(captured.str(),
              "[Maps/Map] : 12 Map load !\n[Monsters/Monster] : 2 Monster load !\n");
}

TEST_F(Catalogue, DictionaryIsKeyedByAssetNameAndJsonTextLoadsOrSaysItIsMissing) {
    const auto maps = AResourcesManager::LoadDictionary<Map>("Special");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps.at("Stadium"), res->stadiumMap.Get());

    // Paths are relative to Resources and carry no extension. A missing file and a malformed one
    // both give an empty optional, unlike the catalogue's own content, where a fault throws.
    const auto missing = AResourcesManager::LoadJson<std::vector<int>>("Tables/none");
    EXPECT_FALSE(missing.has_value());
    std::filesystem::create_directories(root / "Resources" / "Tables");
    std::ofstream(root / "Resources" / "Tables" / "ids.json") << "[3, 1, 2]";
    EXPECT_EQ(AResourcesManager::LoadJson<std::vector<int>>("Tables/ids"),
              (std::vector<int>{3, 1, 2}));
    std::ofstream(root / "Resources" / "Tables" / "bad.json") << "{oops";
    EXPECT_FALSE(AResourcesManager::LoadJson<std::vector<int>>("Tables/bad").has_value());
}

}  // namespace

namespace {

// Content the catalogue refuses when it is created, each naming the file (and the field, where
// there is one) at fault.
struct BadCatalogue {
    // Also the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* path;  // written as a template of `type` with `extra` fields
    const char* type;
    const char* extra;
    const char* file;
    // The JSON pointer of the field at fault; empty when the file as a whole is refused.
    const char* pointer;
    // A part of the message, looked for anywhere in what().
    const char* said;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of
    // the struct.
    friend void PrintTo(const BadCatalogue& c, std::ostream* os) { *os << c.name; }
};

class BadCatalogueContent : public Catalogue, public ::testing::WithParamInterface<BadCatalogue> {
protected:
    // Leaves Build to the test, which first adds its bad file and then catches what the build
    // throws.
    void SetUp() override { WriteContent(); }
};

TEST_P(BadCatalogueContent, IsAnErrorNamingTheFile) {
    const BadCatalogue& c = GetParam();
    // Adds a file or replaces one the fixture wrote: Monsters/Monster1 is overwritten, while
    // Maps/Map13 is new.
    Write(c.path, c.type, c.extra);
    try {
        Build();
        FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file(), c.file) << e.what();
        EXPECT_EQ(e.jsonPath(), c.pointer) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
}

// The fixture's content ends at Map11, Monster2 and Trader1, so Map13 and Monster4 each leave one
// number missing before them. The last case closes the Map component inside its extra text and
// opens a second component, which is why its pointer says /components/1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCatalogueContent,
    ::testing::Values(
        BadCatalogue{"map_after_gap", "Maps/Map13", "Map", "", "Resources/Maps/Map13.json", "",
                     "numbered after a gap: there is no 'Maps/Map12'"},
        BadCatalogue{"monster_after_gap", "Monsters/Monster4", "Monster", ", \"monsterId\": 4",
                     "Resources/Monsters/Monster4.json", "", "there is no 'Monsters/Monster3'"},
        BadCatalogue{"leading_zero", "Traders/Trader02", "Trader", "",
                     "Resources/Traders/Trader02.json", "", "(no leading zeros)"},
        BadCatalogue{"numbered_without_the_type", "Monsters/Monster3", "Map", "",
                     "Resources/Monsters/Monster3.json", "", "carries no Monster"},
        BadCatalogue{"id_differs_from_number", "Monsters/Monster1", "Monster", ", \"monsterId\": 2",
                     "Resources/Monsters/Monster1.json", "/components/0/monsterId",
                     "monsterId 2 differs from the file's number"},
        BadCatalogue{"monster_without_a_portrait", "Monsters/Monster1", "Monster",
                     ", \"monsterId\": 1", "Resources/Monsters/Monster1.json",
                     "/components/0/monsterCustomization/spriteMonster",
                     "the monster names no sprite for its portrait"},
        BadCatalogue{"two_monsters_one_portrait", "Monsters/Monster2", "Monster",
                     ", \"monsterId\": 2, \"monsterCustomization\": {\"spriteMonster\": "
                     "\"Sprites/Monster0\"}",
                     "Resources/Monsters/Monster2.json",
                     "/components/0/monsterCustomization/spriteMonster",
                     "the portrait sprite 'Sprites/Monster0' is already Monsters/Monster0's"},
        BadCatalogue{"placeholder_past_the_catalogue", "Maps/Map3", "Map",
                     "}, {\"type\": \"GenerateMonster\", \"id\": 999", "Resources/Maps/Map3.json",
                     "/components/1/id",
                     "id 999 names no monster: the catalogue holds monsters 0 to 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
