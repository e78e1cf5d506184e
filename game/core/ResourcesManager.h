// ResourcesManager: the game's content catalogue. At creation it loads the numbered maps
// ("Maps/Map0", ...), monsters, trainers and traders; then it answers which template a level
// uses: the stadium every LEVELS_BEFORE_STADIUM levels, the trade map on levels 7, 12, 17, ...,
// and otherwise the regular maps in list order, drawn at random once the list is used up.
//
// The catalogue's own content rules, checked at creation (a ContentError) and by the content
// check: the numbered lists have no gaps, Monsters/Monster<k> carries monsterId k and names a
// sprite path of its own for its portrait (the renderer draws it there), and
// every monster placeholder of a map names a monster the catalogue holds; the check also asks
// that every monster has its cry, the sound effect "Monster<id>".
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldVisitor.h"
#include "game/core/AResourcesManager.h"

namespace game {

class Map;
class Monster;
class EnemyTrainer;
class Trader;
class AThrowable;

class ResourcesManager : public AResourcesManager {
public:
    static constexpr int LEVELS_BEFORE_STADIUM = 5;

    struct Throwables {
        std::string name;
        engine::AssetRef<AThrowable> prefab;
        void Fields(engine::FieldVisitor& v);
    };
    // A name and a template (a list entry, not a lookup table).
    struct Dictionary {
        std::string name;
        engine::AssetRef<engine::GameObject> prefab;
        void Fields(engine::FieldVisitor& v);
    };

    engine::AssetRef<Map> stadiumMap;
    engine::AssetRef<Map> tradeMap;
    int ignoreFirstMapRandom = 0;
    engine::AssetRef<engine::GameObject> rageEffect;
    engine::AssetRef<engine::GameObject> potionEclat;
    std::vector<Throwables> throwable;
    std::vector<Dictionary> prefabs;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void CheckContent(std::vector<std::string>& errors) const override;

    // The map template of the stored level, remembered in mapLast until cleared.
    Map* GetMap();
    Monster* GetMonster(int monsterId) const;
    int GetNbMonsters() const { return static_cast<int>(_monsters.size()); }
    EnemyTrainer* GetEnemyTrainer() const;
    // How many times the trainers' list has come round before the stored level's stadium: 0 for
    // the first len(trainers) stadiums, 1 for the next ones, and so on.
    int GetTrainerCycle() const;
    Trader* GetTrader() const;
    AThrowable* GetThrowable(const std::string& name) const;
    engine::GameObject* GetPrefab(const std::string& name) const;

    Map* mapLast() const;
    void SetMapLast(Map* map);

    const std::vector<engine::Ref<Map>>& maps() const { return _maps; }
    const std::vector<engine::Ref<Monster>>& monsters() const { return _monsters; }

    // The lists a game cannot play without: a regular map, a trainer for the stadiums and, with
    // trades, a trader. One error for each list that is empty, naming its first file.
    static std::vector<engine::ContentError> MissingLists(size_t regularMaps, size_t trainers,
                                                          size_t traders);

private:
    int StoredLevel() const;
    // Breaches of the rules above among these templates (`cries`: the sound rule too).
    static std::vector<engine::ContentError> CheckCatalogue(
        const engine::AssetDatabase& db, const std::vector<Monster*>& monsters,
        const std::vector<const engine::GameObject*>& maps, bool cries);

    engine::Ref<Map> _mapLast;
    std::vector<engine::Ref<Map>> _maps;
    std::vector<engine::Ref<Monster>> _monsters;
    std::vector<engine::Ref<EnemyTrainer>> _enemyTrainers;
    std::vector<engine::Ref<Trader>> _traders;
};

}  // namespace game
