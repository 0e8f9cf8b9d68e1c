#pragma once
// The live match of `support::LiveMatch` over release A's sections as a boot and the match's
// loaders leave them: the fixture of the tests that run the match logic for thousands of frames.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../match_test.hpp"
#include "../section_boot.hpp"
#include "hooks/overlay_tracker.hpp"
#include "support/live_match.hpp"
#include "support/view_stick.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace us_test {

// The main segment and the match's sections as a boot and the match's loaders leave them, each
// section brought in through the shell's overlay tracker as a cartridge read brings it, so that
// the tracker knows what occupies each slot when the match swaps a module in.
inline uint8_t* load_sections_through_tracker(uint8_t* rdram) {
    us::register_sections_a();
    recomp::init_overlays();
    const us::section_row& main = us::section(us::main_segment);
    recomp::load_overlays(main.rom_start, static_cast<int32_t>(main.vram), main.rom_end - main.rom_start);
    for (const uint32_t n : match_resident_sections) {
        const us::section_row& row = us::section(n);
        vlm::overlay_tracker().on_read(*vlm::current_version(), row.vram, row.rom_start, row.rom_end - row.rom_start);
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
    }
    recomp::store_u32(rdram, us::game_state_addr + 0x24, match_group_bits);
    support::write_game_angle_data(rdram);
    return rdram;
}

// The players at the controllers of a match that goes out over the touch lines: each runs at
// the ball, and within 20 of a carrier of the other side presses A (the challenge) every
// sixteenth frame; in possession, a player runs for the touch line nearer to him and, within 60
// of it, presses the kick button (B) every eighth frame; while the thrower of his side's throw-in
// stands ready, he presses A every eighth frame to throw (the throw planned into the pitch: the
// synthetic figures hold the ball at their feet, as the game's figures hold it off screen, from
// where the drive of the kick button has no time to fall); while play stands for the other side's
// restart, he waits with the stick at rest. The stick is read under the match's view (the
// camera's heading and perspective).
inline void play_to_the_touch_lines(uint8_t* rdram, uint32_t frame) {
    constexpr float touch_line = 351.0f, kick_distance = 60.0f, beyond = 80.0f;
    constexpr uint16_t kick_button = 0x4000, challenge_button = 0x8000, planned_throw_button = 0x8000,
                       throw_in_action = 15;
    constexpr float challenge_distance = 20.0f;
    const us::match_ball b(rdram, support::MatchState::ball, "players");
    for (uint32_t port = 0; port < us::sides; port++) {
        const us::pad_record p(rdram, us::ram::pad_records + us::pad_record::size * port, "players");
        const us::control_record c(rdram, support::MatchState::control(port), "players");
        p.held() = 0;
        p.pressed() = 0;
        p.stick_x() = 0;
        p.stick_y() = 0;
        // The player whose side takes a throw-in throws it when the thrower stands ready: A
        // chooses the planned throw.
        const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "players").taker();
        const bool own_restart =
            taker != 0 && us::match_figure(rdram, taker, "players").team() == support::MatchState::team(port);
        if (own_restart && us::match_figure(rdram, taker, "players").action_id() == throw_in_action) {
            if (frame % 8 == 0) {
                p.held() = planned_throw_button;
                p.pressed() = planned_throw_button;
            }
            continue;
        }
        // While play stands for the other side's restart, he waits where he is.
        if (taker != 0 && !own_restart && us::kernel::ram::match_scene_mode(rdram) != 0) {
            continue;
        }
        if (c.figure() == 0) {
            continue;
        }
        // The figure the stick steers: the carrier when this controller steers him, else the
        // control record's own figure.
        const bool carries =
            b.possessor() != 0 && us::match_figure(rdram, b.possessor(), "players").control() == c.addr();
        const us::match_figure f(rdram, carries ? b.possessor().get() : c.figure().get(), "players");
        const float line = f.pos_x() < 0.0f ? -touch_line : touch_line;
        const float dx = carries ? line + (line < 0.0f ? -beyond : beyond) - f.pos_x() : b.pos_x() - f.pos_x();
        const float dz = carries ? 0.0f : b.pos_z() - f.pos_z();
        if (std::hypot(dx, dz) < 1.0f) {
            continue;
        }
        const view_stick::Stick stick = view_stick::towards(rdram, f, f.pos_x() + dx, f.pos_z() + dz, 70.0);
        p.stick_x() = stick.x;
        p.stick_y() = stick.y;
        if (carries && std::fabs(line - f.pos_x()) < kick_distance && frame % 8 == 0) {
            p.held() = kick_button;
            p.pressed() = kick_button;
        }
        // Close to a carrier of the other side, A (the challenge) every sixteenth frame.
        if (!carries && b.possessor() != 0 && std::hypot(dx, dz) < challenge_distance && frame % 16 == 0 &&
            us::match_figure(rdram, b.possessor(), "players").team() != support::MatchState::team(port)) {
            p.held() = challenge_button;
            p.pressed() = challenge_button;
        }
    }
}

class LiveMatchTest : public SectionBootTest {
protected:
    static constexpr uint32_t scene_module_section = 9;
    explicit LiveMatchTest(uint16_t period = support::LiveMatch::period_seconds) : live(rdram, match, period) {
        // The synthetic ROM holds each section as the live state has it in memory, so that the
        // game's own loaders bring back the same data when the match swaps a module in.
        for (const uint32_t n : match_resident_sections) {
            const us::section_row& row = us::section(n);
            rom.put(row.rom_start, bytes(row.vram, row.rom_end - row.rom_start));
        }
        // The scene module's break records name, for every period, the record the figures walk
        // off with.
        for (uint32_t period = 0; period < us::match::ram::period_break_records.count; period++) {
            put_section_u32(scene_module_section, us::match::ram::period_break_records.addr + 4 * period,
                            support::LiveMatch::period_break_record);
        }
        install_rom();
        // Open play: the open-play module in the mode modules' slot, as play resumes.
        run(fn::load_overlay_5);
    }

    support::MatchState match{load_sections_through_tracker(rdram)};
    support::LiveMatch live;
};

} // namespace us_test
