/*
 * Writes a run as lines of text, reads such text back into a Recording, and holds the helpers that
 * stamp the content, copy stored values and compare two state dumps. RecordingWriter puts out the
 * header at construction and then one line per call. Reader takes one line at a time: the first
 * fixes the format, those up to 'play' fill the header, later ones append frames and actions, and
 * 'end' closes the recording. The writer does not check the order of its calls, so End must come
 * last, because the reader refuses text after it.
 */
#include "app/Recording.h"

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/prefs/PrefsStore.h"

namespace app {
namespace {

// Nine significant digits read back as the same float.
std::string Number(float v) {
    // A sign, nine digits, a point and an exponent such as e-38 fit well within 32 characters. A
    // step of 1/60 second comes out as 0.0166666675.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// PhaseOf must stay the inverse of this: a letter known here and not there would be written and
// then refused on reading, as the '?' of an unlisted value is.
char PhaseLetter(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return 'd';
        case engine::TouchPhase::Moved:
            return 'm';
        case engine::TouchPhase::Ended:
            return 'u';
        case engine::TouchPhase::Canceled:
            return 'c';
    }
    return '?';
}

std::optional<engine::TouchPhase> PhaseOf(const std::string& word) {
    if (word == "d") return engine::TouchPhase::Began;
    if (word == "m") return engine::TouchPhase::Moved;
    if (word == "u") return engine::TouchPhase::Ended;
    if (word == "c") return engine::TouchPhase::Canceled;
    return std::nullopt;
}

// The order key, type, value is fixed, since the reader takes them by position. Dumped without an
// indent, the array stays on one line and a newline inside a string is escaped, so a value cannot
// break up the line format.
nlohmann::json PrefJson(const PrefWrite& w) {
    return nlohmann::json::array({w.key, w.type, w.value});
}

// A float read in full (no trailing text), finite.
bool ReadFloat(const std::string& word, float& out) {
    // strtof stops at the first character it cannot use, so '0.5x' leaves end at the x and is
    // refused. It also accepts 'nan' and 'inf' and turns 1e99 into infinity, which is why the
    // result must be finite.
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ReadWhole(const std::string& word, long long low, long long high, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
    out = v;
    return true;
}

// Serves for one stream: _line counts on from the last line read and goes into every message of
// Fail, so it is advanced before a line is parsed.
class Reader {
public:
    explicit Reader(std::string label) : _label(std::move(label)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordingError(_label + ":" + std::to_string(_line) + ": " + what);
    }

    Recording Read(std::istream& in) {
        Recording r;
        bool playing = false, ended = false;
        std::string text;
        while (std::getline(in, text)) {
            ++_line;
            if (ended) {
                if (text.find_first_not_of(" \t\r") != std::string::npos)
                    Fail("a line after the recording's 'end'");
                continue;
            }
            // A line without its newline is the last one of a run killed while writing it.
            const bool whole = !in.eof();
            try {
                ended = Line(text, r, playing);
            } catch (const RecordingError&) {
                // Only a last line after the first is forgiven; a complete line that is wrong is
                // thrown again. A frame is appended once its whole line has been read, so dropping
                // the line leaves no half frame behind.
                if (whole || _line == 1) throw;
                spdlog::warn("{}:{}: the last line is cut short; it is dropped", _label, _line);
            }
        }
        if (_line == 0) {
            _line = 1;
            Fail("empty: not a recording");
        }
        if (!playing) {
            ++_line;
            Fail("the recording ends before its 'play' line");
        }
        // A recording without an 'end' line is accepted; finalState then stays empty, which tells
        // the replay that there is nothing to compare with.
        return r;
    }

private:
    // True at the `end` line.
    bool Line(const std::string& text, Recording& r, bool& playing) {
        // Splitting at white space also removes a trailing carriage return, so both kinds of line
        // ending read the same. A blank line gives an empty key and is refused.
        std::istringstream words(text);
        std::string key;
        words >> key;
        if (_line == 1) {
            int format = 0;
            std::string rest;
            if (key != RECORDING_MAGIC) Fail("not a Cube Tamer recording");
            // The second extraction has to fail: '1 x' and '1x' both leave an x behind and are
            // refused.
            if (!(words >> format) || (words >> rest))
                Fail("the first line is not '" + std::string(RECORDING_MAGIC) + " VERSION'");
            if (format != RECORDING_FORMAT)
                Fail("recording format " + std::to_string(format) + ", this game reads format " +
                     std::to_string(RECORDING_FORMAT));
            r.header.format = format;
            return false;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (!playing) return HeaderLine(key, args, text, r, playing);
        if (key == "f") {
            Frame(args, r);
        } else if (key == "dump") {
            if (!args.empty()) Fail("'dump' takes nothing");
            // The place of an action is the number of frames read so far: after two 'f' lines it
            // is 2, so the replay runs it after frames[1] and before frames[2].
            r.actions.push_back({RecordedAction::Kind::Dump, r.frames.size(), {}});
        } else if (key == "pref") {
            // Pref gets the whole line and not the split words, because a stored string may hold
            // spaces that splitting would lose.
            r.actions.push_back({RecordedAction::Kind::Pref, r.frames.size(), Pref(text)});
        } else if (key == "screen") {
            RecordedAction a{RecordedAction::Kind::Screen, r.frames.size(), {}};
            Screen(args, a.width, a.height);
            r.actions.push_back(a);
        } else if (key == "focus") {
            if (args.size() != 1 || (args[0] != "0" && args[0] != "1"))
                Fail("'focus' takes 0 (the window lost the desktop's attention) or 1");
            RecordedAction a{RecordedAction::Kind::Focus, r.frames.size(), {}};
            a.focused = args[0] == "1";
            r.actions.push_back(a);
        } else if (key == "end") {
            // The key is the first word of the line, so the first 'end' found is the keyword
            // itself and not one inside the JSON.
            const size_t at = text.find("end") + 3;
            try {
                r.finalState = nlohmann::json::parse(text.substr(at));
            } catch (const nlohmann::json::exception&) {
                Fail("the final state is not JSON");
            }
            if (!r.finalState->is_object()) Fail("the final state is not a JSON object");
            return true;
        } else {
            Fail("'" + key + "' is not a line of the played frames (f, pref, dump, screen, focus or end)");
        }
        return false;
    }

    // A repeated line replaces the earlier value, except 'pref', whose lines add up in order. The
    // answer is false throughout, since a header line does not end the recording.
    bool HeaderLine(const std::string& key, const std::vector<std::string>& args,
                    const std::string& text, Recording& r, bool& playing) {
        // Words are split at white space, so a game or content version with a space in it is
        // refused here.
        auto one = [&] {
            if (args.size() != 1) Fail("'" + key + "' takes one value");
            return args[0];
        };
        if (key == "game") {
            r.header.game = one();
        } else if (key == "content") {
            r.header.content = one();
        } else if (key == "seed") {
            const std::string s = one();
            char* end = nullptr;
            errno = 0;
            const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
            // strtoull would take '-1' and wrap it to 2^64-1, so a leading minus is refused by
            // hand. 18446744073709551615 passes; one more sets errno.
            if (s.empty() || s[0] == '-' || *end != '\0' || errno != 0)
                Fail("the seed '" + s + "' is not a whole number from 0 to 2^64-1");
            r.header.seed = v;
        } else if (key == "screen") {
            Screen(args, r.header.width, r.header.height);
        } else if (key == "pref") {
            r.header.prefs.push_back(Pref(text));
        } else if (key == "play") {
            if (!args.empty()) Fail("'play' takes nothing");
            // Screen accepts nothing below 1, so a width of 0 can only mean that no 'screen' line
            // was read.
            if (r.header.width == 0) Fail("the header has no 'screen' line");
            if (r.header.game.empty() || r.header.content.empty())
                Fail("the header needs its 'game' and 'content' lines");
            playing = true;
        } else {
            Fail("'" + key + "' is not a header line (game, content, seed, screen, pref or play)");
        }
        return false;
    }

    // Header and played frames share this check, so both keep to one range of sizes. Neither
    // output is touched unless both numbers pass.
    void Screen(const std::vector<std::string>& args, int& width, int& height) const {
        long long w = 0, h = 0;
        if (args.size() != 2 || !ReadWhole(args[0], 1, 16384, w) ||
            !ReadWhole(args[1], 1, 16384, h))
            Fail("'screen' takes a width and a height in pixels (1 to 16384)");
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }

    void Frame(const std::vector<std::string>& args, Recording& r) {
        RecordedFrame f;
        if (args.empty() || !ReadFloat(args[0], f.dt) || f.dt < 0)
            Fail("a frame starts with its time step in seconds (0 or more)");
        // The time step is one word and each event four, so a line with two events has 1 + 2 * 4 =
        // 9 words. This check is what lets the loop read args[i + 3] without running past the end.
        if ((args.size() - 1) % 4 != 0) Fail("a finger event is: id, d|m|u|c, x, y");
        for (size_t i = 1; i < args.size(); i += 4) {
            engine::TouchEvent e;
            long long id = 0;
            if (!ReadWhole(args[i], -1000000, 1000000, id))
                Fail("'" + args[i] + "' is not a finger id");
            const auto phase = PhaseOf(args[i + 1]);
            if (!phase) Fail("'" + args[i + 1] + "' is not a finger phase (d, m, u or c)");
            if (!ReadFloat(args[i + 2], e.position.x) || !ReadFloat(args[i + 3], e.position.y))
                Fail("a finger position is two finite numbers");
            e.fingerId = static_cast<int>(id);
            e.phase = *phase;
            f.events.push_back(e);
        }
        r.frames.push_back(std::move(f));
    }

    PrefWrite Pref(const std::string& text) const {
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(text.substr(text.find("pref") + 4));
        } catch (const nlohmann::json::exception&) {
            Fail("a 'pref' line holds [KEY, TYPE, VALUE] as JSON");
        }
        if (!j.is_array() || j.size() != 3 || !j[0].is_string() || !j[1].is_string())
            Fail("a 'pref' line holds [KEY, TYPE, VALUE] as JSON");
        PrefWrite w{j[0], j[1], j[2]};
        // (JSON reads a whole number above the signed range as unsigned: compared as such.)
        const bool intFits =
            w.value.is_number_unsigned()
                ? w.value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                : w.value.is_number_integer() && w.value.get<int64_t>() >= INT32_MIN &&
                      w.value.get<int64_t>() <= INT32_MAX;
        // A type word other than these three matches nothing and is refused too. As an int
        // 2147483647 passes and 2147483648 does not; a float may be written as a whole number, but
        // 1e39 is beyond FLT_MAX. ApplyPref converts the value without a check of its own and
        // relies on this one.
        const bool fits = (w.type == "int" && intFits) ||
            (w.type == "float" && w.value.is_number() &&
             std::abs(w.value.get<double>()) <= FLT_MAX) ||
            (w.type == "string" && w.value.is_string());
        if (!fits)
            Fail("the value of '" + w.key + "' is not " +
                 (w.type == "int" ? "an int" : "a " + w.type));
        return w;
    }

    std::string _label;
    int _line = 0;
};

// Walks both values together, depth first, extending the path on the way down: monsters,
// monsters[2], monsters[2].hp. Each level returns once found is set, so the first difference met
// is the one that stands.
void FindDifference(const nlohmann::json& a, const nlohmann::json& b, const std::string& path,
                    std::optional<std::string>& found) {
    if (found) return;
    // Numbers of different JSON types may still be equal: a signed 5 built in memory reads back
    // from text as unsigned. They are left to the comparison by value at the end.
    if (a.type() != b.type() && !(a.is_number() && b.is_number())) {
        found = path.empty() ? "(the whole state)" : path;
        return;
    }
    if (a.is_object()) {
        // The recorded keys in byte order (as a JSON object keeps them), then any the replay has in
        // addition.
        for (const auto& [key, value] : a.items()) {
            const std::string at = path.empty() ? key : path + "." + key;
            if (!b.contains(key)) {
                found = at;
                return;
            }
            FindDifference(value, b.at(key), at, found);
            if (found) return;
        }
        for (const auto& [key, value] : b.items())
            if (!a.contains(key)) {
                found = path.empty() ? key : path + "." + key;
                return;
            }
    } else if (a.is_array()) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            FindDifference(a[i], b[i], path + "[" + std::to_string(i) + "]", found);
            if (found) return;
        }
        // Lengths are compared after the shared items, so a changed item is named before a missing
        // one. [1, 2, 3] against [1, 2] gives [2], the first index that only one list has.
        if (a.size() != b.size())
            found = path + "[" + std::to_string(std::min(a.size(), b.size())) + "]";
    } else if (a != b) {
        found = path.empty() ? "(the whole state)" : path;
    }
}

}  // namespace

