/*
 * Measures level difficulty by running the program's own binary as child processes and folding
 * their JSON reports into one table. PlayGrid first runs a single reference child to its end,
 * since the snapshot files it leaves decide which levels are played at all. It then queues a child
 * for each level, profile and seed, keeps a bounded number running, and reads the reports once the
 * queue is done. Parent and children share nothing but command-line arguments and files under one
 * temporary folder. GridTable and GridJson only format the finished result, while WriteSnapshot
 * and ReadSnapshot fix the snapshot file's format.
 */
#include "app/AutoplayGrid.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"

// POSIX leaves this declaration to the program; Spawn passes it on so that a child gets the
// parent's environment.
extern char** environ;

namespace app {
namespace {

// mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the same
// string then holds the name of the folder it made.
std::filesystem::path MakeTempRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cubetamer-grid-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("--autoplay-grid: cannot make a temporary folder");
    return pattern;
}

// Level 7 gives "level-7.json". The reference child has to write under this same name, because
// PlayGrid looks here to learn whether a level was reached.
std::filesystem::path SnapshotOf(const std::filesystem::path& dir, int level) {
    return dir / ("level-" + std::to_string(level) + ".json");
}

// Starts the binary with `args`, its output thrown away; the child's id.
pid_t Spawn(const std::filesystem::path& binary, const std::vector<std::string>& args) {
    std::vector<std::string> all{binary.string()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into the strings of `all`, so that vector must be complete before the
    // first is taken and must outlive the spawn call. The closing null marks the end of the list
    // for posix_spawn.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    // The redirections take effect in the child only; the parent's own output stays usable for
    // progress lines.
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, zero meaning success, and takes argv[0] as a
    // path without searching PATH.
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed) throw std::runtime_error("--autoplay-grid: cannot start " + binary.string());
    return pid;
}

// One child process still to be run. Level and profile (an index into AUTOPLAY_PROFILES) also say
// which row and cell its report is counted in.
struct Play {
    int level = 0;
    int profile = 0;
    int seed = 0;
    std::filesystem::path report;
    std::vector<std::string> args;
};

// A missing or malformed report gives a null value instead of an exception, so one failed play is
// passed over and the rest of the grid still counts.
nlohmann::json ReadReport(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

}  // namespace

// Each value becomes a [key, type, value] triple, the shape ReadSnapshot insists on.
void WriteSnapshot(const std::filesystem::path& file, const std::vector<PrefWrite>& values) {
    nlohmann::json all = nlohmann::json::array();
    for (const PrefWrite& w : values)
        all.push_back(nlohmann::json::array({w.key, w.type, w.value}));
    std::ofstream out(file);
    out << all.dump() << "\n";
}

std::vector<PrefWrite> ReadSnapshot(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    nlohmann::json all;
    try {
        all = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": not JSON (" + e.what() + ")");
    }
    if (!all.is_array()) throw std::runtime_error(file.string() + ": not a list of stored values");
    std::vector<PrefWrite> values;
    for (size_t i = 0; i < all.size(); ++i) {
        const nlohmann::json& v = all[i];
        // The array and size tests come first because the indexing after them relies on both. A
        // "float" may be written as a whole number such as 3, but an "int" written as 3.0 is
        // refused.
        const bool ok =
            v.is_array() && v.size() == 3 && v[0].is_string() && v[1].is_string() &&
            ((v[1] == "int" && v[2].is_number_integer()) || (v[1] == "float" && v[2].is_number()) ||
             (v[1] == "string" && v[2].is_string()));
        if (!ok)
            throw std::runtime_error(file.string() + ": value " + std::to_string(i) +
                                     " is not [key, \"int\"|\"float\"|\"string\", value]");
        values.push_back({v[0], v[1], v[2]});
    }
    return values;
}

