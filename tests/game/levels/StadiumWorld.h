// A world for stadium tests: the shipped main scene at the first stadium level (level 5), at the
// home screen with the stadium built and its trainer made, and helpers to read the trainer, its
// team and the live camera.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/levels/EnemyTrainer.h"
#include "game/levels/Stadium.h"
#include "game/monsters/Monster.h"
#include "tests/game/player/TeamWorld.h"

namespace stadium_test {

class StadiumWorld : public team_test::TeamWorld {
protected:
    void StartStadium(int level = 5) {
        StoreInt("LEVEL1", level);
        Start();
        ASSERT_NE(stadium(), nullptr) << "level " << level << " is a stadium";
        ASSERT_NE(trainer(), nullptr);
        Played();
    }
    // Playing, with the intro's hand-over to the trainer taken out, for tests that activate the
    // trainer themselves (the intro would activate it a second time, in the middle of a round).
    void PlayWithoutHandOver() {
        Play();
        engine::Tweens::Kill(stadium()->cinematic.trainercam->transform());
    }
    game::Stadium* stadium() const { return dynamic_cast<game::Stadium*>(game()->map()); }
    game::EnemyTrainer* trainer() const { return stadium() ? stadium()->trainer() : nullptr; }
    std::vector<game::Monster*> TrainerMonsters() const {
        engine::Transform* team = trainer()->tMonstersTeam.Get();
        return team ? team->gameObject()->GetComponentsInChildren<game::Monster>(true)
                    : std::vector<game::Monster*>{};
    }
    int OnField() const { return static_cast<int>(TrainerMonsters().size()); }
    // The name of the live virtual camera's object; empty when none is live.
    std::string LiveCamera() const {
        const engine::CameraRig* rig = engine::CameraRig::Find(*scene);
        const engine::VirtualCamera* live = rig ? rig->Winner() : nullptr;
        return live ? live->gameObject()->name : "";
    }
    // Sounds played since the last call, in order.
    std::vector<std::string> Played() {
        return game::MVManager::instance->soundManager->TakePlayed();
    }
    static int Count(const std::vector<std::string>& sounds, const std::string& prefix) {
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) {
            return s.rfind(prefix, 0) == 0;
        }));
    }
    // Removes every trainer monster on the field, as deaths would.
    void ClearField() {
        for (game::Monster* m : TrainerMonsters()) scene->DestroyImmediate(m->gameObject());
    }
    // Runs frame by frame until `done` holds, at most `seconds`; answers the seconds it took.
    template <class F>
    float RunUntil(F done, float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
            if (done()) return float(i) / 60.f;
            Frame();
        }
        return done() ? seconds : -1.f;
    }
};

}  // namespace stadium_test
