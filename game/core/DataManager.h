// DataManager: the game's own stored data: the level counter, the team, the pseudonym and the
// characters. Keys are built by ADataManager with the empty prefix and version 1 (LEVEL1,
// MONSTERS1, PSEUDO1, NUMCHARACTER1, NUMCHARACTER<n>1, and the lesson flags FIRSTCAPTURE1 and
// EVOLVELESSON1); these keys and encodings are the game's save format.
#pragma once

#include <string>
#include <vector>

#include "game/core/ADataManager.h"

namespace game {

class DataManager : public ADataManager {
public:
    static constexpr const char* PSEUDO = "PSEUDO";
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* NUMCHARACTER = "NUMCHARACTER";
    static constexpr const char* MONSTERS = "MONSTERS";
    // Integer flag, 1 once the player has captured a monster: the first level's lesson is over.
    static constexpr const char* FIRST_CAPTURE = "FIRSTCAPTURE";
    // Integer flag, 1 once the lose screen has told the player to evolve, or the player has
    // evolved a monster: that lesson is over.
    static constexpr const char* EVOLVE_LESSON = "EVOLVELESSON";
    // Integer, the level whose trade was made: the swap is stored with it in one commit, so a
    // run that ends before the trade level is won goes on to the next level instead of offering
    // the trade again.
    static constexpr const char* TRADE_DONE = "TRADEDONE";
    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr int LESSON_LEVEL = 1;
    // Team slots a new player owns (the team's own constant, mirrored here for the default team).
    static constexpr int NB_MAX_MONSTERS = 5;
    // Slots a team can hold at most: far past any player's, and still quick to lay out.
    static constexpr int MAX_TEAM_SLOTS = 1000;
    static constexpr int ID_NONE = -1;

    DataManager() : ADataManager("", 1) {}

    // The stored level, at least DEFAULT_LEVEL: a stored value below it (reported once) is played
    // as the first level and left in the store until the next level is written.
    int GetLevel() const;
    // GetLevel() + 1, written; saturates at INT_MAX.
    int NextLevel();
    int PrevLevel();

    // The team, one monster id per slot (-1 for an empty one). An absent or empty array becomes
    // five empty slots, written back. A stored team of more than MAX_TEAM_SLOTS slots is kept as
    // it was under the backup key and reported; its first MAX_TEAM_SLOTS slots are the team.
    std::vector<int> GetMonsters();
    void SetMonsters(const std::vector<int>& values);
    // `team` with every id that names no monster of a catalogue of `monsterCount` (ids 0 to
    // monsterCount - 1) made an empty slot; when there is any, it is reported and the stored
    // team is kept under the backup key as it was.
    std::vector<int> EmptyUnknownSlots(std::vector<int> team, int monsterCount);
    int GetMonster(int index);
    void SetMonster(int index, int value);

    std::string GetPseudo() const;
    void SetPseudo(const std::string& pseudo);
    int GetNumCharacter() const;
    void SetNumCharacter(int num);
    void UnlockNumCharacter(int num);
    bool IsUnlockNumCharacter(int num);

    bool IsFirstCaptureDone() const;
    // Writes the flag when it is not stored yet (one write in the player's life).
    void SetFirstCaptureDone();
    // The first level is a lesson until the player has captured once: the stored level is
    // LESSON_LEVEL and no capture was ever made.
    bool IsCaptureLessonDue() const;
    bool IsTradeDone(int level) const;
    void SetTradeDone(int level);
    bool IsEvolveLessonDone() const;
    // Writes the flag when it is not stored yet (one write in the player's life).
    void SetEvolveLessonDone();

private:
    mutable bool _reportedLowLevel = false;
    bool _reportedLongTeam = false;
};

}  // namespace game