GridResult PlayGrid(const GridOptions& options, std::ostream& progress) {
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path root = MakeTempRoot();
    // Deletes the whole temporary tree when PlayGrid returns or throws. The error code overload
    // keeps a failed removal from throwing out of the destructor.
    struct Remover {
        std::filesystem::path root;
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    } remover{root};
    // Given to the reference run and the plays alike, so both have the same try limit and content.
    std::vector<std::string> common{"--log-level", "error", "--autoplay-tries",
                                    std::to_string(options.tries)};
    if (options.assets) {
        common.push_back("--assets");
        common.push_back(options.assets->string());
    }
    const std::string levels =
        std::to_string(options.firstLevel) + "-" + std::to_string(options.lastLevel);

    // The reference run: the stored game at the start of every level.
    const std::filesystem::path snapshots = root / "snapshots";
    std::filesystem::create_directories(snapshots);
    {
        std::vector<std::string> args{"--autoplay",
                                      levels,
                                      "--autoplay-profile",
                                      "typical",
                                      "--seed",
                                      std::to_string(options.referenceSeed),
                                      "--data-dir",
                                      (root / "reference").string(),
                                      "--autoplay-snapshots",
                                      snapshots.string()};
        args.insert(args.end(), common.begin(), common.end());
        int status = 0;
        // Blocks until the reference child has ended, so the snapshots are all in place before the
        // loop below looks for them.
        waitpid(Spawn(options.binary, args), &status, 0);
        progress << "grid: the reference run played levels " << levels << std::endl;
    }

    std::vector<Play> plays;
    const int profiles = static_cast<int>(std::size(AUTOPLAY_PROFILES));
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        const std::filesystem::path snapshot = SnapshotOf(snapshots, level);
        // A level the reference run never reached gets no plays and so no row: if it stopped on
        // level 5 of 1-8, levels 6 to 8 are absent from the grid.
        if (!std::filesystem::exists(snapshot)) continue;
        for (int p = 0; p < profiles; ++p)
            for (int seed = 1; seed <= options.seeds; ++seed) {
                Play play{level, p, seed, {}, {}};
                // The running index keeps names unique across levels: with 3 profiles and 2 seeds
                // the first level takes play-0 to play-5 and the next starts at play-6. Plays
                // running side by side therefore never share a data folder or a report.
                const std::string name = "play-" + std::to_string(plays.size());
                play.report = root / (name + ".json");
                play.args = {"--autoplay",
                             std::to_string(level),
                             "--autoplay-profile",
                             AUTOPLAY_PROFILES[p].name,
                             "--seed",
                             std::to_string(seed),
                             "--data-dir",
                             (root / name).string(),
                             "--autoplay-start",
                             snapshot.string(),
                             "--report",
                             play.report.string()};
                play.args.insert(play.args.end(), common.begin(), common.end());
                plays.push_back(std::move(play));
            }
    }

    // As many plays at once as there are workers; each one's folder goes when it is read.
    std::map<pid_t, size_t> running;
    size_t next = 0, finished = 0;
    while (next < plays.size() || !running.empty()) {
        while (next < plays.size() && static_cast<int>(running.size()) < options.workers) {
            running[Spawn(options.binary, plays[next].args)] = next;
            ++next;
        }
        int status = 0;
        // Takes whichever child ends first, so its place is refilled at once. It would collect any
        // child of this process; the reference run was already collected above, which leaves only
        // plays.
        const pid_t done = wait(&status);
        if (done < 0) break;
        running.erase(done);
        if (++finished % 100 == 0)
            progress << "grid: " << finished << " of " << plays.size() << " plays" << std::endl;
    }

    GridResult grid;
    grid.seeds = options.seeds;
    grid.plays = static_cast<int>(plays.size());
    grid.workers = options.workers;
    // Ordered by level, which is what puts the finished rows in ascending order.
    std::map<int, GridRow> rows;
    std::map<std::pair<int, int>, std::pair<double, int>> seconds;  // (level, profile): sum, tries
    for (const Play& play : plays) {
        // The row and its cells are made before the report is checked, so a level whose plays all
        // failed to report still appears, with zeros.
        GridRow& row = rows[play.level];
        row.level = play.level;
        row.cells.resize(static_cast<size_t>(profiles));
        const nlohmann::json report = ReadReport(play.report);
        if (!report.is_object() || !report.contains("results") || report["results"].empty())
            continue;
        // Each play was given a single level, so its first result is the one wanted.
        const nlohmann::json& r = report["results"][0];
        row.map = r.value("map", "");
        row.kind = r.value("kind", "");
        GridCell& cell = row.cells[static_cast<size_t>(play.profile)];
        ++cell.played;
        const int wonAt = r.value("firstWonAt", 0);
        // A win at try 1 counts in both columns, at try 2 or 3 only in the second; 0 (not won) or
        // 4 and above counts in neither.
        cell.firstTry += wonAt == 1 ? 1 : 0;
        cell.withinThree += wonAt >= 1 && wonAt <= 3 ? 1 : 0;
        auto& [sum, tries] = seconds[{play.level, play.profile}];
        sum += r.value("seconds", 0.);
        tries += r.value("tries", 0);
    }
    for (auto& [level, row] : rows) {
        for (int p = 0; p < profiles; ++p) {
            const auto& [sum, tries] = seconds[{level, p}];
            // Weighted by tries, not by plays: 90 s in 1 try and 150 s in 3 tries give 240 / 4 =
            // 60 s. A cell without reports finds a zero pair and stays at 0.
            row.cells[static_cast<size_t>(p)].secondsPerTry = tries > 0 ? sum / tries : 0.;
        }
        grid.rows.push_back(row);
    }
    grid.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return grid;
}

