#include "engine/platform/AnalyticsLog.h"

#include <cstdio>

#include <spdlog/spdlog.h>

namespace engine {

void AnalyticsLog::Append(const nlohmann::json& event) {
    if (!event.is_object()) {
        spdlog::error("analytics: refused an event that is not a JSON object: {}", event.dump());
        return;
    }
    const std::string line = event.dump() + "\n";
    // One write of the whole line, so a killed process leaves whole lines behind.
    std::FILE* f = std::fopen(_file.c_str(), "ab");
    const bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f) std::fclose(f);
    if (!ok && !_reportedFailure) {
        _reportedFailure = true;
        spdlog::error("analytics: cannot write {}", _file.string());
    }
}

}  // namespace engine
