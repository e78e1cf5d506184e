// AudioSystem: the scene's sound bookkeeping. It knows the enabled audio sources and listeners of
// its scene and, at the end of every frame (once LateUpdate has placed everything), moves the
// OpenAL listener to the current listener's transform and pushes each source's values and
// position. A loopback device is advanced here by the frame's real time.
//
// PauseAll holds every sound of the scene (the game paused); ResumeAll lets go on exactly the
// sources PauseAll stopped, so a source that was already paused for its own reasons stays so.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem final : public SceneSystem {
public:
    // The audio system of `scene`, created on first use.
    static AudioSystem& Of(Scene& scene);

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    // The most recently enabled listener is the one that hears.
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    // nullptr when the scene has no enabled listener (sounds then play as heard from the origin).
    AudioListener* listener() const;
    glm::vec3 listenerPosition() const;
    int sourceCount() const;

    // Pauses every playing source; the number paused. Calling it again while held adds the
    // sources that started since.
    int PauseAll();
    // Unpauses the sources PauseAll paused, those still alive.
    void ResumeAll();
    bool holding() const { return _holding; }

    void EndFrame(Scene& scene) override;

private:
    std::vector<Ref<AudioSource>> _sources;
    std::vector<Ref<AudioListener>> _listeners;
    std::vector<Ref<AudioSource>> _held;  // paused by PauseAll
    bool _holding = false;
};

}  // namespace engine
