/*
 * Stages a trainer battle around the game's state changes and the trainer's own events. Entering
 * Playing starts the intro, whose end activates the trainer; from there the trainer drives the
 * map, with a camera cut for each new round and the closing shot at its defeat. The intro and the
 * closing shot share FilmTrainer, which hides the team panel and slides the trainer camera. The
 * trainer is made in Start and can be missing, so later steps check for it.
 */
#include "game/levels/Stadium.h"

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuLose.h"
#include "game/core/ResourcesManager.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/levels/EnemyTrainer.h"
#include "game/player/Character.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"

namespace game {

// Visited as a nested entry of the stadium, which is why CheckContent reports these cameras under
// cinematic/.
void Stadium::Cinematic::Fields(engine::FieldVisitor& v) {
    v("trainercam", trainercam);
    v("transitionCam", transitionCam);
}

void Stadium::Fields(engine::FieldVisitor& v) {
    Map::Fields(v);
    v("tTrainer", tTrainer);
    v("cinematic", cinematic);
}

void Stadium::CheckContent(std::vector<std::string>& errors) const {
    Map::CheckContent(errors);
    const std::string where = engine::AssetDatabase::Place(*this);
    if (!tTrainer) errors.push_back(where + "/tTrainer: the stadium needs a place for its trainer");
    if (!cinematic.trainercam)
        errors.push_back(where + "/cinematic/trainercam: the intro needs a virtual camera");
    if (!cinematic.transitionCam)
        errors.push_back(where + "/cinematic/transitionCam: the throws need a virtual camera");
}

// Subscribing here instead of in Start means that a state change arriving before Start is heard
// too.
void Stadium::Awake() {
    Map::Awake();
    if (Game* g = GAME.Get())
        _stateListener =
            g->onStateChange().AddListener(this, [this](Game::States s) { OnGameStateChanged(s); });
}

void Stadium::Start() {
    Map::Start();
    ResourcesManager* res = RESOURCESMANAGER.Get();
    EnemyTrainer* pf = res ? res->GetEnemyTrainer() : nullptr;
    Steps* s = steps();
    Step* step = s ? s->step() : nullptr;
    engine::Transform* place = tTrainer.Get();
    // After this return _trainer stays empty: the intro can still play its camera and sound, but
    // there is nobody to pose or activate.
    if (!pf || !step) {
        spdlog::error("{}: no trainer for this stadium ({})", gameObject()->name,
                      pf ? "the map has no step" : "the catalogue has none");
        return;
    }
    EnemyTrainer* trainer =
        place ? engine::Instantiate(pf, place->position(), place->rotation(), step->transform())
              : engine::Instantiate(pf, step->transform());
    _trainer = engine::Ref<EnemyTrainer>(trainer);
    if (!trainer) return;
    trainer->SetCycle(res->GetTrainerCycle());
    // Both events are connected before the intro can activate the trainer, so a defeat reported
    // right at activation still gets its closing shot.
    trainer->onNextRound().AddListener(this, [this] { OnNextRound(); });
    trainer->onDefeat().AddListener(this, [this] { EndCinematic(); });
    // The camera only slides along x; aiming it at the trainer keeps the trainer in view while it
    // moves.
    if (engine::VirtualCamera* cam = cinematic.trainercam.Get())
        cam->lookAt = engine::Ref<engine::Transform>(trainer->transform());
    // The name is filled in now, while StartCinematic shows the banner later.
    if (engine::GameObject* banner = TrainerBanner())
        if (auto* text = banner->GetComponentInChildren<engine::Text>(true))
            text->text = trainer->firstname;
}

// The banner belongs to the in-game menu and would stay visible after this map. The tweens are
// stopped so that they do not go on moving transforms that are being destroyed.
void Stadium::OnDestroyNotQuitting() {
    Map::OnDestroyNotQuitting();
    if (engine::GameObject* banner = TrainerBanner()) banner->SetActive(false);
    if (EnemyTrainer* trainer = _trainer.Get()) engine::Tweens::Kill(trainer->transform());
    if (engine::VirtualCamera* cam = cinematic.trainercam.Get())
        engine::Tweens::Kill(cam->transform());
    if (Game* g = GAME.Get()) g->onStateChange().RemoveListener(_stateListener);
}

void Stadium::OnGameStateChanged(Game::States newState) {
    if (newState == Game::States::Playing) {
        StartCinematic([this] { ActivateTrainer(); });
    } else if (newState == Game::States::Lose) {
        Game* g = GAME.Get();
        if (MenuLose* lose = g ? g->menuLose.Get() : nullptr) lose->DisplayMenuRevenge();
    }
}

void Stadium::OnNextRound() {
    TransitionCamera();
}

// Calls onComplete 3.5 s after the start, by one of two routes: at the end of the camera slide (2
// s of delay plus 1.5 s of movement), or from a plain timer of the same length when there is no
// slide. The trainer's pose runs on its own timer at 2 s, just as the camera begins to move.
void Stadium::StartCinematic(std::function<void()> onComplete) {
    if (engine::GameObject* banner = TrainerBanner()) banner->SetActive(true);
    if (MVManager* mv = MVMANAGER.Get(); mv && mv->soundManager)
        mv->soundManager->PlayEffect("BattleIntro", 1.f, "", INTRO_SOUND_DELTA);
    const engine::Tween slide = FilmTrainer(INTRO_CAMERA_X, INTRO_MOVE, INTRO_HOLD);
    // FilmTrainer returns an empty tween when the camera is missing, and that is what selects the
    // timer below. The callback is moved in just one of the branches.
    if (slide.IsActive())
        slide.OnComplete(std::move(onComplete));
    else if (onComplete)
        // Without its camera the intro still ends when it would have.
        InvokeCallback(INTRO_HOLD + INTRO_MOVE, std::move(onComplete));
    InvokeCallback(INTRO_HOLD, [this] {
        if (EnemyTrainer* trainer = _trainer.Get()) trainer->StartAnimation();
    });
}

void Stadium::ActivateTrainer() {
    if (EnemyTrainer* trainer = _trainer.Get()) trainer->Active();
    // The panel was hidden by FilmTrainer. Whether it may return is judged when the 2 s are over,
    // because the battle can be decided in between.
    InvokeCallback(PANEL_DELAY, [this] {
        // A trainer already beaten (no rounds) keeps the closing shot's hidden panel, and a
        // lost level keeps the lose screen to itself.
        EnemyTrainer* trainer = _trainer.Get();
        Game* g = GAME.Get();
        if ((trainer && trainer->defeated()) || !g || g->state() != Game::States::Playing) return;
        Player* player = PLAYER.Get();
        if (MonsterInventory* inventory = player ? player->monsterInventory.Get() : nullptr)
            inventory->Display();
    });
}

// Turns the player's character back to its neutral local rotation, then cuts from the trainer
// camera to the transition camera.
void Stadium::TransitionCamera() {
    Player* player = PLAYER.Get();
    if (Character* c = player ? player->character() : nullptr)
        c->transform()->SetLocalEulerAngles(glm::vec3(0.f));
    SetCameraActive(cinematic.trainercam, false);
    SetCameraActive(cinematic.transitionCam, true);
    // Switched off by a zero-delay callback and not in this same call, so that the transition
    // camera is really active for a moment. Both stadium cameras are then off and the view falls
    // to another one.
    InvokeCallback(0.f, [this] { SetCameraActive(cinematic.transitionCam, false); });
}

void Stadium::EndCinematic() {
    // Set first, so that CanLeave already refuses while the monsters are called back and the
    // closing shot plays.
    _won = true;
    if (Game* g = GAME.Get())
        if (Map* map = g->map()) map->RetrieveAllMonsters();
    // The intro left the camera at x = -1, so this carries it to x = 1 in 3 s, without a delay.
    // Nothing waits for the returned tween.
    FilmTrainer(CLOSING_CAMERA_X, CLOSING_MOVE, 0.f);
}

// The panel is hidden even when there is no camera to film with, so callers can rely on that much.
engine::Tween Stadium::FilmTrainer(float x, float seconds, float delay) {
    Player* player = PLAYER.Get();
    if (MonsterInventory* inventory = player ? player->monsterInventory.Get() : nullptr)
        inventory->Hide();
    SetCameraActive(cinematic.trainercam, true);
    engine::VirtualCamera* cam = cinematic.trainercam.Get();
    if (!cam) return {};
    // A slide still running would compete with the new one for the same x.
    engine::Tweens::Kill(cam->transform());
    return engine::Tweens::MoveX(cam->transform(), x, seconds).SetDelay(delay);
}

engine::GameObject* Stadium::TrainerBanner() const {
    Game* g = GAME.Get();
    MenuGame* menu = g ? g->menuGame.Get() : nullptr;
    return menu ? menu->trainerBanner.Get() : nullptr;
}

void Stadium::SetCameraActive(const engine::Ref<engine::VirtualCamera>& camera, bool active) {
    if (engine::VirtualCamera* cam = camera.Get()) cam->gameObject()->SetActive(active);
}

}  // namespace game
