// ContentError: bad content (a template, a scene, a text asset). Names the file and the JSON
// pointer of the offending value so a level author can find it.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, const std::string& message)
        : std::runtime_error(file + (jsonPath.empty() ? "" : ": " + jsonPath) + ": " + message),
          _file(std::move(file)),
          _jsonPath(std::move(jsonPath)) {}

    const std::string& file() const { return _file; }
    const std::string& jsonPath() const { return _jsonPath; }

private:
    std::string _file;
    std::string _jsonPath;
};

}  // namespace engine
