// Cross: the short-lived mark of a refused capture. It faces the camera, rises by 2 over 1 s,
// fades out over 0.5 s and removes itself.
#pragma once

#include "game/monsters/LookAtPlayer.h"

namespace game {

class Cross : public LookAtPlayer {
public:
    static constexpr float RISE = 2.f;
    static constexpr float RISE_TIME = 1.f;
    static constexpr float FADE_TIME = 0.5f;

    void Start() override;
};

}  // namespace game
