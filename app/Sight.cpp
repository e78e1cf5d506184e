/*
 * Keeps a short, time-ordered history of pictures for each object and answers from it: Record
 * appends at the back, Forget trims the front, and As and GroundSpeed read what is left.
 */
#include "app/Sight.h"

#include <cmath>

namespace app {

void Sight::Record(double time, uint64_t id, const Seen& seen) {
    _seen[id].push_back({time, seen});
}

void Sight::Forget(double now) {
    for (auto it = _seen.begin(); it != _seen.end();) {
        // With 4 seconds kept and now at 10, pictures at 5, 5.8 and 6.5 lose only the first: 5.8
        // still answers for moment 6.
        std::deque<Picture>& pictures = it->second;
        // One picture at or before the keeping time stays: it answers for that moment.
        while (pictures.size() > 1 && pictures[1].time <= now - _keep) pictures.pop_front();
        if (pictures.empty() || pictures.back().time < now - _keep)
            it = _seen.erase(it);
        else
            ++it;
    }
}

std::optional<Seen> Sight::As(uint64_t id, double now, double delay) const {
    const auto it = _seen.find(id);
    if (it == _seen.end() || it->second.empty()) return std::nullopt;
    const std::deque<Picture>& pictures = it->second;
    const double when = now - delay;
    const Seen* best = &pictures.front().seen;
    for (const Picture& p : pictures) {
        // The small allowance keeps a picture taken exactly at that moment from being missed
        // through rounding.
        if (p.time > when + 1e-9) break;
        best = &p.seen;
    }
    return *best;
}

float Sight::GroundSpeed(uint64_t id) const {
    const auto it = _seen.find(id);
    if (it == _seen.end() || it->second.size() < 2) return 0.f;
    const Picture& a = it->second.front();
    const Picture& b = it->second.back();
    const double dt = b.time - a.time;
    if (dt <= 0.) return 0.f;
    // Straight line from first to last picture, height ignored: 3 by 4 units in 2 seconds is 2.5.
    const float dx = b.seen.point.x - a.seen.point.x, dz = b.seen.point.z - a.seen.point.z;
    return static_cast<float>(std::sqrt(dx * dx + dz * dz) / dt);
}

}  // namespace app
