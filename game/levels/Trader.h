// Trader: the character of a trade level, who gives one monster of its own (always the same) for
// one of the player's team. It greets when it appears, shows the offer's two portraits above its
// head, nods the trade through, waves goodbye, and leaves a puff of smoke where it vanishes.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class Monster;

class Trader : public MVBehaviour {
public:
    // Seconds the smoke puff stays after the trader has gone.
    static constexpr float SMOKE_LIFETIME = 3.f;

    engine::AssetRef<Monster> givenMonster;
    engine::Ref<engine::Image> iWanted;  // the wanted team monster's portrait
    engine::Ref<engine::Image> iGiven;   // the given monster's portrait
    engine::AssetRef<engine::GameObject> fxSmokePuff;

    void Fields(engine::FieldVisitor& v) override;
    // A trader that gives nothing cannot trade.
    void CheckContent(std::vector<std::string>& errors) const override;
    void Awake() override;
    void OnDestroyNotQuitting() override;

    // The trade goes through: the "Trading" gesture and its sound.
    void Trade();
    // The goodbye wave.
    void Bye();
    engine::Animator* animator() const;

private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
