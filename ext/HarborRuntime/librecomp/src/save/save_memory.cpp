#include "librecomp/save.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "atomic_files/atomic_file.hpp"
#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "regular_files/regular_file.hpp"
#include "runtime_state.hpp"
#include "solstice/spare_cores.hpp"

namespace recomp {
namespace {

// A steady stream of changes still reaches the disk every 129 requests.
constexpr int max_changes_per_write = 129;

constexpr const char* write_failed_advice =
    "Check your file permissions and whether the save folder has been moved to Dropbox or similar, as this can "
    "cause issues.";

// A name a mod gives must not leave the folder it is meant for.
bool is_single_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::filesystem::path saves_folder() { return get_data_folder() / "saves"; }

} // namespace

void SpinSemaphore::post() {
    {
        std::lock_guard lock(mutex_);
        count_.fetch_add(1, std::memory_order_release);
    }
    cv_.notify_one();
}

bool SpinSemaphore::try_wait() {
    int64_t c = count_.load(std::memory_order_relaxed);
    while (c > 0) {
        if (count_.compare_exchange_weak(c, c - 1, std::memory_order_acquire)) {
            return true;
        }
    }
    return false;
}

bool SpinSemaphore::spin_take() {
    // On a machine with no core to spare the spin would only take one from a thread with work. A
    // semaphore that never spins needs no reading of the machine (the save writer's idle looks).
    if (spins_ == 0 || !solstice::cores_to_spare()) {
        return try_wait();
    }
    for (int i = 0; i < spins_; i++) {
        if (try_wait()) {
            return true;
        }
        __builtin_ia32_pause();
    }
    return false;
}

bool SpinSemaphore::wait_for(std::chrono::microseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (spin_take()) {
        return true;
    }
    std::unique_lock lock(mutex_);
    return cv_.wait_until(lock, deadline, [this] { return try_wait(); });
}

void SpinSemaphore::wait() {
    if (spin_take()) {
        return;
    }
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return try_wait(); });
}

uint64_t save_size_for_type(SaveType type) {
    switch (type) {
    case SaveType::eeprom_4k: return 512;
    case SaveType::eeprom_16k: return 2048;
    case SaveType::sram: return 32768;
    case SaveType::flash:
    case SaveType::all: return 0x20000;
    case SaveType::none: break;
    }
    return 0;
}

SaveMemory::~SaveMemory() { stop(); }

void SaveMemory::init(const std::filesystem::path& file, SaveType type) {
    {
        std::lock_guard lock(lock_);
        file_ = file;
        buffer_.resize(save_size_for_type(type));
    }
    load_file();
    start_writer();
}

void SaveMemory::start_writer() {
    if (writer_.joinable()) {
        return;
    }
    exit_.store(false);
    writer_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "Save Writer");
        writer_loop();
    });
}

void SaveMemory::flush() {
    if (writer_.joinable()) {
        flush_request_.post();
        flush_done_.wait();
    }
}

void SaveMemory::switch_file(const std::filesystem::path& file) {
    flush();
    {
        std::lock_guard lock(lock_);
        file_ = file;
    }
    load_file();
}

void SaveMemory::stop() {
    exit_.store(true);
    if (writer_.joinable()) {
        writer_.join();
    }
}

