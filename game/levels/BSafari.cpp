/*
 * Ties a home-screen button to the game's current map: a tap swaps in the safari, and a tap while
 * that safari is already the current map resets the game. No choice is stored here; chosen() works
 * it out from the game each time, and LateUpdate copies the answer to the banner. CheckUnlock is
 * separate and runs again only when called, so a new level shows only after such a call.
 */
#include "game/levels/BSafari.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/ScreenActions.h"
#include "game/levels/Safari.h"

namespace game {

void BSafari::Fields(engine::FieldVisitor& v) {
    v("bSafari", bSafari);
    v("safariMap", safariMap);
    v("levelUnlock", levelUnlock, engine::Between(1, 1000000));
    v("bannerUnlock", bannerUnlock);
    v("bannerChosen", bannerChosen);
}

void BSafari::CheckContent(std::vector<std::string>& errors) const {
    if (!safariMap.empty()) return;
    const std::string where = engine::AssetDatabase::Place(*this);
    errors.push_back(where + "/safariMap: a safari button needs a safari to open");
}

void BSafari::Awake() {
    MVBehaviour::Awake();
    CheckUnlock();
    OnClick(bSafari, this, [this] { OnTap(); });
}

void BSafari::LateUpdate() {
    // Follows the map rather than the taps: a map built by anything else (the game coming home,
    // another entry) clears the mark as well.
    if (engine::GameObject* banner = bannerChosen.Get())
        if (banner->activeSelf() != chosen()) banner->SetActive(chosen());
}

void BSafari::OnTap() {
    if (chosen())
        LeaveSafari();
    else
        GoToSafari();
}

// The last test matters when safariMap is empty: Get() may then be null and equal a null
// mapTemplate(), which would mark an entry that opens nothing.
bool BSafari::chosen() const {
    const Game* g = GAME.Get();
    const Map* current = g ? g->map() : nullptr;
    return current && g->mapTemplate() == safariMap.Get() && !safariMap.empty();
}

// The bound is inclusive: with levelUnlock 5, level 4 is locked and level 5 works. Without a data
// manager the entry stays locked.
bool BSafari::unlocked() const {
    const DataManager* data = DATAMANAGER.Get();
    return data && data->GetLevel() >= levelUnlock;
}

void BSafari::CheckUnlock() {
    const bool works = unlocked();
    if (engine::Button* b = bSafari.Get()) b->SetEnabled(works);
    if (engine::GameObject* banner = bannerUnlock.Get()) banner->SetActive(!works);
    if (auto* image = GetComponent<engine::Image>())
        image->color = works ? engine::Color{1.f, 1.f, 1.f, 1.f} : engine::Color{0.5f, 0.5f, 0.5f, 1.f};
}

void BSafari::GoToSafari() {
    Game* g = GAME.Get();
    Safari* pf = safariMap.Get();
    if (!g || !pf) return;
    g->ReplaceMap(pf);
}

void BSafari::LeaveSafari() {
    Game* g = GAME.Get();
    // Outside the home state the tap is ignored, so a game under way is not reset.
    if (!g || g->state() != Game::States::Home) return;
    // The catalogue still holds the level's map, so this is the map the level had before.
    g->Reset();
}

}  // namespace game
