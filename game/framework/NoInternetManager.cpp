/*
 * Polls the system's network interfaces and keeps the banner in step with the answer.
 * CheckInternet can run every frame: the costly query is limited by a timer, while the banner is
 * compared with the last answer on every call.
 */
#include "game/framework/NoInternetManager.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void NoInternetManager::Fields(engine::FieldVisitor& v) {
    v("banner", banner);
}

bool NoInternetManager::MachineIsConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return true;  // cannot tell: do not nag
    bool connected = false;
    for (ifaddrs* i = list; i && !connected; i = i->ifa_next) {
        // getifaddrs can list an interface without an address, so the pointer is tested before its
        // family is read.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
        const int family = i->ifa_addr->sa_family;
        connected = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return connected;
}

void NoInternetManager::CheckInternet() {
    const double now = time().unscaledTime;
    if (now >= _nextCheck) {
        _connected = MachineIsConnected();
        _nextCheck = now + 1.0;
    }
    // Equal flags mean a mismatch: shown while connected, or hidden while not. SetActive is thus
    // called when the state has to change, not every frame.
    if (engine::GameObject* b = banner.Get(); b && b->activeSelf() == _connected)
        b->SetActive(!_connected);
}

}  // namespace game
