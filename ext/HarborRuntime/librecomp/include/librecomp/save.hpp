#pragma once
// Cartridge save memory: a host buffer that a writer thread puts into a file shortly after
// every change, through a temporary file and keeping the previous file as a backup.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "librecomp/game.hpp"

namespace recomp {

// A counting semaphore that spins briefly before it sleeps (while the machine has a core to
// spare); timed waits use the steady clock.
class SpinSemaphore {
public:
    explicit SpinSemaphore(int spins = 10000) : spins_(spins) {}
    void post();
    bool try_wait();
    // false when the time ran out.
    bool wait_for(std::chrono::microseconds timeout);
    void wait();

private:
    bool spin_take();
    const int spins_;
    std::atomic<int64_t> count_{0};
    std::mutex mutex_;
    std::condition_variable cv_;
};

uint64_t save_size_for_type(SaveType type);

class SaveMemory {
public:
    // The writer gathers changes that arrive within collect_wait of each other into one write.
    explicit SaveMemory(std::chrono::milliseconds collect_wait = std::chrono::milliseconds(10))
        : collect_wait_(collect_wait) {}
    ~SaveMemory();
    SaveMemory(const SaveMemory&) = delete;
    SaveMemory& operator=(const SaveMemory&) = delete;

    // Sizes the buffer, loads the file and starts the writer once. A file missing, or of another
    // size than the save type's, gives way to "<file>.bak" when that has the right size; an odd
    // file is kept aside as "<file>.bad" and what was loaded is reported. Each write goes through a
    // scratch file "<file>.temp.<pid>.<n>" and keeps the file it replaces as "<file>.bak" when that
    // file has the save's size.
    void init(const std::filesystem::path& file, SaveType type);
    // Returns once the writer has written (or failed to write) every change made before.
    void flush();
    // Finishes a pending write of the old file, then loads the new one.
    void switch_file(const std::filesystem::path& file);
    // Lets the writer finish its current collection (still writing a last change) and joins it.
    void stop();

    // Offsets past the end of the buffer are dropped on writes and read as zero.
    void write_from_host(uint64_t offset, const void* src, uint64_t count);
    void write_from_rdram(const uint8_t* rdram, uint32_t vaddr, uint64_t offset, uint64_t count);
    void read_to_rdram(uint8_t* rdram, uint32_t vaddr, uint64_t offset, uint64_t count);
    void fill(uint64_t offset, uint8_t value, uint64_t count);

    std::filesystem::path file() const;
    uint64_t size() const;
    // Completed file writes, for diagnostics.
    uint64_t writes_done() const { return writes_done_.load(); }

private:
    void load_file();
    void writer_loop();
    void write_file();
    void start_writer();
    uint64_t clamp_count(uint64_t offset, uint64_t count) const;

    const std::chrono::milliseconds collect_wait_;
    mutable std::mutex lock_;
    std::vector<uint8_t> buffer_;
    std::filesystem::path file_;
    // Only the writer waits here, and its collection waits collect_wait for the next change
    // anyway: a spin would save it nothing and cost a spin every window while the game writes
    // nothing, which is nearly always.
    SpinSemaphore write_request_{0};
    SpinSemaphore flush_request_;
    SpinSemaphore flush_done_;
    std::thread writer_;
    std::atomic<bool> exit_{false};
    std::atomic<uint64_t> writes_done_{0};
    // False when an odd file could not be moved aside: nothing is written over it.
    bool persist_ = true;
};

// The runtime's save memory for the started game.
SaveMemory& save_memory();

// At boot: the file is "<game id>.bin" in the "saves" folder of the data folder, sized for the
// save type set for the started game.
void save_init(std::string_view game_id);
// For mods: "<name>.bin" in "saves/<subfolder>". Each part must be a single, non-empty name;
// otherwise the call is refused with an error and false.
bool change_save_file(std::string_view subfolder, std::string_view name);
void join_save_writer();


} // namespace recomp
