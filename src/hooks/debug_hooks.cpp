/*
 * Serves three debugging switches: it logs sprite records as text, writes the console's memory to
 * files and calls the game's resolution handler once. Each hook at the end keeps its object in a
 * function-local static, so the environment is read at the hook's first call and later changes go
 * unseen. The two timed aids measure from their own first frame, not from the program's start. The
 * resolution hook runs the memory dump first, so a dump due in the same call shows memory before
 * the handler changes it.
 */
#include "hooks/debug_hooks.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "atomic_files/atomic_file.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/releases.hpp"

namespace vlm {
namespace {

constexpr uint32_t sprite_words = 16;
constexpr uint32_t sprite_descriptor_slot = 0x30;
constexpr uint32_t descriptor_words = 8;

bool in_game_memory(uint32_t address) { return address >= 0x80000000u && address <= 0x807FFFFFu; }

void append_words(std::string& line, const uint8_t* rdram, uint32_t address, uint32_t count) {
    // Holds a space, eight hex digits and the terminator, ten characters in all.
    char word[10];
    for (uint32_t i = 0; i < count; i++) {
        std::snprintf(word, sizeof word, " %08X", recomp::load_u32(rdram, address + 4 * i));
        line += word;
    }
}

// The first call sets the origin and returns 0, so a start time of 0 is due at once.
double since_first_call(std::optional<double>& first, SecondsClock clock) {
    const double now = clock();
    if (!first) {
        first = now;
    }
    return now - *first;
}

} // namespace

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SpriteLog::on_draw(const uint8_t* rdram, uint32_t sprite) {
    std::error_code ec;
    if (!trigger_ || !std::filesystem::exists(*trigger_, ec)) {
        // With the trigger gone the count starts over, so creating the file again gives a full new
        // batch.
        logged_ = 0;
        return;
    }
    // A record pointer the game got wrong is not worth disturbing the game for.
    if (recomp::rdram_range_ok(sprite, 4 * sprite_words)) {
        std::filesystem::path log_path = *trigger_;
        log_path += ".txt";
        if (std::FILE* f = std::fopen(log_path.c_str(), "a")) {
            char head[12];
            std::snprintf(head, sizeof head, "%08X:", sprite);
            std::string line = head;
            append_words(line, rdram, sprite, sprite_words);
            const uint32_t descriptor = recomp::load_u32(rdram, sprite + sprite_descriptor_slot);
            // A null or stray descriptor is left out, and the line ends after the record's own
            // words.
            if (in_game_memory(descriptor)) {
                line += " | desc:";
                append_words(line, rdram, descriptor, descriptor_words);
            }
            line += '\n';
            std::fputs(line.c_str(), f);
            std::fclose(f);
        }
    }
    // Records skipped above count as well, so bad pointers cannot keep the trigger alive. The
    // removal makes the next draw reset the count.
    if (++logged_ >= sprites_per_trigger) {
        std::filesystem::remove(*trigger_, ec);
    }
}

void MemoryDumper::on_frame(const uint8_t* rdram) {
    if (!schedule_) {
        return;
    }
    const double elapsed = since_first_call(first_call_, clock_);
    const int32_t count = schedule_->count.value_or(1);
    const double interval = schedule_->interval_seconds.value_or(1.0f);
    // With start 10, interval 2 and count 3, dumps fall due at 10, 12 and 14 seconds. A late call
    // writes one dump, and the following frames catch up.
    if (written_ >= count || elapsed < schedule_->start_seconds + written_ * interval) {
        return;
    }
    // A count of 3 gives the suffixes .0, .1 and .2; a single dump keeps the plain path.
    const std::string path = count < 2 ? schedule_->path : schedule_->path + "." + std::to_string(written_);
    // Counted before the write, so a failed dump uses up its turn and is not retried.
    written_++;
    // The words as they lie in host memory: a dump is for the host's tools, not the console's.
    // Written whole or not at all, so a tool watching for the file never reads half a dump.
    const std::string_view words(reinterpret_cast<const char*>(rdram), dump_size);
    if (vlm::write_file_atomic(path, words).ok) {
        std::fprintf(stderr, "[debug] memory dumped to %s\n", path.c_str());
    }
}

void ResolutionSwitcher::on_frame(uint8_t* rdram, recomp_context* ctx) {
    if (!when_ || done_) {
        return;
    }
    if (since_first_call(first_call_, clock_) < when_->at_seconds) {
        return;
    }
    // Set before the handler runs, so a frame hook reached from inside it cannot call it again.
    done_ = true;
    std::fprintf(stderr, "[debug] calling the Options resolution handler (%d)\n", when_->mode);
    const VersionRecord* release = current_version();
    if (release == nullptr || release->resolution_handler == nullptr) {
        return;
    }
    // The handler works on the caller's registers, so they are put back afterwards; its changes to
    // emulated memory stay.
    const recomp_context saved = *ctx;
    ctx->r4 = static_cast<gpr>(static_cast<int64_t>(when_->mode));
    release->resolution_handler(rdram, ctx);
    *ctx = saved;
}

void sprite_log_hook(uint8_t* rdram, recomp_context* ctx) {
    static SpriteLog log(recomp::env::sprite_log());
    log.on_draw(rdram, static_cast<uint32_t>(ctx->r4));
}

void memory_dump_hook(uint8_t* rdram) {
    static MemoryDumper dumper(recomp::env::memdump_at(), steady_seconds);
    dumper.on_frame(rdram);
}

void switch_res_hook(uint8_t* rdram, recomp_context* ctx) {
    memory_dump_hook(rdram);
    static ResolutionSwitcher switcher(recomp::env::switch_res_at(), steady_seconds);
    switcher.on_frame(rdram, ctx);
}

} // namespace vlm