namespace {

// The size of a regular file; nothing for a missing file or anything that is not a file.
std::optional<uint64_t> regular_file_size(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? std::nullopt : std::optional<uint64_t>(size);
}

// Reads up to buffer.size() bytes; true when that many were read. Without blocking, and only
// from a regular file: what stood there when its size was asked may have been replaced since.
bool read_into(const std::filesystem::path& path, std::vector<uint8_t>& buffer) {
    size_t got = 0;
    return vlm::read_regular_file_start(path, buffer.data(), buffer.size(), got).ok() && got == buffer.size();
}

std::string bytes_text(uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

} // namespace

void SaveMemory::load_file() {
    std::lock_guard lock(lock_);
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    persist_ = true;
    std::fill(buffer_.begin(), buffer_.end(), 0);
    const uint64_t expected = buffer_.size();
    if (expected == 0) {
        return; // no save memory, nothing to load
    }
    std::filesystem::path backup = file_;
    backup += ".bak";
    const std::optional<uint64_t> size = regular_file_size(file_);
    if (size == expected && read_into(file_, buffer_)) {
        return;
    }
    const std::optional<uint64_t> backup_size = regular_file_size(backup);
    if (!size && !backup_size) {
        return; // a first start
    }

    // A file of another size is not this game's save as it left it (an interrupted copy, a full
    // disk, another program's file): the backup is loaded when it has the right size, and the
    // odd file is kept aside, since the next write would replace it.
    std::string what = "The save file " + file_.string();
    if (!size) {
        what += " is missing";
    } else if (*size == expected) {
        what += " cannot be read";
    } else {
        what += " has " + bytes_text(*size) + " where this game's save has " + bytes_text(expected);
    }
    std::filesystem::path odd = file_;
    if (size && *size > 0) {
        std::filesystem::path kept;
        const vlm::FileWriteResult moved = vlm::move_aside(file_, ".bad", kept);
        if (moved.ok) {
            odd = kept;
            what += "; it is kept as " + kept.string();
        } else {
            // Left where it is, nothing is written over it.
            persist_ = false;
            what += "; it could not be moved aside (" + moved.error + "), so this session's saves will not be written";
        }
    }
    if (backup_size == expected && read_into(backup, buffer_)) {
        show_error(what + ". Loaded its backup " + backup.string() + ".");
        return;
    }
    std::fill(buffer_.begin(), buffer_.end(), 0);
    if (backup_size) {
        what += ", and its backup " + backup.string() + " has " + bytes_text(*backup_size) + " (not loaded)";
    }
    if (size && *size > 0) {
        // With no good backup, what the file holds is still the best guess at the user's save.
        std::vector<uint8_t> part(std::min(*size, expected));
        read_into(odd, part);
        std::copy(part.begin(), part.end(), buffer_.begin());
        show_error(what + ". Loaded its first " + bytes_text(part.size()) +
                   (part.size() < expected ? "; the rest of the save starts empty." : "."));
        return;
    }
    show_error(what + ". The game starts with an empty save.");
}

void SaveMemory::writer_loop() {
    for (;;) {
        int changes = 0;
        while (changes < max_changes_per_write && write_request_.wait_for(collect_wait_)) {
            changes++;
        }
        if (changes > 0) {
            write_file();
        }
        if (flush_request_.try_wait()) {
            // A change may have come in after the collection ended: the flush covers it too.
            if (write_request_.try_wait()) {
                while (write_request_.try_wait()) {
                }
                write_file();
            }
            flush_done_.post();
        }
        // A change made before stop() is posted before the exit flag is set, so once the flag is
        // seen every such change is already pending: write it before leaving, even when it came
        // in after the collection above (while a flush was being answered).
        if (exit_.load()) {
            if (write_request_.try_wait()) {
                while (write_request_.try_wait()) {
                }
                write_file();
            }
            return;
        }
    }
}

void SaveMemory::write_file() {
    std::string bytes;
    std::filesystem::path file;
    {
        std::lock_guard lock(lock_);
        if (!persist_) {
            return;
        }
        bytes.assign(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
        file = file_;
    }
    // Only a whole save becomes the backup: an odd file kept in place must not push out the last
    // good backup.
    const uint64_t expected = bytes.size();
    const vlm::FileWriteResult r = vlm::write_file_atomic(file, bytes, ".bak", ".temp", [expected](const auto& current) {
        return regular_file_size(current) == expected;
    });
    if (!r.ok) {
        show_error("Failed to write the save file " + file.string() + " (" + r.error + "). " + write_failed_advice);
        return;
    }
    writes_done_.fetch_add(1);
}

uint64_t SaveMemory::clamp_count(uint64_t offset, uint64_t count) const {
    return offset < buffer_.size() ? std::min(count, buffer_.size() - offset) : 0;
}

void SaveMemory::write_from_host(uint64_t offset, const void* src, uint64_t count) {
    {
        std::lock_guard lock(lock_);
        const uint64_t n = clamp_count(offset, count);
        if (n > 0) {
            std::memcpy(buffer_.data() + offset, src, n);
        }
    }
    write_request_.post();
}

void SaveMemory::write_from_rdram(const uint8_t* rdram, uint32_t vaddr, uint64_t offset, uint64_t count) {
    {
        std::lock_guard lock(lock_);
        const uint64_t n = clamp_count(offset, count);
        if (n > 0) {
            copy_from_rdram(rdram, buffer_.data() + offset, vaddr, n, "save memory write");
        }
    }
    write_request_.post();
}

void SaveMemory::read_to_rdram(uint8_t* rdram, uint32_t vaddr, uint64_t offset, uint64_t count) {
    std::lock_guard lock(lock_);
    const uint64_t n = clamp_count(offset, count);
    if (n > 0) {
        copy_to_rdram(rdram, vaddr, buffer_.data() + offset, n, "save memory read");
    }
    if (count > n) {
        fill_rdram(rdram, vaddr + static_cast<uint32_t>(n), 0, count - n, "save memory read");
    }
}

void SaveMemory::fill(uint64_t offset, uint8_t value, uint64_t count) {
    {
        std::lock_guard lock(lock_);
        if (const uint64_t n = clamp_count(offset, count); n > 0) {
            std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(offset), n, value);
        }
    }
    write_request_.post();
}

std::filesystem::path SaveMemory::file() const {
    std::lock_guard lock(lock_);
    return file_;
}

uint64_t SaveMemory::size() const {
    std::lock_guard lock(lock_);
    return buffer_.size();
}

SaveMemory& save_memory() { return runtime_state().save; }

void save_init(std::string_view game_id) {
    save_memory().init(saves_folder() / (std::string(game_id) + ".bin"), get_save_type());
}

bool change_save_file(std::string_view subfolder, std::string_view name) {
    if (!is_single_name(subfolder) || !is_single_name(name)) {
        show_error("Refused to switch the save file: the folder \"" + std::string(subfolder) + "\" and the name \"" +
                      std::string(name) + "\" must each be a single file name.");
        return false;
    }
    save_memory().switch_file(saves_folder() / subfolder / (std::string(name) + ".bin"));
    return true;
}

void join_save_writer() { save_memory().stop(); }

} // namespace recomp