// The stored values must come before 'play', since the reader takes a later 'pref' for a write
// made during the run. Only a reference to the stream is kept, so the stream must outlive the
// writer.
RecordingWriter::RecordingWriter(std::ostream& out, const RecordingHeader& header) : _out(out) {
    _out << RECORDING_MAGIC << " " << header.format << "\n"
         << "game " << header.game << "\n"
         << "content " << header.content << "\n"
         << "seed " << header.seed << "\n"
         << "screen " << header.width << " " << header.height << "\n";
    for (const PrefWrite& w : header.prefs) _out << "pref " << PrefJson(w).dump() << "\n";
    _out << "play" << std::endl;
}

// Other lines carry no frame number; their place among the 'f' lines is what counts. Whatever is
// due before this frame must therefore be written before this call.
void RecordingWriter::Frame(float dt, const std::vector<engine::TouchEvent>& events) {
    _out << "f " << Number(dt);
    for (const engine::TouchEvent& e : events)
        _out << " " << e.fingerId << " " << PhaseLetter(e.phase) << " " << Number(e.position.x)
             << " " << Number(e.position.y);
    _out << std::endl;
}

void RecordingWriter::Pref(const PrefWrite& write) {
    _out << "pref " << PrefJson(write).dump() << std::endl;
}

void RecordingWriter::Screen(int width, int height) {
    _out << "screen " << width << " " << height << std::endl;
}

