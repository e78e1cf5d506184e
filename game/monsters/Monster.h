// Monster: the one concrete monster component; every monster of the game (wild, enemy, team
// member, shown on a screen, hatched) comes from a monster template whose `monsterId` is its
// index in the catalogue's monster list (asset Monsters/Monster<k> has id k). On top of the
// fighting rules of AMonster it presents itself (ground disk in its side's colour, walk and attack
// animations, hit and death effects, cries), dies with a short shrink, answers whether it may be
// captured, takes boosts, suffers status effects and evolves into its next form. Every timed
// follow-up runs on the monster itself, so none happens once it is destroyed.
//
// The team panel is not part of this module: a team monster that dies or evolves is announced
// through onTeamMonsterKnockedOut / onTeamMonsterEvolved, which the panel listens to.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/monsters/AMonster.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Monster : public AMonster {
public:
    // How the monster looks, set in its template.
    struct MonsterCustomization {
        engine::Color color = engine::Color::White();    // body tint (evolution, capture cube)
        engine::Color uiColor = engine::Color::White();  // particles and team button tint
        std::string spriteMonster;  // the image path its portrait is drawn under (asset path)
        engine::Ref<engine::SpriteRenderer> disk;        // the ground disk
        engine::AssetRef<engine::GameObject> fxDeath;    // shown where it dies
        engine::AssetRef<engine::GameObject> fxHit;      // shown above it when hit
        void Fields(engine::FieldVisitor& v);
    };

    // The forms before and after this one, set in its template.
    struct Evolution {
        static constexpr float EVOLUTION_TIME = 5.0f;
        engine::AssetRef<Monster> previousEvolution;  // set: this form is evolved
        engine::AssetRef<Monster> nextEvolution;      // none: a final form
        engine::AssetRef<engine::GameObject> fxEvolution;
        engine::Ref<engine::GameObject> fxEvolutionInstance;  // the running effect
        bool isEvolutionComplete = false;  // the new form exists: no cancelling any more
        void Fields(engine::FieldVisitor& v);
    };

    static constexpr float HIT_FX_HEIGHT = 1.5f;
    static constexpr float EVOLUTION_PHASE_TIME = 2.5f;

    // Largest id content may give; the catalogue narrows it to the monsters it holds.
    static constexpr int MAX_MONSTER_ID = 9999;

    int monsterId = 0;  // the number of its file, Monsters/Monster<id>
    MonsterCustomization monsterCustomization;
    Evolution evolutions;

    // A team monster (not an enemy) finished dying; listeners mark its slot knocked out.
    static engine::Event<Monster*>& onTeamMonsterKnockedOut();
    // A team monster evolved into `newForm` (old form, new form); listeners put the new form's
    // template in the first team slot holding the old monsterId and store the team.
    static engine::Event<Monster*, Monster*>& onTeamMonsterEvolved();

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroyNotQuitting() override;

    // Hit feedback (also on a monster already dying), then the damage itself.
    void TakeDamage(float damage) override;
    // Shrinks to nothing, then leaves its death effect and is destroyed.
    void Die() override;
    void Active() override;
    void Victory() override;
    // The trigger "attack" is set even when the monster may not attack (display monsters).
    void Attack() override;
    void SetIdle() override;

    // A base form on a level that is not a stadium, whatever its health.
    virtual bool CanBeCaptured() const;
    // Taken by a capture cube.
    void Captured();
    void HideHpBar();
    // damages = floor(damages * attack), hp and maxHp *= hp; close-range monsters (range <= 3)
    // also get speed * speed, kept as the speed they return to.
    void BoostStats(float hpMultiplier, float speedMultiplier, float attackMultiplier = 1);

    // Status effects. Nothing in the monster triggers them; potions and levels may.
    // Slowly wastes health until the game time `timing` + 2 s.
    void Burn(float timing);
    // Loses a fifth of maxHp and walks at half speed for 2 s.
    void Frozen();
    // Gains 0.3 x maxHp over 0.5 s, beyond maxHp if need be.
    void Heal();
    // Stands still and attacks without delay for 2 s, with the knock-out effect over its head.
    void Stun();
    // Red pulsing disk, faster animations and the rage effect, for good.
    void Rage();

    // Turns into the next form in two phases of 2.5 s each; `onEvolutionComplete` receives the
    // new (idle) monster, after which this one is destroyed. Nothing at all for a final form.
    void Evolve(std::function<void(Monster*)> onEvolutionComplete,
                float evolutionTime = Evolution::EVOLUTION_TIME);
    // Stops an evolution still in its first phase (true) and grows back; false once the new form
    // exists.
    bool CancelEvolution();

    engine::Animator* animator() const;
    const glm::vec3& baseScale() const { return _baseScale; }

private:
    void PlaySound(const std::string& name, float pitch) const;
    engine::Transform* MapTransform() const;
    void SpawnFx(const engine::AssetRef<engine::GameObject>& fx, const glm::vec3& position) const;
    void FinishDeath();
    void SetSpeed(float speedMultiplier);

    engine::Ref<engine::Animator> _animator;
    glm::vec3 _baseScale{1.f};
    engine::Ref<engine::SpriteRenderer> _disk;
};

}  // namespace game
