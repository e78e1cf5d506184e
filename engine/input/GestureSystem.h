// GestureSystem: the scene's central list of gesture recognizers. Every frame it hands each
// registered recognizer the touch changes that no claimer kept (TouchInput::unclaimedChanges), in
// order, then lets each one look at the clock (long presses). Callbacks therefore run inside
// BeginFrame, before any Start or Update of that frame.
//
// Recognizers are shared: the code that made one keeps it (to read its deltas in the callback,
// to remove it later) and the system keeps it while it is registered.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/AGestureRecognizer.h"

namespace engine {

class GestureSystem final : public SceneSystem {
public:
    // Makes sure the scene's TouchInput exists first, so its BeginFrame has run when ours does.
    explicit GestureSystem(Scene& scene);
    ~GestureSystem() override;

    // The gesture system of `scene`, created on first use.
    static GestureSystem& Of(Scene& scene);

    // Registers `recognizer` (idle, Possible). Refused with a log line when it is null or
    // registered with another scene's system; adding it again does nothing.
    void Add(std::shared_ptr<AGestureRecognizer> recognizer);
    // Unregisters and resets it, without a callback; a finger it followed is forgotten.
    void Remove(const AGestureRecognizer* recognizer);
    bool Contains(const AGestureRecognizer* recognizer) const;
    int count() const { return static_cast<int>(_recognizers.size()); }

    // Whether the renderer draws a marker under each finger (a debugging aid).
    bool showTouches = true;

    void BeginFrame(Scene& scene) override;

private:
    friend class AGestureRecognizer;
    // Whether `recognizer` may begin now, given the ones already active.
    bool MayBegin(const AGestureRecognizer& recognizer) const;

    Scene& _scene;
    std::vector<std::shared_ptr<AGestureRecognizer>> _recognizers;
};

}  // namespace engine
