/*
 * Loads four numbered lists of templates, then picks from them by stored level, by number or by
 * name. Awake has to run before the lookups, since it fills the lists they index. The content
 * rules sit in MissingLists and CheckCatalogue, which return errors instead of throwing: Awake
 * throws the first one, while CheckContent gathers them all as text from lists it loads itself. An
 * entry's position stands for its file's number, so the order of the lists matters. GetMap also
 * remembers its choice, so repeated calls agree.
 */
#include "game/core/ResourcesManager.h"

#include <climits>

#include <unordered_map>

#include "engine/core/Random.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GenerateMonster.h"
#include "game/core/Map.h"
#include "game/framework/SoundResourcesManager.h"
#include "game/levels/EnemyTrainer.h"
#include "game/levels/Trader.h"
#include "game/monsters/Monster.h"
#include "game/player/AThrowable.h"

namespace game {

void ResourcesManager::Throwables::Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("prefab", prefab);
}

void ResourcesManager::Dictionary::Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("prefab", prefab);
}

void ResourcesManager::Fields(engine::FieldVisitor& v) {
    v("stadiumMap", stadiumMap);
    v("tradeMap", tradeMap);
    v("ignoreFirstMapRandom", ignoreFirstMapRandom);
    v("rageEffect", rageEffect);
    v("potionEclat", potionEclat);
    v("throwable", throwable);
    v("prefabs", prefabs);
}

namespace {
// The braces pick the vector's iterator-range constructor, so each raw pointer becomes one Ref in
// the same order. The lookups by index rely on that order.
template <class T>
std::vector<engine::Ref<T>> Refs(const std::vector<T*>& list) {
    return {list.begin(), list.end()};
}

// Entry `index` of a list, wrapping; none (and a log line) for an empty list.
template <class T>
T* Wrapped(const std::vector<engine::Ref<T>>& list, int index, const char* what) {
    if (list.empty()) {
        spdlog::error("the catalogue has no {}", what);
        return nullptr;
    }
    const int n = static_cast<int>(list.size());
    // C++ remainders keep the sign, so n is added before the second one. With 3 entries, index -1
    // gives -1, then 2; index 7 gives 1.
    return list[static_cast<size_t>(((index % n) + n) % n)].Get();
}
}  // namespace

void ResourcesManager::Awake() {
    AResourcesManager::Awake();
    _maps = Refs(LoadIterator<Map>("Maps/Map", 0));
    _monsters = Refs(LoadIterator<Monster>("Monsters/Monster", 0));
    _enemyTrainers = Refs(LoadIterator<EnemyTrainer>("EnemyTrainers/EnemyTrainer", 0));
    _traders = Refs(LoadIterator<Trader>("Traders/Trader", 0));
    // Without a current database the rules are not checked and the lists stay as loaded. With one,
    // empty lists are tested first and the first problem found is thrown, so later ones are not
    // reported here.
    if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) {
        std::vector<Monster*> monsters;
        for (const auto& m : _monsters) monsters.push_back(m.Get());
        std::vector<const engine::GameObject*> maps;
        for (const auto& m : _maps) maps.push_back(m->gameObject());
        for (const Map* m : {stadiumMap.Get(), tradeMap.Get()})
            if (m) maps.push_back(m->gameObject());
        auto errors = MissingLists(_maps.size(), _enemyTrainers.size(), _traders.size());
        if (!errors.empty()) throw errors.front();
        // The false leaves out the cries: a monster without its sound does not stop Awake, and
        // CheckContent reports it instead.
        errors = CheckCatalogue(*db, monsters, maps, false);
        if (!errors.empty()) throw errors.front();
        for (const auto& trainer : _enemyTrainers)
            if (const auto problems = trainer->ContentProblems(); !problems.empty())
                throw problems.front();
    }
}

