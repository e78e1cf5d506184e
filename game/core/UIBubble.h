// UIBubble: grows from nothing to its own scale with a bounce when it is created.
#pragma once

#include <glm/vec3.hpp>

#include "game/core/MVBehaviour.h"

namespace game {

class UIBubble : public MVBehaviour {
public:
    void Awake() override;
    void OnDestroyNotQuitting() override;

private:
    glm::vec3 _initialScale{1.f};
};

}  // namespace game
