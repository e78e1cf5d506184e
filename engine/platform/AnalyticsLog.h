// AnalyticsLog: the analytics sink of this build: appends each event as one compact JSON object
// on its own line of a file (JSON Lines), written and flushed whole per event.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace engine {

class AnalyticsLog {
public:
    explicit AnalyticsLog(std::filesystem::path file) : _file(std::move(file)) {}
    // Appends one event; anything but a JSON object is refused with a log line.
    void Append(const nlohmann::json& event);
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
    bool _reportedFailure = false;
};

}  // namespace engine