namespace {
// The numbered list at `path` as the content check sees it: what loads (nullptr for a broken
// file, which the check of every template reports itself), and why it stops short.
template <class T>
std::vector<T*> CheckedList(engine::AssetDatabase& db, const std::string& path,
                            std::vector<std::string>& errors) {
    std::vector<T*> list;
    int end = 0;
    for (;; ++end) {
        const std::string asset = path + std::to_string(end);
        try {
            T* t = db.Load<T>(asset);
            if (!t) break;
            list.push_back(t);
        } catch (const engine::ContentError&) {
            // A file that exists but fails to load keeps its place as nullptr, so later entries
            // still sit at their file's number. With file 0 good, 1 broken and 2 absent, the list
            // has two entries and `end` is 2.
            if (!db.Exists(asset)) break;
            list.push_back(nullptr);
        }
    }
    try {
        AResourcesManager::CheckNumbering(db, path, 0, end, AResourcesManager::ShortName<T>());
    } catch (const engine::ContentError& e) {
        errors.push_back(e.what());
    }
    return list;
}

std::string FileLabel(const engine::AssetDatabase& db, const engine::GameObject* root) {
    return "Resources/" + db.PathOf(root) + ".json";
}
}  // namespace

void ResourcesManager::CheckContent(std::vector<std::string>& errors) const {
    engine::AssetDatabase* db = engine::AssetDatabase::Current();
    if (!db) return;
    std::vector<const engine::GameObject*> maps;
    const std::vector<Map*> regular = CheckedList<Map>(*db, "Maps/Map", errors);
    for (Map* m : regular)
        if (m) maps.push_back(m->gameObject());
    const std::vector<Monster*> monsters = CheckedList<Monster>(*db, "Monsters/Monster", errors);
    const size_t trainers =
        CheckedList<EnemyTrainer>(*db, "EnemyTrainers/EnemyTrainer", errors).size();
    const size_t traders = CheckedList<Trader>(*db, "Traders/Trader", errors).size();
    // The sizes count broken files too, so a list whose files exist but fail to load is not also
    // reported as missing.
    for (const engine::ContentError& e : MissingLists(regular.size(), trainers, traders))
        errors.push_back(e.what());
    try {
        for (const Map* m : {stadiumMap.Get(), tradeMap.Get()})
            if (m) maps.push_back(m->gameObject());
    } catch (const engine::ContentError&) {
        // A broken template: reported by the check of every template.
    }
    for (const engine::ContentError& e : CheckCatalogue(*db, monsters, maps, true))
        errors.push_back(e.what());
}

std::vector<engine::ContentError> ResourcesManager::MissingLists(size_t regularMaps,
                                                                 size_t trainers, size_t traders) {
    std::vector<engine::ContentError> errors;
    auto need = [&errors](size_t count, const char* file, const char* what) {
        if (count == 0)
            errors.emplace_back(std::string("Resources/") + file, "",
                                std::string("missing: the game needs ") + what);
    };
    need(regularMaps, "Maps/Map0.json", "at least one regular map (Map0, Map1, ...)");
    need(trainers, "EnemyTrainers/EnemyTrainer0.json", "at least one trainer for the stadiums");
    // Traders are required only under the same switch that lets GetMap choose the trade map.
    if (Game::AbTrader())
        need(traders, "Traders/Trader0.json", "at least one trader for the trade levels");
    return errors;
}

