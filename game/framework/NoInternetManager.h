// NoInternetManager: the framework's network banner. CheckInternet (called every frame by the
// home screen) shows the banner while the machine has no network connection and hides it
// otherwise; the banner never blocks play. The machine is asked at most once a second.
#pragma once

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class NoInternetManager : public MVBehaviour {
public:
    engine::Ref<engine::GameObject> banner;

    void Fields(engine::FieldVisitor& v) override;
    void CheckInternet();

    // True when some interface other than loopback is up, running and has an address.
    static bool MachineIsConnected();
    bool connected() const { return _connected; }

private:
    bool _connected = true;
    double _nextCheck = 0;
};

}  // namespace game
