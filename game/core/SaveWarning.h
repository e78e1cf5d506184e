// SaveWarning: tells the player when progress is not being saved. The store says so (a read-only
// file or folder, a disk that refuses writes, another program holding it); this component, on an
// object that is always active, then shows its banner with the store's reason, for the rest of
// the run, and logs the same words once. It never blocks a touch.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class SaveWarning : public MVBehaviour {
public:
    static constexpr const char* PREFIX = "Progress cannot be saved: ";

    engine::Ref<engine::GameObject> banner;  // shown while progress is not saved
    engine::Ref<engine::Text> label;         // the message, on two lines

    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // The message shown, on one line; empty while progress is saved.
    const std::string& message() const { return _message; }
    bool shown() const;

private:
    void Refresh();
    std::string _message;
};

}  // namespace game