std::vector<engine::ContentError> ResourcesManager::CheckCatalogue(
    const engine::AssetDatabase& db, const std::vector<Monster*>& monsters,
    const std::vector<const engine::GameObject*>& maps, bool cries) {
    std::vector<engine::ContentError> errors;
    // The file and JSON pointer of a field of a template's component.
    auto at = [&db](const engine::Component* c, const engine::GameObject* root,
                    const std::string& field) {
        auto where = db.WhereIs(c);
        // If the database gives no file for the component, the error names the template's own file
        // with an empty pointer. Otherwise the field, which may be a nested path, is appended to
        // the component's pointer.
        if (where.first.empty()) return std::make_pair(FileLabel(db, root), std::string());
        where.second += "/" + field;
        return where;
    };
    // Portraits are drawn under the sprite path each monster names: without one its team
    // button shows a blank box, and two monsters naming one path would show one picture.
    std::unordered_map<std::string, size_t> portraitOwner;
    for (size_t k = 0; k < monsters.size(); ++k) {
        const Monster* m = monsters[k];
        // A broken template has no fields to check, but k still advances, so the monsters after it
        // are compared with their own file numbers.
        if (!m) continue;
        if (m->monsterId != static_cast<int>(k)) {
            const auto where = at(m, m->gameObject(), "monsterId");
            errors.emplace_back(where.first, where.second,
                                "monsterId " + std::to_string(m->monsterId) +
                                    " differs from the file's number: Monsters/Monster" +
                                    std::to_string(k) + " carries monsterId " + std::to_string(k));
        }
        // The first monster to name a sprite stays its owner, because emplace keeps an existing
        // entry: if 2, 5 and 7 share one, 5 and 7 are both reported against 2. An empty name is
        // not entered, so two of them do not count as a shared picture.
        const std::string& sprite = m->monsterCustomization.spriteMonster;
        if (sprite.empty()) {
            const auto where = at(m, m->gameObject(), "monsterCustomization/spriteMonster");
            errors.emplace_back(where.first, where.second,
                                "the monster names no sprite for its portrait");
        } else if (const auto [owner, fresh] = portraitOwner.emplace(sprite, k); !fresh) {
            const auto where = at(m, m->gameObject(), "monsterCustomization/spriteMonster");
            errors.emplace_back(where.first, where.second,
                                "the portrait sprite '" + sprite + "' is already Monsters/Monster" +
                                    std::to_string(owner->second) + "'s");
        }
        if (cries) {
            const std::string cry = "Monster" + std::to_string(k);
            const std::string why =
                db.CheckFile(std::string(SoundResourcesManager::EFFECTS_FOLDER) + "/" + cry,
                             engine::SOUND_FILES);
            if (!why.empty())
                errors.emplace_back(FileLabel(db, m->gameObject()), "",
                                    "the monster has no cry \"" + cry + "\": " + why);
        }
    }
    // The empty list needs its own wording: size() is unsigned, so size() - 1 would wrap to a huge
    // number.
    const std::string range = monsters.empty() ? "the catalogue holds no monster"
                                               : "the catalogue holds monsters 0 to " +
                                                     std::to_string(monsters.size() - 1);
    // The bound includes nullptr entries, so a placeholder naming a monster whose file is broken
    // is not reported as well. With 12 entries, ids 0 to 11 pass and 12 is an error.
    for (const engine::GameObject* map : maps)
        for (const GenerateMonster* g : map->GetComponentsInChildren<GenerateMonster>(true))
            if (g->id < 0 || g->id >= static_cast<int>(monsters.size())) {
                // "id" has to match the key in GenerateMonster::Fields, or the pointer would lead
                // to no field.
                const auto where = at(g, map, "id");
                errors.emplace_back(where.first, where.second,
                                    "the placeholder's id " + std::to_string(g->id) +
                                        " names no monster: " + range);
            }
    return errors;
}

Map* ResourcesManager::mapLast() const {
    return _mapLast.Get();
}
void ResourcesManager::SetMapLast(Map* map) {
    _mapLast = engine::Ref<Map>(map);
}

// Falls back to the default level when there is no data manager, so the lookups by level still
// have a number to work with.
int ResourcesManager::StoredLevel() const {
    return DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
}

