/*
 * Points descriptor 2 at a temporary file and later back again; a non-null _file marks a capture
 * in progress.
 */
#include "engine/platform/StderrCapture.h"

#include <unistd.h>

#include <sstream>

#include <spdlog/spdlog.h>

namespace engine {

StderrCapture::StderrCapture() {
    _file = std::tmpfile();
    if (!_file) return;
    // Text buffered earlier must reach the real standard error first, or it would land in the
    // file.
    std::fflush(stderr);
    _saved = ::dup(STDERR_FILENO);
    if (_saved < 0 || ::dup2(::fileno(_file), STDERR_FILENO) < 0) {
        // Undoes everything, so that Finish sees no capture and returns at once.
        if (_saved >= 0) ::close(_saved);
        _saved = -1;
        std::fclose(_file);
        _file = nullptr;
    }
}

StderrCapture::~StderrCapture() {
    FinishToLog("stderr");
}

std::string StderrCapture::Finish() {
    if (!_file) return {};
    // Flushed while descriptor 2 still leads to the file, so buffered text is caught too.
    std::fflush(stderr);
    ::dup2(_saved, STDERR_FILENO);
    ::close(_saved);
    _saved = -1;
    std::string text;
    std::rewind(_file);
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, _file)) > 0;) text.append(chunk, n);
    std::fclose(_file);
    _file = nullptr;
    return text;
}

void StderrCapture::FinishToLog(const std::string& topic) {
    std::istringstream lines(Finish());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) spdlog::debug("{}: {}", topic, line);
}

}  // namespace engine
