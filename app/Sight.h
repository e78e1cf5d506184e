// Sight: what the computer player has seen of the monsters, kept for a few seconds so that it can
// act on the picture of one reaction time ago, as a person acts on what reached them a reaction
// ago. Only what the screen shows goes in: where a monster stands, its health bar (the share the
// fill shows and the health its markers count), its kind and form (its look), its size, its
// side, and whether a capture's cross stands over it. Kept apart from the game so it can be
// filled and read without one.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

#include <glm/vec3.hpp>

namespace app {

struct Seen {
    glm::vec3 point{0.f};   // the middle of the monster as it shows
    float healthShare = 1;  // the bar's fill, 0 to 1
    int healthShown = 0;    // health points the bar's markers count
    int kind = -1;          // which monster it looks like
    int form = 0;           // 0 for a base form, 1 for its first evolution, ...
    float size = 1;         // its scale
    bool enemy = true;
    bool crossed = false;  // a capture's cross stands over it
};

class Sight {
public:
    explicit Sight(double keep = 4.) : _keep(keep) {}

    // What the screen shows of object `id` at `time` (times come in order).
    void Record(double time, uint64_t id, const Seen& seen);
    // Drops what is older than the keeping time, and objects not seen since then.
    void Forget(double now);
    // Object `id` as it was `delay` seconds before `now`: the last picture at or before that
    // moment, else the first one kept (it came into sight later). None if never seen.
    std::optional<Seen> As(uint64_t id, double now, double delay) const;
    // Its speed across the ground over the pictures kept (units a second), 0 with one picture.
    float GroundSpeed(uint64_t id) const;

private:
    struct Picture {
        double time;
        Seen seen;
    };
    double _keep;
    std::map<uint64_t, std::deque<Picture>> _seen;
};

}  // namespace app
