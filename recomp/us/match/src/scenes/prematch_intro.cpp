// The pre-match scene's opening steps (section 3): the opening sounds and cues, the two team
// panels flying in from the screen sides and out again, the banner of sprites 23-31 sliding in
// from the right and out to the left while its frame fades, and one stadium model. The banner
// painters are reached through routine tables of the game's data, not from code.
#include "us_match/routines.hpp"

#include <algorithm>

#include "prematch_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/scene_object.hpp"

namespace us::match {
namespace {

using namespace prematch;

// Steps 0 to 6 of the pre-match script run here, one call a frame through the scene's dispatcher,
// which picks the routine by the step number in RAM. A step stays current until another number is
// stored, and the steps share one timer that is loaded for whichever step counts next. Panel
// positions live in RAM beside the panel objects: start_intro_step creates both,
// slide_banners_and_panels moves both, and intro_step_slide_out frees the objects. The banner
// painters place their sprites at x = 256, from where the same slide routine carries them.
constexpr uint32_t first_banner_sprite = 23, banner_frame_sprite = 31;
constexpr int16_t banner_x = 256;
constexpr int16_t panel_y = 120;
constexpr int16_t panel_start_x[2] = {-272, 568};
constexpr float panel_scale = 0.025f;
// The panels' flags word: redraw at the new place.
constexpr uint32_t panel_moved = 0x10;
// The match-state word: the intro is running.
constexpr uint32_t intro_running = 0x80000;
constexpr uint8_t no_previous_goal = 0xFF;
// Sixteen frames of 16 make 256, exactly banner_x, so a banner painted there rests at x = 0 after
// the slide-in and at -256 after the slide-out. Change the step, the frame count and banner_x only
// together.
constexpr int16_t slide_step = 16;
constexpr uint16_t slide_frames = 16, model_wait = 10, hold_frames = 70;
constexpr uint16_t path_frame_of_slide = 11, path_frame_of_toss = 150;
constexpr uint32_t stadium_model = 7;
constexpr uint32_t opening_sounds[2] = {262, 266};
constexpr uint8_t frame_fade_out = 4, frame_fade_in = 16;
constexpr uint8_t banner_white = 240, banner_blend_alpha = 192;
constexpr uint32_t banner_bank = 17, option_bank = 16;

// The dispatcher reads the step number before it calls a routine, so a number stored here takes
// effect on the next dispatch.
void next_step(uint8_t* rdram, uint8_t step) { ram::prematch_step(rdram) = step; }

// The step timer counted down; true on the frame it reaches zero.
bool timer_expires(uint8_t* rdram) {
    // The decrement comes before the test, so a timer loaded with N expires on the Nth call.
    // Entered at 0, the 16-bit count wraps to 65535 and does not expire.
    ram::step_timer(rdram) = static_cast<uint16_t>(ram::step_timer(rdram) - 1);
    return ram::step_timer(rdram) == 0;
}

// A flat panel drawing the grid mesh of the side's team id, at its start x.
void create_team_panel(const routine& r, uint32_t side) {
    // The id byte is sign-extended: 0xFF reaches the object creator as -1, not 255.
    const int32_t team_id = static_cast<int8_t>(side_team(r, side).team_id().get());
    const uint32_t panel =
        r.call(engine::fn::create_screen_object, team_id, int32_t{panel_start_x[side]}, int32_t{panel_y});
    // The address is kept because the slide needs it on later frames to move the panel and mark it
    // for redrawing.
    r.at(ram::team_panels, side) = panel;
    const auto object = r.view<scene_object>(panel);
    object.scale_x() = panel_scale;
    object.scale_y() = panel_scale;
    object.scale_z() = panel_scale;
}

void start_intro_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::start_intro_step);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    r.call(engine::fn::clear_flag_and_seed_shift_random);
    ram::previous_goal_side(rdram) = no_previous_goal;
    ram::match_state_flags(rdram) = 0;
    for (uint32_t side = 0; side < 2; side++) {
        // The toss later sets this flag on one side. A flag left over from before would give both
        // sides the kick-off.
        side_team(r, side).match_word() &= ~kick_off_flag;
    }
    next_step(rdram, 1);
    for (const uint32_t sound_id : opening_sounds) {
        r.call(sound::fn::request_sound, sound_id);
    }
    r.call(fn::request_team_sound_from_table);
    ram::step_timer(rdram) = slide_frames;
    game_state::current(r).hide_draw_lists() = 0;
    // This must equal the start x that create_team_panel gives the object. The slide adds to the
    // RAM value and places the object from it, so a difference would make the panel jump on the
    // first moving frame.
    r.at(ram::team_panel_x, 0) = panel_start_x[0];
    ram::match_state_flags(rdram) |= intro_running;
    create_team_panel(r, 0);
    r.at(ram::team_panel_x, 1) = panel_start_x[1];
    create_team_panel(r, 1);
}

