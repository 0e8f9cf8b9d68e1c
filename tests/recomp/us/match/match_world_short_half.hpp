#pragma once
// The match world with short periods, and the way back into it from the front end's half-time
// screens.
#include <cstdint>

#include "live_match_world.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"

namespace us_test {

// The match world with the shortest halves the option screen offers: its first length setting,
// stored where the screen stores it and handed over to the match again, whose halves the image
// makes 60 clock seconds.
class MatchWorldShortHalf : public LiveMatchWorld {
protected:
    static constexpr uint16_t half_seconds = 60;
    static constexpr uint32_t length_setting_byte = 6;
    MatchWorldShortHalf() {
        put_u8(us::ram::settings_block + length_setting_byte, 0);
        run(fn::apply_stored_match_settings);
        EXPECT_EQ(us::engine::ram::match_length_setting(rdram), 0) << "the match's length setting";
        EXPECT_EQ(u16(us::frontend::ram::period_lengths), half_seconds) << "the image's first half length";
    }

    // The front end's half-time screens end with the front end's exit, which requests the
    // match-start scene again (`request_scene_after_front_end`). Stand-in for the front end's run
    // up to that exit, for a run that does not run the front end's scene: the frame sequence has
    // loaded the file lists the match queued, the front end's settings record holds the match's
    // settings, from which the exit derives the match's copy again, and the figures' models are
    // built again (the period's close reset the scene), as the match world's entry has them. The
    // stadium stays loaded (the loader's skip flag set): no front-end overlay has loaded over
    // the 3D engine's heap.
    void return_from_half_time_screens() {
        support::write_figure_animation_data(rdram);
        settings_record_holds_the_match_settings();
        queued_file_lists_loaded();
        put_u8(ram::loader_skip_flag.addr, 1);
        run(fn::request_scene_after_front_end);
    }

    // The front end's settings record holds the settings of the match's copy.
    void settings_record_holds_the_match_settings() {
        for (uint32_t i = 0; i < us::engine::ram::settings_block_bytes; i++) {
            put_u8(us::ram::settings_block + i, u8(us::ram::match_setup_copy_addr + i));
        }
    }

    // The kernel's frame sequence, which these frames do not run, has loaded the file lists the
    // match queued, leaving none.
    void queued_file_lists_loaded() {
        const us::game_state gs(rdram, us::game_state_addr, "test");
        gs.queued_file_lists() = 0;
        for (uint32_t s = 0; s < us::game_state::file_list_slots; s++) {
            gs.queued_file_list(s) = 0;
        }
    }
};

} // namespace us_test
