// MenuWin: the win screen; next goes home, where the next level's map is built. It also keeps
// the score of the level being played (when play began, how many team monsters were knocked out)
// and, when it comes up, shows the stars earned (LevelStars): earned ones lit, gold and full, one
// after another with a small pop and a sound; the others dim, hollow and smaller.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/core/AMenu.h"
#include "game/core/Game.h"
#include "game/core/LevelStars.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class MenuWin : public AMenu {
public:
    static constexpr const char* LIT_STAR = "\u2605";
    static constexpr const char* DIM_STAR = "\u2606";
    static constexpr float POP_DELAY = 0.35f;  // before the first star, and between two
    static constexpr float POP_TIME = 0.3f;
    static constexpr float DIM_SCALE = 0.8f;
    static constexpr const char* POP_SOUND = "HealPop";

    engine::Ref<engine::Button> bNext;
    // The stars in order (win, no knock-out, quick); each a text, its caption the first text
    // below it.
    std::vector<engine::Ref<engine::Text>> stars;
    engine::Color litColor = engine::Color(1.f, 0.82f, 0.25f, 1.f);
    engine::Color dimColor = engine::Color(0.3f, 0.34f, 0.45f, 0.9f);

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroyNotQuitting() override;
    // Works out the stars of the level just won, then shows the screen with them.
    void Display() override;

    const LevelStars& lastStars() const { return _stars; }
    // Whether star `index` shows lit (its pop may still be on its way).
    bool StarLit(int index) const;
    // Lit stars whose pop has started, in order: the sound of each is heard as it starts.
    int popsStarted() const { return _popsStarted; }

    // The score of the level in play: started, a team monster knocked out.
    void OnStateChanged(Game::States state);
    void OnTeamKnockOut();

private:
    void ShowStars();
    void Pop(int index);

    LevelStars _stars;
    float _playStart = 0.f;
    int _knockOuts = 0;
    int _popsStarted = 0;
};

}  // namespace game
