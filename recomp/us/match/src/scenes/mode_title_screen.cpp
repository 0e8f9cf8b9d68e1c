// The mode title screen (section 57): six rows of text images, one of them by match mode, shown
// for 300 frames or, after the first 150, until Start; then a 32-frame fade and the way back to
// the front end.
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/sprites.hpp"

namespace us::match {
namespace {

// The set-up routine resets objects, effects and sprites, fills six sprites and arms a countdown;
// the run routine takes one off that countdown at each call. They work together through
// title_timer and title_leaving. The timer serves twice, first for the time on show and then for
// the fade, and the flag tells which of the two is being counted. The set-up has to run first,
// since it gives both words their starting values.
constexpr uint32_t title_section = 57;
// The section's zero-filled area: the frame timer and the leaving flag.
constexpr global<int16_t> title_timer{0x80274D20};
constexpr global<uint16_t> title_leaving{0x80274D22};
using ram::title_file_list;
using ram::title_screen_data;
constexpr uint8_t exit_with_entry_0_mode = 3;
constexpr uint16_t start_button = 0x1000;
constexpr int16_t shown_frames = 300, start_ignored_above = 150, sound_at = 270, fade_frames = 32;
constexpr int32_t screen_frame[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};

// A row's sprite: its image in a fixed palette of bank 0, shown at the origin.
void set_text_row_sprite(const routine& r, uint32_t row, uint32_t image, uint32_t palette) {
    const sprite_record s = r.at(ram::sprite_pool, row);
    r.call(engine::fn::set_sprite_by_id, s.addr(), image);
    r.call(gfx2d::fn::point_sprite_palette_fixed, s.addr(), 0u, palette);
    s.draw_state() = 1;
    s.layer() = 11;
    // Clears bits 25 to 31 and bit 22 and keeps the others as they were.
    s.render_options() &= 0x01BFFFFFu;
    s.alpha() = 255;
    s.x_word() = 0;
    s.y_word() = 0;
}

uint32_t mode_row_image(uint8_t mode) {
    switch (mode) {
    case 6: return 4;
    case 7: return 5;
    case 13: return 13;
    default: return 6;
    }
}

void start_section_57_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_section_57_scene);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::reset_effect_table);
    r.call(engine::fn::reset_all_sprites);
    for (uint32_t i = 0; i < 8; i++) {
        r.at(gfx2d::ram::default_clip_frame, i) = screen_frame[i];
    }
    r.call(kernel::fn::queue_file_list, title_file_list);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, title_screen_data);
    r.span<uint8_t>(::us::ram::gfx2d_global_addr, 1)[0] = 0;
    // Settings 0 to 4 give images 7 to 11; a setting of 5 would already land on 12, the image of
    // the last row.
    const uint32_t setting_image = engine::ram::difficulty_setting(rdram) + 7u;
    const uint32_t rows[6][2] = {{1, 113}, {2, 117}, {3, 120}, {mode_row_image(kernel::ram::match_mode(rdram)), 120},
                                 {setting_image, 120}, {12, 120}};
    for (uint32_t row = 0; row < 6; row++) {
        set_text_row_sprite(r, row, rows[row][0], rows[row][1]);
    }
    r.call(engine::fn::start_fade_level_down, 1u, 16u);
    title_timer(rdram) = shown_frames;
    title_leaving(rdram) = 0;
}

void run_mode_title_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_mode_title_screen);
    // The tests below use the lowered value: the first call after the set-up sees 299 and the
    // 300th sees 0.
    const int16_t t = static_cast<int16_t>(title_timer(rdram) - 1);
    title_timer(rdram) = t;
    // Tested before the button and the sound, so a press of Start during the fade cannot set the
    // timer back to 32.
    if (title_leaving(rdram) != 0) {
        if (t <= 0) {
            r.call(kernel::ram::match_mode(rdram) == exit_with_entry_0_mode ? engine::fn::finish_match_to_front_end_i
                                                                           : engine::fn::finish_match_to_front_end_h);
        }
        return;
    }
    // The first controller's button word (game state +0x40).
    const auto pad = r.view<controller_input>(game_state_addr + game_state::controllers_offset);
    const bool start = (pad.pressed() & start_button) != 0;
    // Start counts from the 150th call on, when t is 150; without it the fade begins on the 300th
    // call.
    if (t <= 0 || (t <= start_ignored_above && start)) {
        r.call(engine::fn::start_fade_level_up, 1u, 8u);
        title_leaving(rdram) = 1;
        // The same timer now counts the fade, so the match is handed back on the 32nd call after
        // this one.
        title_timer(rdram) = fade_frames;
        return;
    }
    // An exact match is enough because t drops by one per call: it is met once, on the 30th call,
    // and the fade restarts the timer well below it.
    if (t == sound_at) {
        r.call(sound::fn::request_sound, 9u);
    }
}

} // namespace

routine_table mode_title_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_section_57_scene),
        US_ROUTINE(run_mode_title_screen),
    };
    return {title_section, table};
}

} // namespace us::match
