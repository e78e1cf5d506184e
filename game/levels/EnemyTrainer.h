// EnemyTrainer: the opponent of a stadium level, who sends its monsters in rounds.
#pragma once

#include <string>

#include "engine/assets/FieldVisitor.h"
#include "game/core/MVBehaviour.h"

namespace game {

class EnemyTrainer : public MVBehaviour {
public:
    std::string firstname;
    bool isMan = true;

    void Fields(engine::FieldVisitor& v) override {
        v("firstname", firstname);
        v("isMan", isMan);
    }
};

}  // namespace game
