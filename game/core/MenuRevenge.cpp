/*
 * Both answers go to Home, and what differs is whether the kept map and the stored level change
 * first.
 */
#include "game/core/MenuRevenge.h"

#include "engine/assets/FieldVisitor.h"
#include "game/core/DataManager.h"
#include "game/core/ResourcesManager.h"
#include "game/core/ScreenActions.h"

namespace game {

void MenuRevenge::Fields(engine::FieldVisitor& v) {
    v("bRevenge", bRevenge);
    v("bNext", bNext);
}

void MenuRevenge::Start() {
    OnClick(bRevenge, this, [] { GoTo(Game::States::Home); });
    OnClick(bNext, this, [] {
        // Revenge leaves this map in place, so GetMap returns it again; skipping must clear it.
        if (ResourcesManager* res = RESOURCESMANAGER.Get()) res->SetMapLast(nullptr);
        if (DataManager* data = DATAMANAGER.Get()) data->NextLevel();
        GoTo(Game::States::Home);
    });
}

}  // namespace game
