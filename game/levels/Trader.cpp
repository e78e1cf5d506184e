/*
 * Gives the trader its voice, gestures and exit. Awake finds the animator that Trade and Bye later
 * trigger, and destruction during play leaves smoke behind. Sounds and gestures are skipped when
 * their manager or animator is missing, so the trade itself does not depend on them.
 */
#include "game/levels/Trader.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "game/core/Game.h"
#include "game/framework/MVManager.h"
#include "game/framework/SoundManager.h"
#include "game/monsters/Monster.h"

namespace game {
namespace {
// A free function has no access to inherited names, hence the explicit MVBehaviour qualifier.
void Sound(const std::string& name) {
    MVManager* mv = MVBehaviour::MVMANAGER.Get();
    if (mv && mv->soundManager) mv->soundManager->PlayEffect(name);
}
}  // namespace

void Trader::Fields(engine::FieldVisitor& v) {
    v("givenMonster", givenMonster);
    v("iWanted", iWanted);
    v("iGiven", iGiven);
    v("fxSmokePuff", fxSmokePuff);
}

void Trader::CheckContent(std::vector<std::string>& errors) const {
    if (!givenMonster.empty()) return;
    const std::string where = engine::AssetDatabase::Place(*this);
    errors.push_back(where + "/givenMonster: a trader needs a monster to give");
}

void Trader::Awake() {
    MVBehaviour::Awake();
    // Looked up once among the children and kept; it stays null if there is none, which the
    // gesture methods allow for.
    _animator = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(false));
    Sound("TradeVoice");
}

engine::Animator* Trader::animator() const {
    return _animator.Get();
}

void Trader::Trade() {
    if (engine::Animator* a = _animator.Get()) a->SetTrigger("Trading");
    Sound("TradeConfirmed");
}

void Trader::Bye() {
    if (engine::Animator* a = _animator.Get()) a->SetTrigger("Bye");
}

void Trader::OnDestroyNotQuitting() {
    const engine::GameObject* pf = fxSmokePuff.Get();
    Game* g = GAME.Get();
    // Without a smoke template or a game to own the puff, the trader vanishes silently.
    if (!pf || !g) return;
    // The puff is parented to the game's trash object instead of the trader, which is being
    // destroyed. The quaternion lists w first, so it means no rotation.
    engine::GameObject* smoke =
        engine::Instantiate(pf, transform()->position(), glm::quat(1, 0, 0, 0), g->trash());
    Sound("SmokePuff");
    // The trader is going: the game, which stays, takes the smoke away.
    const engine::Ref<engine::GameObject> ref(smoke);
    g->InvokeCallback(SMOKE_LIFETIME, [ref] {
        if (engine::GameObject* o = ref.Get()) o->scene()->Destroy(o);
    });
}

}  // namespace game
