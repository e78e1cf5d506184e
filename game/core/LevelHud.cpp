/*
 * Shows the level's title and one dot per step of the current map. It polls instead of listening:
 * LateUpdate calls Refresh, which compares the map and the step count with what it last showed and
 * rebuilds only on a difference. ShowStep then turns the actual step into a state for each dot,
 * and ApplyLook paints those that changed. _dots and _states run in parallel, with index i
 * standing for step i.
 */
#include "game/core/LevelHud.h"

#include <string>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Step.h"
#include "game/core/Steps.h"
#include "game/framework/Access.h"

namespace game {

void LevelHud::DotLook::Fields(engine::FieldVisitor& v) {
    v("ring", ring);
    v("core", core);
    v("scale", scale, engine::Between(0.1, 4));
}

void LevelHud::Fields(engine::FieldVisitor& v) {
    v("tLevel", tLevel);
    v("tDots", tDots);
    v("pfDot", pfDot);
    v("safariLabelPosition", safariLabelPosition);
    v("aheadLook", aheadLook);
    v("currentLook", currentLook);
    v("doneLook", doneLook);
}

void LevelHud::Awake() {
    MVBehaviour::Awake();
    // Remembers where the label was laid out, because a safari moves it and Refresh needs the
    // original place to put it back.
    if (engine::Text* label = tLevel.Get())
        if (auto* rect = label->GetComponent<engine::RectTransform>())
            _labelPosition = rect->anchoredPosition;
    // Missing parts are only reported: the methods below test for them and show what they can.
    if (!tLevel) spdlog::error("{}: the level strip has no label", gameObject()->name);
    if (!tDots || !pfDot) spdlog::error("{}: the level strip has no dots", gameObject()->name);
}

void LevelHud::OnEnable() {
    // Shown at the start of play: the level label is read once per showing, the stored level
    // does not change during play.
    Refresh(true);
}

void LevelHud::LateUpdate() {
    Refresh(false);
}

// `force` redraws everything for a new showing. Otherwise the label changes only with the map, and
// the dots are rebuilt with the map or when the step count differs.
void LevelHud::Refresh(bool force) {
    Game* game = GAME.Get();
    Map* map = game ? game->map() : nullptr;
    const Steps* steps = map ? map->steps() : nullptr;
    const bool newMap = map != _map.Get();
    if (force || newMap) {
        _map = engine::Ref<Map>(map);
        if (engine::Text* label = tLevel.Get()) {
            const DataManager* data = DATAMANAGER.Get();
            const std::string title = map ? map->Title() : std::string();
            // A map's own title wins; an empty one falls back to the prefix and the stored level,
            // or 1 when there is no data manager.
            label->text =
                title.empty() ? LABEL_PREFIX + std::to_string(data ? data->GetLevel() : 1) : title;
            const bool safari = map && map->IsSafari();
            if (auto* rect = label->GetComponent<engine::RectTransform>())
                rect->anchoredPosition = safari ? safariLabelPosition : _labelPosition;
        }
        if (engine::Transform* dots = tDots.Get())
            dots->gameObject()->SetActive(!(map && map->IsSafari()));
    }
    const int count = steps ? steps->count() : 0;
    if (force || newMap || count != dotCount()) {
        RebuildDots(count);
        // Marks that no step has been shown yet, which makes ShowStep paint each new dot whatever
        // its state.
        _current = -1;
    }
    if (!steps) return;
    // The swell is for progress during play, so the first drawing of a showing or of a new map
    // goes without it.
    ShowStep(steps->actualStep(), !force && !newMap);
}

// Leaves both lists empty when the parent or the template is missing, so dotCount() is then 0.
void LevelHud::RebuildDots(int count) {
    for (const auto& dot : _dots)
        if (engine::GameObject* o = dot.Get()) scene()->DestroyImmediate(o);
    _dots.clear();
    _states.clear();
    engine::Transform* parent = tDots.Get();
    const engine::GameObject* pf = pfDot.Get();
    if (!parent || !pf) return;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* dot = engine::Instantiate(pf, parent);
        if (!dot) break;
        dot->name = "Dot" + std::to_string(i);
        _dots.emplace_back(dot);
        // The state is added before ApplyLook, which writes to _states at this index.
        _states.push_back(DotState::Ahead);
        ApplyLook(i, DotState::Ahead, false);
    }
}