void intro_step_slide_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::intro_step_slide_in);
    r.call(s3::fn::fade_banner_frame_out);
    if (ram::path_frame(rdram) < path_frame_of_slide) {
        return;
    }
    // The timer is tested before it is decremented, unlike in timer_expires, so 16 gives 16 slides
    // and the cues follow on the 17th frame. By then the panels have gone from -272 to -16 and
    // from 568 to 312.
    if (ram::step_timer(rdram) != 0) {
        r.call(s3::fn::slide_banners_and_panels, int32_t{slide_step});
        ram::step_timer(rdram) = static_cast<uint16_t>(ram::step_timer(rdram) - 1);
        return;
    }
    r.call(fn::submit_pre_match_cues);
    ram::step_timer(rdram) = model_wait;
    next_step(rdram, 2);
}

void intro_step_show_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::intro_step_show_model);
    r.call(s3::fn::fade_banner_frame_out);
    if (timer_expires(rdram)) {
        r.call(scene3d::fn::place_model_with_resolution_step, stadium_model);
        ram::step_timer(rdram) = hold_frames;
        next_step(rdram, 3);
    }
}

void intro_step_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::intro_step_hold);
    r.call(s3::fn::fade_banner_frame_out);
    if (timer_expires(rdram)) {
        ram::step_timer(rdram) = slide_frames;
        next_step(rdram, 4);
    }
}

void intro_step_slide_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::intro_step_slide_out);
    r.call(s3::fn::fade_banner_frame_in);
    // The slide runs whether or not the timer has expired, so the last frame still moves and all
    // 16 slides happen. It must come before free_team_panels, because it writes to the panel
    // objects.
    const bool done = timer_expires(rdram);
    r.call(s3::fn::slide_banners_and_panels, int32_t{-slide_step});
    if (done) {
        next_step(rdram, 5);
        r.call(fn::reset_match_hud_sprites);
        free_team_panels(r);
    }
}

void intro_step_branch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::intro_step_branch);
    // Only path frame 150 exactly leads straight to step 7 with a fresh timer. Other values pass
    // through step 6 and leave the timer as it was.
    if (ram::path_frame(rdram) == path_frame_of_toss) {
        next_step(rdram, 7);
        ram::step_timer(rdram) = model_wait;
    } else {
        next_step(rdram, 6);
    }
}

void intro_step_countdown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::intro_step_countdown);
    // After the slide-out the timer stands at 0, so the decrement wraps to 65535 and step 7 is
    // chosen. Step 8 needs a timer of 1 on entry.
    next_step(rdram, timer_expires(rdram) ? 8 : 7);
}

void fade_banner_frame_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::fade_banner_frame_out);
    const sprite_record s = sprite(r, banner_frame_sprite);
    if (s.draw_state() == draw_state_hidden) {
        return;
    }
    // Alpha is an unsigned byte, so at least 4 must be left to subtract. From 255, 63 calls bring
    // it to 3 and the 64th hides the sprite with alpha still at 3; later calls return early.
    if (s.alpha() > frame_fade_out - 1) {
        s.alpha() = static_cast<uint8_t>(s.alpha() - frame_fade_out);
    } else {
        s.draw_state() = draw_state_hidden;
    }
}

void fade_banner_frame_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::fade_banner_frame_in);
    const sprite_record s = sprite(r, banner_frame_sprite);
    // The fade-out ends by hiding the sprite, so it has to be shown again first. From a leftover
    // alpha of 3, the 16th call reaches 243 + 16 = 259 and is capped at 255; without the cap the
    // byte would wrap to 3.
    s.draw_state() = draw_state_sprite;
    s.alpha() = static_cast<uint8_t>(std::min(s.alpha() + frame_fade_in, 255));
}

// The banner always moves left: in with d = 16, out with d = -16; the panels move towards the
// middle with a positive d and back out with a negative one.
void slide_banners_and_panels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::slide_banners_and_panels);
    const auto d = r.arg<int16_t>();
    // The magnitude drives the banner and the signed value the panels, so one routine serves both
    // directions. With d = -16 the sprites still lose 16 in x, while panel 0 loses 16 and panel 1
    // gains 16.
    const int16_t step = static_cast<int16_t>(d < 0 ? -d : d);
    for (uint32_t n = first_banner_sprite; n <= banner_frame_sprite; n++) {
        const sprite_record s = sprite(r, n);
        s.x() = static_cast<int16_t>(s.x() - step);
    }
    r.at(ram::team_panel_x, 0) = static_cast<int16_t>(r.at(ram::team_panel_x, 0) + d);
    r.at(ram::team_panel_x, 1) = static_cast<int16_t>(r.at(ram::team_panel_x, 1) - d);
    for (uint32_t side = 0; side < 2; side++) {
        r.call(engine::fn::set_object_screen_position, r.at(ram::team_panels, side).get(),
               int32_t{r.at(ram::team_panel_x, side).get()}, int32_t{panel_y});
    }
    for (uint32_t side = 0; side < 2; side++) {
        // Or-ed in so that the object's other flags survive.
        r.view<scene_object>(r.at(ram::team_panels, side)).flags() |= panel_moved;
    }
}

