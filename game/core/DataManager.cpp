/*
 * Keeps the player's progress in the store inherited from ADataManager. Values are read back on
 * each call rather than cached; the only state held here is the pair of flags that limit two log
 * messages to one per instance. Some queries also write: reading an absent team stores the default
 * one, and asking about a character stores the unlock of character 0. Access to a single slot goes
 * through GetMonsters, whose result is never empty, so its size can serve as a divisor.
 */
#include "game/core/DataManager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <spdlog/spdlog.h>

#include "game/core/ADataManagerJson.h"

namespace game {

int DataManager::GetLevel() const {
    const int stored = GetInt(LEVEL, DEFAULT_LEVEL);
    if (stored >= DEFAULT_LEVEL) return stored;
    // Every level choice counts from the first level: below it a map index goes negative. The
    // stored value is left alone; the next win writes level 2 over it.
    if (!_reportedLowLevel) {
        // Mutable, so that this const getter can remember the report and not log again on later
        // reads.
        _reportedLowLevel = true;
        spdlog::warn("stored level {} is {}, below the first level; level {} is played",
                     GetKey(LEVEL), stored, DEFAULT_LEVEL);
    }
    return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
    // The last level there is stays the last: one more would overflow.
    const int current = GetLevel();
    const int level = current == INT_MAX ? INT_MAX : current + 1;
    SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    // GetLevel is at least 1, so the subtraction cannot underflow: at level 1 the result is max(0,
    // 1) = 1, which is written again.
    const int level = std::max(GetLevel() - 1, DEFAULT_LEVEL);
    SetInt(LEVEL, level);
    return level;
}

std::vector<int> DataManager::GetMonsters() {
    std::vector<int> array = GetArray<int>(MONSTERS, "[]");
    if (static_cast<int>(array.size()) > MAX_TEAM_SLOTS) {
        // Must come before a caller can store the shortened team through SetMonster, which would
        // lose the extra slots. It runs on every such read; only the log line is limited to one.
        KeepAside(MONSTERS);
        if (!std::exchange(_reportedLongTeam, true))
            spdlog::error("stored team {} has {} slots, more than the {} a team holds; kept under "
                          "{} and its first {} are played",
                          GetKey(MONSTERS), array.size(), MAX_TEAM_SLOTS, BackupKey(MONSTERS),
                          MAX_TEAM_SLOTS);
        // Cuts the returned copy only: of 1200 stored slots the first 1000 are returned and the
        // stored array stays as it is.
        array.resize(MAX_TEAM_SLOTS);
    }
    if (!array.empty()) return array;
    std::vector<int> team;
    team.reserve(NB_MAX_MONSTERS);
    while (static_cast<int>(team.size()) < NB_MAX_MONSTERS) team.push_back(ID_NONE);
    SetArray<int>(MONSTERS, team);
    return team;
}

void DataManager::SetMonsters(const std::vector<int>& values) {
    SetArray<int>(MONSTERS, values);
}

std::vector<int> DataManager::EmptyUnknownSlots(std::vector<int> team, int monsterCount) {
    std::string unknown;
    for (int& id : team) {
        // With monsterCount 10, the team {3, 12, -1, -4} becomes {3, -1, -1, -1} and "12, -4" is
        // reported. The result is only returned; storing it is up to the caller.
        if (id == ID_NONE || (id >= 0 && id < monsterCount)) continue;
        unknown += (unknown.empty() ? "" : ", ") + std::to_string(id);
        id = ID_NONE;
    }
    if (unknown.empty()) return team;
    KeepAside(MONSTERS);
    spdlog::error(
        "stored team {} names monsters the game does not have ({}; there are {}); those "
        "slots are empty and the stored team is kept under {}",
        GetKey(MONSTERS), unknown, monsterCount, BackupKey(MONSTERS));
    return team;
}

int DataManager::GetMonster(int index) {
    const std::vector<int> team = GetMonsters();
    // The index wraps round the team: with five slots, 7 reads slot 2.
    return team[static_cast<size_t>(index) % team.size()];
}

void DataManager::SetMonster(int index, int value) {
    std::vector<int> team = GetMonsters();
    team[static_cast<size_t>(index) % team.size()] = value;
    SetMonsters(team);
}

std::string DataManager::GetPseudo() const {
    return GetString(PSEUDO, "Player");
}
void DataManager::SetPseudo(const std::string& pseudo) {
    SetString(PSEUDO, pseudo);
}
int DataManager::GetNumCharacter() const {
    return GetInt(NUMCHARACTER, -1);
}
void DataManager::SetNumCharacter(int num) {
    SetInt(NUMCHARACTER, num);
}

void DataManager::UnlockNumCharacter(int num) {
    SetInt(std::string(NUMCHARACTER) + std::to_string(num), 1);
}

bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return GetInt(std::string(NUMCHARACTER) + std::to_string(num), 0) == 1;
}

bool DataManager::IsCaptureLessonDue() const {
    return GetLevel() == LESSON_LEVEL && !IsFirstCaptureDone();
}

bool DataManager::IsFirstCaptureDone() const {
    return GetBool(FIRST_CAPTURE, false);
}

void DataManager::SetFirstCaptureDone() {
    if (!IsFirstCaptureDone()) SetInt(FIRST_CAPTURE, 1);
}

bool DataManager::IsTradeDone(int level) const {
    // Holding the level instead of a flag makes the mark expire by itself: a trade made at level 4
    // does not count at level 5. The default 0 matches no level.
    return GetInt(TRADE_DONE, 0) == level;  // levels start at 1
}

void DataManager::SetTradeDone(int level) {
    SetInt(TRADE_DONE, level);
}

bool DataManager::IsEvolveLessonDone() const {
    return GetBool(EVOLVE_LESSON, false);
}

void DataManager::SetEvolveLessonDone() {
    if (!IsEvolveLessonDone()) SetInt(EVOLVE_LESSON, 1);
}

}  // namespace game
