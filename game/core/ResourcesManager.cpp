#include "game/core/ResourcesManager.h"

#include "engine/core/Random.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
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
    return list[static_cast<size_t>(((index % n) + n) % n)].Get();
}
}  // namespace

void ResourcesManager::Awake() {
    AResourcesManager::Awake();
    _maps = Refs(LoadIterator<Map>("Maps/Map", 0));
    _monsters = Refs(LoadIterator<Monster>("Monsters/Monster", 0));
    _enemyTrainers = Refs(LoadIterator<EnemyTrainer>("EnemyTrainers/EnemyTrainer", 0));
    _traders = Refs(LoadIterator<Trader>("Traders/Trader", 0));
}

Map* ResourcesManager::mapLast() const {
    return _mapLast.Get();
}
void ResourcesManager::SetMapLast(Map* map) {
    _mapLast = engine::Ref<Map>(map);
}

int ResourcesManager::StoredLevel() const {
    return DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
}

Map* ResourcesManager::GetMap() {
    if (Map* last = _mapLast.Get()) return last;
    const int level = StoredLevel();
    const int a = level - 1;
    const int r = level % LEVELS_BEFORE_STADIUM;
    Map* choice = nullptr;
    if (a >= 1 && r == 0) {
        choice = stadiumMap.Get();
    } else if (a >= 6 && r == 2 && Game::AbTrader()) {
        choice = tradeMap.Get();
    } else {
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
            choice = _maps[static_cast<size_t>(engine::Random::RangeExclusive(first, count))].Get();
        }
    }
    _mapLast = engine::Ref<Map>(choice);
    return choice;
}

Monster* ResourcesManager::GetMonster(int monsterId) const {
    return Wrapped(_monsters, monsterId, "monster");
}

EnemyTrainer* ResourcesManager::GetEnemyTrainer() const {
    return Wrapped(_enemyTrainers, (StoredLevel() - 1) / LEVELS_BEFORE_STADIUM, "enemy trainer");
}

Trader* ResourcesManager::GetTrader() const {
    return Wrapped(_traders, (StoredLevel() - 3) / LEVELS_BEFORE_STADIUM, "trader");
}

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
