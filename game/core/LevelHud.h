// LevelHud: the strip at the top of the in-game screen that tells where the player is: the stored
// level ("Level 4"), or the map's own title where it has one (a safari), and one dot per step of
// the map, the steps done filled, the current one lit and larger, the ones ahead hollow. The
// three looks differ in fill and size as well as colour. It follows the current map every frame
// (a new map rebuilds the dots; a step change pops the new current dot). On a safari, whose time
// bar takes the top of the screen, the dots are hidden and the label moves below the bar.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class Map;

class LevelHud : public MVBehaviour {
public:
    static constexpr const char* LABEL_PREFIX = "Level ";
    static constexpr float POP_TIME = 0.3f;

    enum class DotState { Ahead, Current, Done };

    // How a dot looks in one state: its ring's colour, the colour of the core drawn inside it
    // (the ring's own colour reads as a filled dot, a dark one as a hollow ring) and its scale.
    struct DotLook {
        engine::Color ring = engine::Color::White();
        engine::Color core = engine::Color::White();
        float scale = 1.f;
        void Fields(engine::FieldVisitor& v);
    };

    engine::Ref<engine::Text> tLevel;
    engine::Ref<engine::Transform> tDots;  // the dots are made as its children
    engine::AssetRef<engine::GameObject>
        pfDot;                                // an image (the ring) with a child image (the core)
    glm::vec2 safariLabelPosition{0.f, 0.f};  // the label's anchored position on a safari
    DotLook aheadLook;
    DotLook currentLook;
    DotLook doneLook;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // The label as shown.
    std::string labelText() const;
    int dotCount() const { return static_cast<int>(_dots.size()); }
    // The state dot `index` shows; Ahead for an index out of range.
    DotState dotState(int index) const;
    bool dotsShown() const;
    // The look of a state.
    const DotLook& LookOf(DotState state) const;

private:
    void Refresh(bool force);
    void RebuildDots(int count);
    void ShowStep(int current, bool pop);
    void ApplyLook(int index, DotState state, bool pop);

    engine::Ref<Map> _map;
    std::vector<engine::Ref<engine::GameObject>> _dots;
    std::vector<DotState> _states;
    int _current = -1;
    glm::vec2 _labelPosition{0.f, 0.f};  // the label's own place, off a safari
};

const char* ToString(LevelHud::DotState state);

}  // namespace game
