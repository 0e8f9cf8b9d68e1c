#pragma once
// The reach census of the whole-game runs: which of the release's routines a run called. A run
// given VELMORA_REACH_DIR writes there, once its tests have run, a file of the routines its
// whole-game tests reached (reached-*.tsv) beside the list of every registered routine
// (registered.tsv); each line is "<section>\t0x<address>\t<name>". `scripts/soak --reach` and the
// suite's one-process run gather them, and the reach list test reads them back. A whole-game run
// is a test whose fixture plays the game as the program does (from its boot, or the career from
// its first week) and says so through count_this_test; whatever its suite is named.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "librecomp/reach.hpp"

namespace reach_census {

struct routine {
    uint32_t section;
    uint32_t vram;
    std::string name;
    friend auto operator<=>(const routine&, const routine&) = default;
};

// Marks the test now running as a whole-game run: the routines it reaches count. A fixture calls
// it from its constructor (the census starts each test's count before the fixture is made).
void count_this_test();

// Every translated routine of the release, by section then address.
std::vector<routine> registered();

// The registered routines among the (address, function) pairs the lookup handed out. A routine
// bound under the address a table of the game's data holds for it counts as reached there too.
std::set<routine> reached_routines(const std::vector<recomp::reach::ReachedRoutine>& calls);

// One line per routine, as the files hold them.
std::string lines_of(const std::set<routine>& routines);

// Why a folder cannot take the census's files, or empty when it can.
std::string unwritable(const std::filesystem::path& dir);

// The file a run of process `pid` writes its reach into: reached-<pid>.tsv, or the first free
// reached-<pid>-<n>.tsv when an earlier run of the same process number left one there (the
// machine hands its numbers out again once they wrap, and a long soak plays more matches than a
// wrap holds).
std::filesystem::path own_reach_file(const std::filesystem::path& dir, long pid);

// Every routine that the reach files of `dir` name as reached; `files` counts those read.
std::set<routine> read_reached(const std::filesystem::path& dir, size_t& files);

} // namespace reach_census