void RecordingWriter::Focus(bool focused) {
    _out << "focus " << (focused ? 1 : 0) << std::endl;
}

void RecordingWriter::Dump() {
    _out << "dump" << std::endl;
}

void RecordingWriter::End(const nlohmann::json& finalState) {
    _out << "end " << finalState.dump() << std::endl;
}

Recording ReadRecording(std::istream& in, const std::string& label) {
    return Reader(label).Read(in);
}

Recording ReadRecordingFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(file.string() + ": cannot be read");
    return ReadRecording(in, file.string());
}

// Roots are mixed in the order given, so callers that compare stamps must pass them in the same
// order. A root that is not a directory adds nothing.
std::string ContentVersion(const std::vector<std::filesystem::path>& roots) {
    // FNV-1a, 64 bits: a version stamp, not a defence against forgery.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const char* data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(data[i]);
            h *= 1099511628211ull;
        }
    };
    for (const auto& root : roots) {
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) continue;
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        // Directory iteration has no fixed order; without the sort the same files could give
        // different stamps.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // The path is taken relative to the root and with forward slashes, so the stamp does
            // not depend on where the content is installed.
            const std::string rel = std::filesystem::relative(f, root, ec).generic_string();
            mix(rel.data(), rel.size() + 1);  // with its terminator: names and bytes stay apart
            std::ifstream in(f, std::ios::binary);
            char buf[65536];
            // The last, shorter block makes read fail although it delivered bytes; gcount lets
            // those be mixed in before the loop ends.
            while (in.read(buf, sizeof buf) || in.gcount() > 0)
                mix(buf, static_cast<size_t>(in.gcount()));
        }
    }
    // Sixteen hexadecimal digits, padded with zeros, and the terminator.
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIx64, h);
    return out;
}