// The banner's sprites, each shown at x = 256 before its image is set.
sprite_record banner_sprite(const routine& r, uint32_t n, uint32_t image) { return show_image(r, n, banner_x, 0, image); }
void white_a(const sprite_record& s) {
    colour(s, banner_white, banner_white, banner_white);
    mode_a(s);
}
void blended_b(const routine& r, const sprite_record& s, uint32_t code) {
    palette(r, s, banner_bank, code);
    s.alpha() = banner_blend_alpha;
    mode_b(s);
}

void paint_banner_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::paint_banner_frame);
    const sprite_record s = banner_sprite(r, banner_frame_sprite, 4);
    white_a(s);
    s.alpha() = 255;
}

void paint_banner_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::paint_banner_title);
    palette(r, banner_sprite(r, 30, 17), banner_bank, 0x30);
}

void paint_banner_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::paint_banner_number);
    const auto n = r.arg<uint32_t>();
    // Images start at 1, so n = 0 shows image 1. Sprite 29 is also used by paint_banner_round, and
    // the later painter wins.
    palette(r, banner_sprite(r, 29, n + 1), banner_bank, 0x31);
}

void paint_banner_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::paint_banner_pair);
    const auto n = r.arg<uint32_t>();
    // One n owns four images: n = 0 uses 5 to 8 and n = 1 uses 9 to 12. The even ones are drawn
    // white, the odd ones blended.
    white_a(banner_sprite(r, 28, 4 * n + 6));
    blended_b(r, banner_sprite(r, 25, 4 * n + 5), 0x33);
    white_a(banner_sprite(r, 24, 4 * n + 8));
    blended_b(r, banner_sprite(r, 23, 4 * n + 7), 0x32);
}

// Touches no sprite, so whatever the banner showed before stays.
void paint_banner_none(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, s3::fn::paint_banner_none); }

void paint_banner_round(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::paint_banner_round);
    const auto n = r.arg<uint32_t>();
    const sprite_record round = banner_sprite(r, 29, 23);
    colour(round, 0, 0, banner_white);
    mode_a(round);
    // n from 0 to 4 picks images 18 to 22. Larger values fall back to 18, which keeps the index
    // off image 23, used by sprite 29 above.
    palette(r, banner_sprite(r, 30, n < 5 ? 18 + n : 18), banner_bank, 0x31);
}

void paint_option_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::paint_option_pair);
    const auto image = r.arg<uint8_t>();
    struct option {
        uint32_t sprite;
        uint8_t red, green, blue;
    };
    // Sprites 0 and 1 lie outside the range 23 to 31, so slide_banners_and_panels does not move
    // this pair. The argument is the first image: 10 gives image 10 in dark blue and 11 in red.
    const option options[2] = {{0, 0, 0, 89}, {1, 255, 0, 0}};
    for (uint32_t k = 0; k < 2; k++) {
        const sprite_record s = banner_sprite(r, options[k].sprite, image + k);
        palette(r, s, option_bank, 0xB1);
        colour(s, options[k].red, options[k].green, options[k].blue);
        mode_a(s);
    }
}

} // namespace

routine_table prematch_intro_routines() {
    // The slide and fade helpers are listed beside the steps because the steps reach them by
    // address through r.call, not as direct C++ calls.
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s3, paint_banner_frame),
        US_SECTION_ROUTINE(s3, paint_banner_title),
        US_SECTION_ROUTINE(s3, paint_banner_number),
        US_SECTION_ROUTINE(s3, paint_banner_pair),
        US_SECTION_ROUTINE(s3, paint_banner_none),
        US_SECTION_ROUTINE(s3, paint_banner_round),
        US_SECTION_ROUTINE(s3, start_intro_step),
        US_SECTION_ROUTINE(s3, intro_step_slide_in),
        US_SECTION_ROUTINE(s3, intro_step_show_model),
        US_SECTION_ROUTINE(s3, intro_step_hold),
        US_SECTION_ROUTINE(s3, intro_step_slide_out),
        US_SECTION_ROUTINE(s3, intro_step_branch),
        US_SECTION_ROUTINE(s3, intro_step_countdown),
        US_SECTION_ROUTINE(s3, slide_banners_and_panels),
        US_SECTION_ROUTINE(s3, fade_banner_frame_out),
        US_SECTION_ROUTINE(s3, fade_banner_frame_in),
        US_SECTION_ROUTINE(s3, paint_option_pair),
    };
    return {prematch::section, table};
}

} // namespace us::match
