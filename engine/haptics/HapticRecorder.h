// HapticRecorder: a backend that keeps the names of the patterns played, in order, until someone
// takes them (tests, and the game's state dump in scripted play).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/haptics/AHapticBackend.h"

namespace engine {

class HapticRecorder final : public AHapticBackend {
public:
    // A run that never takes its recording keeps only this many of the latest patterns.
    static constexpr size_t MAX_RECORDED = 4096;

    void Play(HapticPattern pattern, const HapticPulse& pulse) override;

    // The names recorded since the last take, oldest first; the recording starts empty again.
    std::vector<std::string> TakeRecorded();
    const std::vector<std::string>& recorded() const { return _recorded; }
    void Clear() { _recorded.clear(); }

private:
    std::vector<std::string> _recorded;
};

}  // namespace engine