std::vector<PrefWrite> StoredValues(const engine::PrefsStore& prefs) {
    using Type = engine::PrefsStore::ValueType;
    std::vector<PrefWrite> values;
    for (const std::string& key : prefs.Keys()) {
        // The types are tried in turn, and the first that the store does not contradict names the
        // value.
        if (!prefs.HoldsOtherThan(key, Type::INT))
            values.push_back({key, "int", prefs.GetInt(key)});
        else if (!prefs.HoldsOtherThan(key, Type::STRING))
            values.push_back({key, "string", prefs.GetString(key)});
        else if (!prefs.HoldsOtherThan(key, Type::FLOAT))
            values.push_back({key, "float", prefs.GetFloat(key)});
        else
            spdlog::warn(
                "record: the stored value of {} is of no type the game writes; not recorded", key);
    }
    return values;
}

// Any type word but 'int' and 'float' is stored as a string. A value that does not fit its type
// word makes the JSON conversion throw.
void ApplyPref(engine::PrefsStore& prefs, const PrefWrite& write) {
    if (write.type == "int")
        prefs.SetInt(write.key, write.value.get<int>());
    else if (write.type == "float")
        prefs.SetFloat(write.key, write.value.get<float>());
    else
        prefs.SetString(write.key, write.value.get<std::string>());
}

std::optional<std::string> FirstDifference(const nlohmann::json& expected,
                                           const nlohmann::json& actual) {
    std::optional<std::string> found;
    FindDifference(expected, actual, "", found);
    return found;
}

}  // namespace app
