// LogCapture: collects what is logged while it lives (it stands in for the default logger and puts
// the previous one back), so a test can check that a problem was reported, and how often.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace test_support {

class LogCapture {
public:
    LogCapture() : _previous(spdlog::default_logger()), _sink(std::make_shared<Sink>()) {
        auto logger = std::make_shared<spdlog::logger>("capture", _sink);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines logged at exactly `level` that contain `text`.
    int Count(spdlog::level::level_enum level, std::string_view text = "") const {
        int n = 0;
        for (const auto& [l, line] : _sink->lines)
            if (l == level && line.find(text) != std::string::npos) ++n;
        return n;
    }
    int Errors(std::string_view text = "") const { return Count(spdlog::level::err, text); }
    // Warnings and errors that contain `text`.
    int Problems(std::string_view text = "") const {
        int n = 0;
        for (const auto& [l, line] : _sink->lines)
            if (l >= spdlog::level::warn && line.find(text) != std::string::npos) ++n;
        return n;
    }
    // The texts of the lines logged at exactly `level`, oldest first.
    std::vector<std::string> Lines(spdlog::level::level_enum level) const {
        std::vector<std::string> out;
        for (const auto& [l, line] : _sink->lines)
            if (l == level) out.push_back(line);
        return out;
    }
    size_t size() const { return _sink->lines.size(); }
    std::string text(size_t i) const { return _sink->lines.at(i).second; }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::vector<std::pair<spdlog::level::level_enum, std::string>> lines;
        void sink_it_(const spdlog::details::log_msg& msg) override {
            lines.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<spdlog::logger> _previous;
    std::shared_ptr<Sink> _sink;
};

}  // namespace test_support
