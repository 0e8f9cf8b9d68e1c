/*
 * Turns the calls the function lookup handed out into sorted, tab-separated lists of routines, and
 * reads such lists back. A test listener, installed during static initialisation when
 * VELMORA_REACH_DIR is set, clears the counts before each test. After a test that was marked as
 * counted, it matches the calls against the registered tables and adds the result to one set,
 * which goes to disk when the test program ends.
 */
#include "reach_census.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "atomic_files/atomic_file.hpp"
#include "recomp_us/main_segment.hpp"

namespace reach_census {

namespace fs = std::filesystem;

std::vector<routine> registered() {
    // The set sorts by section, address and name, and drops entries repeated across tables.
    std::set<routine> all;
    for (const us::routine_table& t : us::routine_tables()) {
        for (const us::routine_entry& e : t.routines) all.insert({t.section, e.vram, e.name});
    }
    return {all.begin(), all.end()};
}

std::set<routine> reached_routines(const std::vector<recomp::reach::ReachedRoutine>& calls) {
    std::map<recomp_func_t*, std::set<uint32_t>> called_at;
    for (const recomp::reach::ReachedRoutine& c : calls) called_at[c.function].insert(c.vram);
    // Table rows may share one function, so a function's addresses are gathered over all tables
    // before any call is judged.
    std::map<recomp_func_t*, std::set<uint32_t>> registered_at;
    for (const us::routine_table& t : us::routine_tables()) {
        for (const us::routine_entry& e : t.routines) registered_at[e.func].insert(e.vram);
    }
    std::set<routine> out;
    for (const us::routine_table& t : us::routine_tables()) {
        for (const us::routine_entry& e : t.routines) {
            const auto it = called_at.find(e.func);
            if (it == called_at.end()) continue;
            const std::set<uint32_t>& own = registered_at[e.func];
            // A call at an address no row gives for this function cannot be tied to one row, so it
            // marks every row sharing the function. With rows at 0x100 and 0x200, a call at 0x100
            // marks the first alone, while one at 0x300 marks both.
            const bool bound_call = std::any_of(it->second.begin(), it->second.end(),
                                                [&](uint32_t vram) { return !own.contains(vram); });
            if (it->second.contains(e.vram) || bound_call) out.insert({t.section, e.vram, e.name});
        }
    }
    return out;
}

std::string lines_of(const std::set<routine>& routines) {
    std::string out;
    char address[16];
    for (const routine& r : routines) {
        std::snprintf(address, sizeof address, "0x%08X", r.vram);
        out += std::to_string(r.section) + "\t" + address + "\t" + r.name + "\n";
    }
    return out;
}

std::string unwritable(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return "it is not a folder";
    // Opening a real file tests what the run will need. The process number keeps parallel runs
    // apart, and the leading dot keeps a leftover probe out of read_reached.
    const fs::path probe = dir / (".reach-probe." + std::to_string(::getpid()));
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (f == nullptr) return std::strerror(errno);
    std::fclose(f);
    fs::remove(probe, ec);
    return {};
}

fs::path own_reach_file(const fs::path& dir, long pid) {
    const std::string base = "reached-" + std::to_string(pid);
    fs::path path = dir / (base + ".tsv");
    std::error_code ec;
    // An error from exists also ends the loop, since it then returns false.
    for (int n = 1; fs::exists(path, ec); n++) {
        path = dir / (base + "-" + std::to_string(n) + ".tsv");
    }
    return path;
}

std::set<routine> read_reached(const fs::path& dir, size_t& files) {
    std::set<routine> out;
    files = 0;
    std::error_code ec;
    // A folder that cannot be opened gives an empty range, hence zero files and an empty set. The
    // prefix test below passes over registered.tsv.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with("reached-") || !name.ends_with(".tsv")) continue;
        files++;
        std::ifstream in(e.path());
        std::string section, address, routine_name;
        while (std::getline(in, section, '\t') && std::getline(in, address, '\t') && std::getline(in, routine_name)) {
            out.insert({static_cast<uint32_t>(std::stoul(section)), static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                        routine_name});
        }
    }
    return out;
}

namespace {

// Only the whole-game runs count: a routine's own test calls it whether play reaches it or not.
std::atomic<bool> g_counted{false};

} // namespace

void count_this_test() { g_counted = true; }

namespace {

class Recorder : public testing::EmptyTestEventListener {
public:
    explicit Recorder(fs::path dir) : dir_(std::move(dir)) {}

    void OnTestProgramStart(const testing::UnitTest&) override {
        // Checked before the first test, so a long run does not end with nowhere to write.
        if (const std::string why = unwritable(dir_); !why.empty()) {
            std::fprintf(stderr, "VELMORA_REACH_DIR: %s cannot be written: %s\n", dir_.c_str(), why.c_str());
            std::exit(2);
        }
    }
    void OnTestStart(const testing::TestInfo&) override {
        g_counted = false;
        recomp::reach::forget();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        // Reads and clears the mark in one step; an uncounted test adds nothing.
        if (!g_counted.exchange(false)) return;
        const std::set<routine> now = reached_routines(recomp::reach::reached());
        reached_.insert(now.begin(), now.end());
        ran_ = true;
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        // Without a counted test neither file is written, so read_reached does not count an empty
        // run.
        if (!ran_) return;
        const std::vector<routine> all = registered();
        write(dir_ / "registered.tsv", lines_of({all.begin(), all.end()}));
        write(own_reach_file(dir_, ::getpid()), lines_of(reached_));
    }

private:
    static void write(const fs::path& path, const std::string& text) {
        if (const vlm::FileWriteResult r = vlm::write_file_atomic(path, text); !r.ok) {
            std::fprintf(stderr, "VELMORA_REACH_DIR: %s: %s\n", path.c_str(), r.error.c_str());
            std::exit(2);
        }
    }

    fs::path dir_;
    std::set<routine> reached_;
    bool ran_ = false;
};

const bool recorder_installed = [] {
    const char* dir = std::getenv("VELMORA_REACH_DIR");
    if (dir == nullptr || *dir == '\0') return false;
    if (!recomp::reach::counting()) {
        std::fprintf(stderr, "VELMORA_REACH_DIR: this build does not count routines (VELMORA_REACH_CENSUS is off)\n");
        std::exit(2);
    }
    // The listener list takes ownership of the recorder and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new Recorder(dir));
    return true;
}();

} // namespace

} // namespace reach_census