void LevelHud::ShowStep(int current, bool pop) {
    const Game* game = GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    const Steps* steps = map ? map->steps() : nullptr;
    for (int i = 0; i < dotCount(); ++i) {
        // A step is done once its standing point is all that is left on it: the last one turns
        // done when its monsters are gone, before the win screen comes up.
        const engine::Transform* step = steps ? steps->transform()->GetChild(i) : nullptr;
        const bool cleared = step && step->childCount() == 1;
        // With five steps and current = 2, dots 0 and 1 are done, 2 is current, 3 and 4 are ahead.
        // Once step 2 has a single child left, `cleared` wins over the equality and its dot turns
        // done too.
        const DotState state = i < current || cleared ? DotState::Done
                               : i == current         ? DotState::Current
                                                      : DotState::Ahead;
        // Painting only on a change matters because this runs every frame: ApplyLook kills the
        // dot's tween and sets its scale, which would cut the swell short.
        if (state != _states[static_cast<size_t>(i)] || _current < 0)
            ApplyLook(i, state, pop && state == DotState::Current);
    }
    _current = current;
}

// The index must be within the lists; it is not checked here. The state is stored even if the dot
// object has gone, so ShowStep does not try again each frame.
void LevelHud::ApplyLook(int index, DotState state, bool pop) {
    _states[static_cast<size_t>(index)] = state;
    engine::GameObject* dot = _dots[static_cast<size_t>(index)].Get();
    if (!dot) return;
    const DotLook& look = LookOf(state);
    if (auto* ring = dot->GetComponent<engine::Image>()) ring->color = look.ring;
    // The dot's own image is the ring, and the core is the image on its first child.
    if (engine::Transform* coreT = dot->transform()->GetChild(0))
        if (auto* core = coreT->gameObject()->GetComponent<engine::Image>())
            core->color = look.core;
    engine::Transform* t = dot->transform();
    // A swell still running from the previous state would go on writing the scale, so it is
    // stopped before the new size is set.
    engine::Tweens::Kill(t);
    if (pop && !access::ReduceMotion()) {
        // The new step announces itself: a quick swell past its size, settling back.
        t->localScale = glm::vec3(look.scale * 0.6f);
        engine::Tweens::Scale(t, look.scale, POP_TIME).SetEase(engine::Ease::OutBack);
    } else {
        t->localScale = glm::vec3(look.scale);
    }
}

const LevelHud::DotLook& LevelHud::LookOf(DotState state) const {
    switch (state) {
        case DotState::Current:
            return currentLook;
        case DotState::Done:
            return doneLook;
        case DotState::Ahead:
            break;
    }
    return aheadLook;
}

std::string LevelHud::labelText() const {
    const engine::Text* label = tLevel.Get();
    return label ? label->text : std::string();
}

LevelHud::DotState LevelHud::dotState(int index) const {
    // An index without a dot reads as ahead instead of reaching outside the list.
    if (index < 0 || index >= dotCount()) return DotState::Ahead;
    return _states[static_cast<size_t>(index)];
}

// True only if there is something to see: the parent must be active along with its ancestors,
// which a safari prevents, and hold at least one dot.
bool LevelHud::dotsShown() const {
    const engine::Transform* dots = tDots.Get();
    return dots && dots->gameObject()->activeInHierarchy() && dotCount() > 0;
}

const char* ToString(LevelHud::DotState state) {
    switch (state) {
        case LevelHud::DotState::Current:
            return "current";
        case LevelHud::DotState::Done:
            return "done";
        case LevelHud::DotState::Ahead:
            break;
    }
    return "ahead";
}

}  // namespace game
