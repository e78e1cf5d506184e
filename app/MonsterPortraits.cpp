/*
 * Searches the scene's roots for the first monster catalogue, then registers its monsters' objects
 * with the renderer, keyed by sprite name.
 */
#include "app/MonsterPortraits.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/FrameRenderer.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/Monster.h"

namespace app {

int AddMonsterPortraits(engine::FrameRenderer& renderer, engine::Scene& scene) {
    const game::ResourcesManager* catalogue = nullptr;
    for (engine::GameObject* root : scene.roots())
        if ((catalogue = root->GetComponentInChildren<game::ResourcesManager>(true))) break;
    if (!catalogue) return 0;
    int added = 0;
    for (const auto& ref : catalogue->monsters()) {
        game::Monster* monster = ref.Get();
        // An entry that yields no monster, or whose sprite name is empty, is passed over and not
        // counted.
        if (!monster || monster->monsterCustomization.spriteMonster.empty()) continue;
        renderer.AddPortrait(monster->monsterCustomization.spriteMonster, *monster->gameObject());
        ++added;
    }
    return added;
}

}  // namespace app
