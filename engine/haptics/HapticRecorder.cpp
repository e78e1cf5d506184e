/*
 * Keeps a bounded list of pattern names, dropping the oldest when full.
 */
#include "engine/haptics/HapticRecorder.h"

#include <utility>

namespace engine {

void HapticRecorder::Play(HapticPattern pattern, const HapticPulse&) {
    if (_recorded.size() >= MAX_RECORDED) _recorded.erase(_recorded.begin());
    _recorded.emplace_back(NameOf(pattern));
}

std::vector<std::string> HapticRecorder::TakeRecorded() {
    std::vector<std::string> out = std::move(_recorded);
    // A moved-from vector is valid but not guaranteed empty, so it is cleared.
    _recorded.clear();
    return out;
}

}  // namespace engine
