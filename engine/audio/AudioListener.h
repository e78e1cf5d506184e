// AudioListener: the ears of the scene, put on the camera object. While enabled, the OpenAL
// listener follows this object's transform every frame; with several, the most recently enabled
// one hears.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