std::string GridTable(const GridResult& grid) {
    std::ostringstream out;
    char line[512];
    std::snprintf(line, sizeof line, "%-5s %-10s %-8s", "level", "map", "kind");
    out << line;
    for (const AutoplayProfile& p : AUTOPLAY_PROFILES) {
        std::snprintf(line, sizeof line, " | %-22s", p.name);
        out << line;
    }
    // 25 is the width of the three leading columns with their spaces: 5 + 1 + 10 + 1 + 8. Each
    // profile's block is 22 wide after its bar in the heading, the subheading and the cells, so a
    // change to one format needs the same change in the others.
    out << "\n" << std::string(25, ' ');
    for (size_t i = 0; i < std::size(AUTOPLAY_PROFILES); ++i) out << " | first  <=3   s/try    ";
    out << "\n";
    for (const GridRow& row : grid.rows) {
        std::snprintf(line, sizeof line, "%-5d %-10s %-8s", row.level, row.map.c_str(),
                      row.kind.c_str());
        out << line;
        for (const GridCell& c : row.cells) {
            // The divisor is the number of seeds asked for, not of those that reported, so a play
            // without a report lowers the score just as a loss does.
            std::snprintf(line, sizeof line, " | %2d/%-2d  %2d/%-2d %6.1f   ", c.firstTry,
                          grid.seeds, c.withinThree, grid.seeds, c.secondsPerTry);
            out << line;
        }
        out << "\n";
    }
    std::snprintf(line, sizeof line, "%d plays in %.1f s of wall time, %d at once\n", grid.plays,
                  grid.wallSeconds, grid.workers);
    out << line;
    return out.str();
}

nlohmann::json GridJson(const GridResult& grid, const GridOptions& options) {
    nlohmann::json rows = nlohmann::json::array();
    for (const GridRow& row : grid.rows) {
        nlohmann::json profiles = nlohmann::json::object();
        // Cells are matched to profile names by position, which holds because PlayGrid sizes each
        // row to AUTOPLAY_PROFILES.
        for (size_t p = 0; p < row.cells.size(); ++p) {
            const GridCell& c = row.cells[p];
            profiles[AUTOPLAY_PROFILES[p].name] = {
                {"firstTry", c.firstTry},
                {"withinThree", c.withinThree},
                {"played", c.played},
                {"secondsPerTry", std::round(c.secondsPerTry * 10.) / 10.}};
        }
        rows.push_back(
            {{"level", row.level}, {"map", row.map}, {"kind", row.kind}, {"profiles", profiles}});
    }
    // "levels" is the range asked for, so "grid" may hold fewer rows than it spans.
    return {{"levels", nlohmann::json::array({options.firstLevel, options.lastLevel})},
            {"seeds", options.seeds},
            {"tries", options.tries},
            {"referenceSeed", options.referenceSeed},
            {"plays", grid.plays},
            {"workers", grid.workers},
            {"wallSeconds", std::round(grid.wallSeconds * 10.) / 10.},
            {"grid", rows}};
}

}  // namespace app
