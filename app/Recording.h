// Recording: the text file a --record run writes and a --replay run plays back. It holds what a
// run needs to be played again exactly: a header (format, game and content versions, the seed,
// the screen size, the stored progress the run started from), then one line per frame with its
// time step and the finger events applied at its start, the script's store writes and dumps
// where they happened, and at the end the final state dump. Lines are written and flushed as the
// run goes, so a killed run leaves a readable, if unfinished, recording.
//
//   cubetamer-recording 1
//   game 0.1.0
//   content 3f2a9c0d11b7e6a4
//   seed 1234
//   screen 540 1170
//   pref ["LEVEL1","int",2]          (before `play`: the store the run started with)
//   play
//   f 0.0166666675 0 d 270 585       (time step, then finger id, d|m|u|c, x, y per event)
//   pref ["SOUND","int",0]           (after `play`: a write made between frames)
//   dump                             (a state dump was taken here; it empties event lists)
//   screen 600 1300                  (after `play`: the window was resized before the next frame)
//   focus 0                          (after `play`: the window lost (0) or got back (1) the
//                                     desktop's attention before the next frame)
//   end {"time":...}
//
// Numbers are written with enough digits to read back the same float.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/TouchInput.h"

namespace engine {
class PrefsStore;
}

namespace app {

constexpr int RECORDING_FORMAT = 1;
// The first word of every recording.
inline constexpr const char* RECORDING_MAGIC = "cubetamer-recording";

// A value of the store: the key, "int", "float" or "string", and the value.
struct PrefWrite {
    std::string key;
    std::string type;
    nlohmann::json value;

    bool operator==(const PrefWrite&) const = default;
};

struct RecordingHeader {
    int format = RECORDING_FORMAT;
    std::string game;
    std::string content;
    uint64_t seed = 0;
    int width = 0, height = 0;
    std::vector<PrefWrite> prefs;
};

// Something that happens between frames, after `frame` frames were played.
struct RecordedAction {
    enum class Kind { Dump, Pref, Screen, Focus };
    Kind kind = Kind::Dump;
    uint64_t afterFrame = 0;
    PrefWrite pref;
    int width = 0, height = 0;  // Screen
    bool focused = true;        // Focus
};

struct RecordedFrame {
    float dt = 0;
    std::vector<engine::TouchEvent> events;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    std::vector<RecordedAction> actions;       // in the order they happened
    std::optional<nlohmann::json> finalState;  // none when the run was stopped before its end
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a recording line by line; every line is flushed as written.
class RecordingWriter {
public:
    RecordingWriter(std::ostream& out, const RecordingHeader& header);
    void Frame(float dt, const std::vector<engine::TouchEvent>& events);
    void Pref(const PrefWrite& write);
    void Dump();
    void Screen(int width, int height);
    void Focus(bool focused);
    void End(const nlohmann::json& finalState);

private:
    std::ostream& _out;
};

// Reads a recording; throws RecordingError ("LABEL:LINE: what is wrong"). Another format version
// is refused. A last line cut short (a run killed while writing it) is dropped.
Recording ReadRecording(std::istream& in, const std::string& label);
Recording ReadRecordingFile(const std::filesystem::path& file);

// A short hash of every content file under the given roots (relative path and bytes, in path
// order): two runs with the same content version loaded the same content.
std::string ContentVersion(const std::vector<std::filesystem::path>& roots);

// The store's values, to start a replay from; a value of no type the store writes is skipped
// with a warning.
std::vector<PrefWrite> StoredValues(const engine::PrefsStore& prefs);
void ApplyPref(engine::PrefsStore& prefs, const PrefWrite& write);

// The first key (as a path: monsters[2].hp) at which two dumps differ, object keys taken in byte
// order and list items in theirs; none when equal.
std::optional<std::string> FirstDifference(const nlohmann::json& expected,
                                           const nlohmann::json& actual);

}  // namespace app