// A remembered map wins over the level, which keeps a random draw the same until SetMapLast
// changes it. When nothing could be chosen, null is stored and the next call chooses again.
Map* ResourcesManager::GetMap() {
    if (Map* last = _mapLast.Get()) return last;
    const int level = StoredLevel();
    const int a = level - 1;
    const int r = level % LEVELS_BEFORE_STADIUM;
    Map* choice = nullptr;
    // Level 5 gives a = 4 and r = 0, the first stadium. Level 2 also has r = 2, but its a = 1 is
    // below 6, so the first trade comes at level 7.
    if (a >= 1 && r == 0) {
        choice = stadiumMap.Get();
    } else if (a >= 6 && r == 2 && Game::AbTrader() && level < INT_MAX) {
        // (A trade that is skipped goes on to the next level, and the last level has none: it
        // is played as a regular one.)
        choice = tradeMap.Get();
    } else {
        // Takes out the stadium and trade levels already passed, so the regular maps follow each
        // other without a gap. With trades, level 6 gives 5 - 1 - 0 = 4, level 8 gives 7 - 1 - 1 =
        // 5 and level 11 gives 10 - 2 - 1 = 7. Without trades, level 8 gives 6.
        int index = a - a / LEVELS_BEFORE_STADIUM;
        if (Game::AbTrader()) index -= (level - 3) / LEVELS_BEFORE_STADIUM;
        const int count = static_cast<int>(_maps.size());
        if (count == 0) {
            spdlog::error("the catalogue has no regular map");
        } else if (index < count) {
            choice = _maps[static_cast<size_t>(index)].Get();
        } else {
            // A first index past the end of the list would draw from nothing: keep it inside.
            const int first = std::clamp(ignoreFirstMapRandom, 0, count - 1);
            // Maps before `first` stay out of the draw: with 12 maps and ignoreFirstMapRandom at 3
            // it picks from 3 to 11, and a setting of 20 is clamped to 11, leaving the last map.
            choice = _maps[static_cast<size_t>(engine::Random::RangeExclusive(first, count))].Get();
        }
    }
    _mapLast = engine::Ref<Map>(choice);
    return choice;
}

// An id outside the list wraps onto another monster instead of failing, so a caller that must
// refuse it compares it with GetNbMonsters first, as GenerateMonster::Awake does.
Monster* ResourcesManager::GetMonster(int monsterId) const {
    return Wrapped(_monsters, monsterId, "monster");
}

// Stadium levels 5, 10 and 15 give 0, 1 and 2. With 3 trainers, level 20 gives 3, which wraps back
// to trainer 0.
EnemyTrainer* ResourcesManager::GetEnemyTrainer() const {
    return Wrapped(_enemyTrainers, (StoredLevel() - 1) / LEVELS_BEFORE_STADIUM, "enemy trainer");
}

// Divides the stadium number GetEnemyTrainer uses by the list's length: with 3 trainers, level 15
// gives 2 / 3 = 0 and level 20 gives 3 / 3 = 1. The test for an empty list prevents a division by
// zero.
int ResourcesManager::GetTrainerCycle() const {
    if (_enemyTrainers.empty()) return 0;
    const int stadium = std::max(0, (StoredLevel() - 1) / LEVELS_BEFORE_STADIUM);
    return stadium / static_cast<int>(_enemyTrainers.size());
}

// Trade levels 7, 12 and 17 give 0, 1 and 2, as (12 - 3) / 5 = 1; past the last trader the list
// starts again.
Trader* ResourcesManager::GetTrader() const {
    return Wrapped(_traders, (StoredLevel() - 3) / LEVELS_BEFORE_STADIUM, "trader");
}

// Searches in list order, so the first of two entries with the same name wins. An unknown name
// gives nullptr without a log line, and GetPrefab behaves the same way.
AThrowable* ResourcesManager::GetThrowable(const std::string& name) const {
    for (const Throwables& t : throwable)
        if (t.name == name) return t.prefab.Get();
    return nullptr;
}

engine::GameObject* ResourcesManager::GetPrefab(const std::string& name) const {
    for (const Dictionary& d : prefabs)
        if (d.name == name) return d.prefab.Get();
    return nullptr;
}

}  // namespace game
