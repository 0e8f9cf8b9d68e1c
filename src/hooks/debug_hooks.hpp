#pragma once
// Debugging aids: a sprite log while a trigger file exists, timed memory dumps and one timed
// call of the game's resolution handler. Each is built from its switch; the hooks use ones
// built from the environment at their first call.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "librecomp/context.hpp"
#include "librecomp/env.hpp"

namespace vlm {

// Seconds on a steady clock.
using SecondsClock = double (*)();
double steady_seconds();

class SpriteLog {
public:
    static constexpr int sprites_per_trigger = 200;
    explicit SpriteLog(std::optional<std::string> trigger_path) : trigger_(std::move(trigger_path)) {}
    void on_draw(const uint8_t* rdram, uint32_t sprite);

private:
    std::optional<std::filesystem::path> trigger_;
    int logged_ = 0;
};

class MemoryDumper {
public:
    static constexpr uint64_t dump_size = 0x800000;
    MemoryDumper(std::optional<recomp::env::MemoryDumpSchedule> schedule, SecondsClock clock)
        : schedule_(std::move(schedule)), clock_(clock) {}
    void on_frame(const uint8_t* rdram);

private:
    std::optional<recomp::env::MemoryDumpSchedule> schedule_;
    SecondsClock clock_;
    std::optional<double> first_call_;
    int32_t written_ = 0;
};

class ResolutionSwitcher {
public:
    ResolutionSwitcher(std::optional<recomp::env::ResolutionSwitch> when, SecondsClock clock)
        : when_(when), clock_(clock) {}
    void on_frame(uint8_t* rdram, recomp_context* ctx);

private:
    std::optional<recomp::env::ResolutionSwitch> when_;
    SecondsClock clock_;
    std::optional<double> first_call_;
    bool done_ = false;
};

} // namespace vlm
