// The state dump of scripted play: one JSON object describing the game, with stable keys (a new
// feature adds keys, it never renames them). Lists of events (reports, haptics) hold what
// happened since the previous dump.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

namespace app {

nlohmann::json DumpState(engine::Scene& scene);

}  // namespace app
