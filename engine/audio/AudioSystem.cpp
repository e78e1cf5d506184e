/*
 * Holds the scene's sources and listeners through Refs, which can turn empty when their object
 * goes, so the lists are checked on use and pruned in EndFrame. Each frame the listener's position
 * is read once and handed both to the device and to each source's Sync. PauseAll and ResumeAll
 * work through a separate list, `_held`.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
template <class T>
void Prune(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }),
               list.end());
}
}  // namespace

AudioSystem& AudioSystem::Of(Scene& scene) {
    if (auto* system = scene.GetSystem<AudioSystem>()) return *system;
    return *scene.AddSystem(std::make_unique<AudioSystem>());
}

void AudioSystem::Add(AudioSource* source) {
    // Removing first keeps a source that is added twice from being synced twice.
    Remove(source);
    _sources.emplace_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    _sources.erase(std::remove_if(_sources.begin(), _sources.end(),
                                  [&](const Ref<AudioSource>& r) { return !r || r == source; }),
                   _sources.end());
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Also moves a listener that is added again to the back, where listener() looks first.
    RemoveListener(listener);
    _listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    _listeners.erase(
        std::remove_if(_listeners.begin(), _listeners.end(),
                       [&](const Ref<AudioListener>& r) { return !r || r == listener; }),
        _listeners.end());
}

AudioListener* AudioSystem::listener() const {
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
        if (AudioListener* l = it->Get()) return l;
    return nullptr;
}

glm::vec3 AudioSystem::listenerPosition() const {
    AudioListener* l = listener();
    return l ? l->transform()->position() : glm::vec3(0.f);
}

int AudioSystem::sourceCount() const {
    return int(std::count_if(_sources.begin(), _sources.end(),
                             [](const Ref<AudioSource>& r) { return bool(r); }));
}

int AudioSystem::PauseAll() {
    _holding = true;
    int paused = 0;
    for (const Ref<AudioSource>& s : _sources) {
        AudioSource* source = s.Get();
        // Sources already paused are skipped, so they do not enter `_held` and ResumeAll leaves
        // them alone.
        if (!source || !source->isPlaying()) continue;
        source->Pause();
        _held.push_back(s);
        ++paused;
    }
    return paused;
}

void AudioSystem::ResumeAll() {
    // A source destroyed while held yields null here and is passed over.
    for (const Ref<AudioSource>& s : _held)
        if (AudioSource* source = s.Get()) source->UnPause();
    _held.clear();
    _holding = false;
}

void AudioSystem::EndFrame(Scene& scene) {
    Prune(_sources);
    Prune(_listeners);
    AudioDevice& device = AudioDevice::Instance();
    glm::vec3 heard(0.f);
    if (AudioListener* l = listener()) {
        const Transform* t = l->transform();
        // The same position goes to OpenAL and to Sync, so flat sounds sit exactly on the
        // listener.
        heard = t->position();
        device.SetListener(heard, t->forward(), t->up());
    }
    for (const Ref<AudioSource>& s : _sources)
        if (AudioSource* source = s.Get()) source->Sync(heard);
    // Comes last, so a loopback mix uses the poses and values just sent.
    device.Advance(scene.time().unscaledDeltaTime);
}

}  // namespace engine
