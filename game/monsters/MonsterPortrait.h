// MonsterPortrait: makes the Image on its object show a monster's portrait, the picture the
// renderer draws from that monster's template under the sprite path the monster names. Content
// names the monster, not the picture: portraits are not files, and the path stays the monster's
// own business.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"

namespace game {

class Monster;

class MonsterPortrait : public engine::Component {
public:
    engine::AssetRef<Monster> monster;  // whose portrait; none leaves the image as it is

    void Fields(engine::FieldVisitor& v) override;
    // Sets the sibling Image's sprite.
    void Awake() override;
};

}  // namespace game
