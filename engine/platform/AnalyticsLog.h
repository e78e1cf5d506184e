// AnalyticsLog: the analytics sink of this build. It owns one file of JSON Lines: each event is
// one compact JSON object on a line of its own, appended with a single write so that a killed
// process leaves whole lines behind. Writing is best effort: a failure is logged once and play
// goes on; nothing here throws.
#pragma once

#include <filesystem>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AnalyticsLog {
public:
    explicit AnalyticsLog(std::filesystem::path file) : _file(std::move(file)) {}
    // Appends one event; anything but a JSON object is refused with a logged error.
    void Append(const nlohmann::json& event);
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    bool _reportedFailure = false;
};

}  // namespace engine
