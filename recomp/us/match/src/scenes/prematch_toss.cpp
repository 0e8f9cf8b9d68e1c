// The pre-match toss and the choice of ends (section 3): one side calls between two options while
// the referee tosses, the frame counter decides, the winner confirms the kick-off, the other side
// picks its end, and the scene closes towards the match. Each choice is made on the chooser's
// controller or by the computer with timed toggles; the highlighted option blinks.
#include "us_match/routines.hpp"

#include <initializer_list>

#include "prematch_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/routine_table.hpp"

namespace us::match {
namespace {

using namespace prematch;

// Steps 7 to 17 of the scene's step number form a chain of prompts: draw the options, let a
// controller or timed toggles move the cursor, blink the confirmed option, then set up what
// follows. The cursor, chooser side, computer flag and blink phase in RAM link the steps to the
// highlight routines, which repaint the sprites from them. The counters step_timer,
// frame_countdown and toggle_count change meaning from step to step, so they must be reloaded at a
// hand-over. The outcome is a kick-off side and ends_choice, after which toss_step_finish tears
// the scene down and requests the match.
constexpr uint32_t option_bank = 16;
constexpr uint32_t option_palette = 0xB1;
constexpr uint16_t button_a = 0x8000;
constexpr uint32_t sound_confirm = 256, sound_move = 257;
constexpr uint16_t path_frame_of_call = 43, path_frame_of_result = 74;
constexpr uint8_t first_toggle_wait = 8, call_toggle_wait = 6, ends_first_wait = 6, ends_toggle_wait = 3;
constexpr uint16_t blink_count = 10, blink_clock = 6, clock_start = 8, result_wait = 40, choice_wait = 45;
constexpr uint8_t closing_frames = 9;
constexpr uint8_t kick_off_cursor = 2;
constexpr uint32_t match_scene = 3;
constexpr uint8_t scene_of_toss = 6;
// The controller set-up byte: below 4 side 0 plays against the computer; 4-7 both sides are
// human; 8 and above the computer plays both.
constexpr uint8_t both_human_layout = 4, computer_layout = 8;
// What the chooser's marker introduces.
constexpr uint16_t prompt_call = 0, prompt_choice = 1, prompt_ends = 2;

struct rgb {
    uint8_t red, green, blue;
};
constexpr rgb unlit{0, 6, 97};
// Indexed by chooser side: cyan for side 0, yellow for side 1.
constexpr rgb highlight[2] = {{0, 255, 255}, {255, 227, 0}};
constexpr rgb black{0, 0, 0};

void next_step(uint8_t* rdram, uint8_t step) { ram::prematch_step(rdram) = step; }
uint8_t layout(uint8_t* rdram) { return ram::control_layout(rdram); }
// Flips bit 0 alone, so a flag that holds 0 or 1 stays within those values.
void toggle(const mem_ref<uint8_t>& b) { b = static_cast<uint8_t>(b ^ 1u); }
// Counted down; true on the frame the count reaches zero.
bool countdown_ends(const mem_ref<uint8_t>& c) {
    // The decrement comes first, so a count of 1 ends on the next call, while 0 wraps to 255 and
    // needs 256 calls. Load a non-zero count.
    c = static_cast<uint8_t>(c - 1);
    return c == 0;
}
bool countdown_ends(const mem_ref<uint16_t>& c) {
    c = static_cast<uint16_t>(c - 1);
    return c == 0;
}

void paint(const sprite_record& s, rgb c) { colour(s, c.red, c.green, c.blue); }
// An option sprite at (0, 0) in the options' palette, coloured and drawn in mode A.
void option_sprite(const routine& r, uint32_t n, uint32_t image, rgb c) {
    const sprite_record s = show_image(r, n, 0, 0, image);
    palette(r, s, option_bank, option_palette);
    paint(s, c);
    mode_a(s);
}
// A picture sprite at (0, 0) in its own palette of the options' bank.
void picture_sprite(const routine& r, uint32_t n, uint32_t image, uint32_t code) {
    palette(r, show_image(r, n, 0, 0, image), option_bank, code);
}

// The chooser changes side; against the computer the computer's turn comes with it.
void pass_the_choice(uint8_t* rdram) {
    // With a layout below 4, side 0 is human and side 1 the computer, so both flags flip together:
    // (0, 0) becomes (1, 1). In the other layouts both sides are of one kind and the computer flag
    // must stay.
    toggle(ram::chooser_side(rdram));
    if (layout(rdram) < both_human_layout) {
        toggle(ram::chooser_is_computer(rdram));
    }
}

// The prompt's first frames: the chooser's marker, a fresh blink clock and menu repeat.
void start_prompt(const routine& r, uint16_t prompt, uint8_t countdown) {
    // The marker routine reads chooser_side and zeroes the cursor, so change the side before this
    // call and set any other cursor after it. The clock starts at 8, so the first unlit phase
    // comes after 8 frames and later changes 6 frames apart.
    r.call(s3::fn::show_chooser_marker, uint32_t{prompt});
    ram::step_timer(r.rdram()) = clock_start;
    ram::blink_phase(r.rdram()) = 0;
    ram::frame_countdown(r.rdram()) = countdown;
    r.at(ram::menu_repeat_counters, 0) = 0;
}

// The chooser's controller copied for the menu; the stick moves the cursor between two options.
// True when A was newly pressed.
bool human_input(const routine& r) {
    uint8_t* rdram = r.rdram();
    // Side 0 reads the first controller and any other side value the second.
    const uint32_t port = ram::chooser_side(rdram) == 0 ? 0 : 1;
    const auto pad = r.view<controller_input>(game_state::current(r).addr() + game_state::controllers_offset +
                                              port * controller_input::size);
    ram::pause_input_y(rdram) = pad.stick_y();
    ram::pause_input_held(rdram) = pad.held();
    ram::pause_input_pressed(rdram) = pad.pressed();
    const uint8_t before = ram::toss_cursor(rdram);
    const auto after = static_cast<uint8_t>(r.call(fn::step_menu_value, uint32_t{before}, 1u,
                                                   int32_t{ram::pause_input_y(rdram)}, 0u));
    ram::toss_cursor(rdram) = after;
    // Comparing the values limits the sound to real moves; a stick that leaves the cursor in place
    // is silent.
    if (after != before) {
        r.call(sound::fn::request_sound, sound_move);
    }
    return (ram::pause_input_pressed(rdram) & button_a) != 0;
}

// A human chooser's highlight blinks every 6 frames; the computer's stays lit.
void run_blink_clock(uint8_t* rdram) {
    // Phase 1 means unlit, so forcing 0 keeps the option coloured. The clock lives in step_timer,
    // which therefore cannot time anything else while a prompt is open.
    if (ram::chooser_is_computer(rdram) == 1) {
        ram::blink_phase(rdram) = 0;
    } else if (countdown_ends(ram::step_timer(rdram))) {
        ram::step_timer(rdram) = blink_clock;
        toggle(ram::blink_phase(rdram));
    }
}

// One frame of a blink: true when the last of the blinks has passed.
bool blinks_done(uint8_t* rdram) {
    // The countdown is reloaded with 1, so once start_blinks has run it ends on each call and
    // toggle_count drops by one a frame. From 10, the tenth call returns true, and the even number
    // of toggles leaves the phase where it began.
    if (!countdown_ends(ram::frame_countdown(rdram))) {
        return false;
    }
    ram::frame_countdown(rdram) = 1;
    toggle(ram::blink_phase(rdram));
    return countdown_ends(ram::toggle_count(rdram));
}

// The confirmed option blinks ten times, one blink a frame.
void start_blinks(uint8_t* rdram) {
    ram::toggle_count(rdram) = blink_count;
    ram::frame_countdown(rdram) = 1;
}

void confirm_call(const routine& r) {
    r.call(sound::fn::request_sound, sound_confirm);
    start_blinks(r.rdram());
    next_step(r.rdram(), 9);
}

// The frame counter's low two bits pick one of four entries, so the length of the computer's
// hesitation depends on the moment.
uint16_t ends_toggles(const routine& r) { return r.at(ram::computer_ends_toggles, frame_counter(r) & 3u); }

void toss_step_show_call(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_show_call);
    // The intro can reach this step while the scene still walks its first camera path. Advancing
    // path_frame then would upset the scene's own tests on it; in state 6 the toss path is loaded
    // and the number has restarted at 0.
    if (scene_state(r) != scene_of_toss) {
        return;
    }
    // The key is used first and then advanced: keys 0 to 42 are shown, and the increment to 43
    // opens the prompt in the same frame.
    r.call(s3::fn::set_camera_from_path_key, uint32_t{ram::path_frame(rdram)});
    ram::path_frame(rdram) = static_cast<uint16_t>(ram::path_frame(rdram) + 1);
    if (ram::path_frame(rdram) != path_frame_of_call) {
        return;
    }
    r.call(scene3d::fn::set_base_lod_level, 0u);
    next_step(rdram, 8);
    const uint8_t drawn_side = frame_counter(r) & 1u;
    // Layouts 0 to 3 give side 0 the call; from 4 up, bit 0 of the frame counter draws the side.
    // With layout 5 and counter 7, side 1 calls and the computer flag is 0.
    ram::chooser_side(rdram) = layout(rdram) < both_human_layout ? 0 : drawn_side;
    ram::chooser_is_computer(rdram) = layout(rdram) >= computer_layout ? 1 : 0;
    ram::blink_phase(rdram) = 0;
    ram::step_timer(rdram) = clock_start;
    ram::frame_countdown(rdram) = first_toggle_wait;
    r.at(ram::menu_repeat_counters, 0) = 0;
    ram::toggle_count(rdram) = r.at(ram::computer_call_toggles, frame_counter(r) & 3u);
    option_sprite(r, 0, 75, unlit);
    option_sprite(r, 1, 76, unlit);
    // Must follow the drawing of sprite 0: the marker routine paints that sprite in the chooser's
    // colour, which the unlit paint would undo.
    r.call(s3::fn::show_chooser_marker, uint32_t{prompt_call});
    option_sprite(r, 2, 86, black);
    picture_sprite(r, 3, 87, 0xD1);
}

void toss_step_call(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_call);
    if (ram::chooser_is_computer(rdram) == 0) {
        if (human_input(r)) {
            confirm_call(r);
        }
    } else if (countdown_ends(ram::frame_countdown(rdram))) {
        r.call(sound::fn::request_sound, sound_move);
        // Reloaded before confirm_call, because start_blinks in there must leave this count at 1.
        // With toggle_count 3 the cursor moves on frames 8, 14 and 20, starting from 0 and ending
        // on 1.
        ram::frame_countdown(rdram) = call_toggle_wait;
        ram::toss_cursor(rdram) = ram::toss_cursor(rdram) == 0 ? 1 : 0;
        if (countdown_ends(ram::toggle_count(rdram))) {
            confirm_call(r);
        }
    }
    run_blink_clock(rdram);
    // Comes last so that the sprites show this frame's cursor and blink phase.
    r.call(s3::fn::highlight_call_option);
}

void toss_step_blink_call(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_blink_call);
    if (blinks_done(rdram)) {
        // Phase 0 leaves the confirmed option lit through the wait in step 10, which does no
        // repainting. The wait takes its 10 frames from blink_count.
        ram::blink_phase(rdram) = 0;
        ram::step_timer(rdram) = blink_count;
        next_step(rdram, 10);
    }
    r.call(s3::fn::highlight_call_option);
}

void toss_step_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_wait);
    if (countdown_ends(ram::step_timer(rdram))) {
        // The call prompt's sprites go, but the cursor in RAM still holds the call for the
        // comparison in toss_step_show_choice.
        r.call(fn::reset_match_hud_sprites);
        ram::step_timer(rdram) = result_wait;
        next_step(rdram, 11);
    }
}

void toss_step_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_result);
    // The camera path goes on where the call prompt stopped it: keys 43 to 73 play over 31 frames.
    // Then the camera rests while step_timer counts down 40 frames, and the result appears on the
    // next one.
    if (ram::path_frame(rdram) != path_frame_of_result) {
        r.call(s3::fn::set_camera_from_path_key, uint32_t{ram::path_frame(rdram)});
        ram::path_frame(rdram) = static_cast<uint16_t>(ram::path_frame(rdram) + 1);
        return;
    }
    if (ram::step_timer(rdram) != 0) {
        ram::step_timer(rdram) = static_cast<uint16_t>(ram::step_timer(rdram) - 1);
        return;
    }
    next_step(rdram, 12);
    // This is the toss itself: an even frame counter gives 1 and picture 112, an odd one gives 0
    // and picture 111.
    const uint8_t result = (frame_counter(r) & 1u) == 0 ? 1 : 0;
    ram::toss_result(rdram) = result;
    option_sprite(r, 0, 109, unlit);
    option_sprite(r, 1, 110, black);
    picture_sprite(r, 2, result == 1 ? 112 : 111, 0xD1);
    ram::step_timer(rdram) = choice_wait;
}

void toss_step_show_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_show_choice);
    if (!countdown_ends(ram::step_timer(rdram))) {
        return;
    }
    // Comes before the new options are drawn, since they reuse sprites 0 to 2 of the result.
    r.call(fn::reset_match_hud_sprites);
    ram::toggle_count(rdram) = ends_toggles(r);
    next_step(rdram, 13);
    // The caller who called wrong hands the choice to the winner.
    if (ram::toss_cursor(rdram) != ram::toss_result(rdram)) {
        // The cursor still holds the call at this point, because the marker call below is what
        // zeroes it. The side must also change before that call, which picks the marker and
        // colours from it.
        pass_the_choice(rdram);
    }
    option_sprite(r, 0, 88, unlit);
    option_sprite(r, 1, 89, unlit);
    option_sprite(r, 2, 90, unlit);
    // The pictures of the ends follow the camera's view setting.
    const uint32_t v = ::us::ram::camera_view_setting(rdram) == 0 ? 1 : 0;
    // v is 1 when the view setting is 0, else 0. It moves this image from 91 to 96 and the
    // pictures 93 to 95 to 97 to 99; image 92 serves both views.
    option_sprite(r, 3, 91 + 5 * v, black);
    struct picture {
        uint32_t sprite, image, code;
    };
    const picture pictures[4] = {{7, 93 + 4 * v, 0xD0}, {8, 94 + 4 * v, 0xD3}, {9, 95 + 4 * v, 0xD4}, {10, 92, 0xD2}};
    for (const picture& p : pictures) {
        picture_sprite(r, p.sprite, p.image, p.code);
    }
    r.call(s3::fn::show_chooser_marker, uint32_t{prompt_choice});
    // Set after show_chooser_marker, which zeroes the cursor. Step 13 confirms whatever stands
    // here, and 0 would mean an end instead of the kick-off.
    ram::toss_cursor(rdram) = kick_off_cursor;
    ram::step_timer(rdram) = clock_start;
    ram::blink_phase(rdram) = 0;
    ram::frame_countdown(rdram) = ends_first_wait;
    r.at(ram::menu_repeat_counters, 0) = 0;
}

// The winner's choice: the kick-off (cursor 2) leaves the ends to the other side; an end (0 or 1)
// gives the other side the kick-off and skips the ends prompt.
void apply_toss_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::apply_toss_choice);
    start_blinks(rdram);
    const uint8_t cursor = ram::toss_cursor(rdram);
    const uint8_t side = ram::chooser_side(rdram);
    if (cursor == kick_off_cursor) {
        // From step 13 this leads to 14, the blink before the ends prompt. The other branch adds 3
        // to reach 16, the blink after it. A cursor above 2 matches neither branch and leaves the
        // step unchanged.
        next_step(rdram, static_cast<uint8_t>(ram::prematch_step(rdram) + 1));
        give_kick_off(r, side);
    } else if (cursor < kick_off_cursor) {
        next_step(rdram, static_cast<uint8_t>(ram::prematch_step(rdram) + 3));
        // The exclusive-or turns the chooser's own option into a value common to both sides:
        // cursor 1 stores 1 for side 0 but 0 for side 1.
        ram::ends_choice(rdram) = static_cast<uint8_t>(cursor ^ side);
        give_kick_off(r, side ^ 1u);
    }
}

// Lasts one frame and reads no controller: it confirms the preset cursor, and apply_toss_choice
// stores the step that follows.
void toss_step_confirm_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_confirm_choice);
    r.call(sound::fn::request_sound, sound_confirm);
    r.call(s3::fn::apply_toss_choice);
    run_blink_clock(rdram);
    r.call(s3::fn::highlight_choice_option);
}

void toss_step_blink_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_blink_choice);
    if (!blinks_done(rdram)) {
        r.call(s3::fn::highlight_choice_option);
        return;
    }
    ram::blink_phase(rdram) = 0;
    // Drawn before the choice passes on, because the highlight colour follows chooser_side. With
    // the phase at 0, sprite 0 keeps the first chooser's colour during the ends prompt, which
    // repaints only sprites 1 and 2.
    r.call(s3::fn::highlight_choice_option);
    next_step(rdram, 15);
    pass_the_choice(rdram);
    start_prompt(r, prompt_ends, ends_first_wait);
    ram::toss_cursor(rdram) = 0;
    // Loaded only now, because the blinks have just run this same counter down to 0.
    ram::toggle_count(rdram) = ends_toggles(r);
}

void toss_step_ends(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_ends);
    if (ram::chooser_is_computer(rdram) == 0) {
        if (human_input(r)) {
            r.call(s3::fn::apply_ends_choice);
            r.call(sound::fn::request_sound, sound_confirm);
        }
    } else if (countdown_ends(ram::frame_countdown(rdram))) {
        r.call(sound::fn::request_sound, sound_move);
        // Reloaded before apply_ends_choice, which sets the count to 1 for the blinks. With
        // toggle_count 4 the cursor moves on frames 6, 9, 12 and 15 and ends on 0.
        ram::frame_countdown(rdram) = ends_toggle_wait;
        const auto cursor = static_cast<uint8_t>(ram::toss_cursor(rdram) + 1);
        ram::toss_cursor(rdram) = cursor == 2 ? 0 : cursor;
        if (countdown_ends(ram::toggle_count(rdram))) {
            r.call(sound::fn::request_sound, sound_confirm);
            r.call(s3::fn::apply_ends_choice);
        }
    }
    run_blink_clock(rdram);
    r.call(s3::fn::highlight_ends_option);
}

void apply_ends_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::apply_ends_choice);
    start_blinks(rdram);
    next_step(rdram, static_cast<uint8_t>(ram::prematch_step(rdram) + 1));
    // Uses the same coding as apply_toss_choice, so ends_choice reads alike whichever route set
    // it. Side 1 at cursor 0 stores 1.
    ram::ends_choice(rdram) = static_cast<uint8_t>(ram::toss_cursor(rdram) ^ ram::chooser_side(rdram));
}

void toss_step_blink_ends(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_blink_ends);
    if (blinks_done(rdram)) {
        ram::blink_phase(rdram) = 0;
        // resolve_skipped_toss sets the same nine frames and the same step 17, so a normal toss
        // and a skip with START both close through toss_step_finish.
        ram::frame_countdown(rdram) = closing_frames;
        r.call(engine::fn::start_fade_level_up, 1u, 32u);
        r.call(fn::release_team_list_nodes);
        r.call(gfx2d::fn::reset_rumble);
        r.call(engine::fn::start_fade_level_up, 1u, 32u);
        next_step(rdram, 17);
    }
    r.call(s3::fn::highlight_ends_option);
}

void toss_step_finish(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::toss_step_finish);
    // The teardown runs on the frame the count reaches 0. A call after that wraps the count, so
    // the teardown is not repeated on the next frame.
    if (!countdown_ends(ram::frame_countdown(rdram))) {
        return;
    }
    r.call(fn::free_coin_object);
    r.call(engine::fn::reset_all_sprites);
    r.call(fn::release_team_list_nodes);
    r.call(gfx2d::fn::reset_rumble);
    r.call(kernel::fn::request_scene, match_scene);
    // The intro frees the panels after its slide-out, but a skip can arrive here before that, so
    // they are freed here too.
    free_team_panels(r);
    r.call(scene3d::fn::set_base_lod_level, 2u);
    r.call(gfx2d::fn::free_held_scene_objects);
    r.call(scene3d::fn::clear_shared_flag_word);
    kernel::ram::match_scene_mode(rdram) = 1;
    r.call(kernel::fn::set_display_resolution, 1u);
}

// The marker's first image by prompt and side: the computer's own markers when it plays both
// sides, and side 1's by whether a human plays it.
uint32_t marker_image(uint16_t prompt, uint8_t side, uint8_t c) {
    // The choice and ends prompts share their markers. A value is the first of three consecutive
    // images, so the bases lie at least 3 apart: 77, 80, 83, then 100, 103, 106, then 113, 116.
    const bool call = prompt == prompt_call;
    if (side == 0) {
        return c == computer_layout ? (call ? 113 : 116) : (call ? 77 : 100);
    }
    // Layout 8 counts with the layouts below 4 here, while 9 and above count with 4 to 7. For the
    // call, layout 2 gives side 1 image 83 and layout 5 gives it 80.
    const bool second_human_or_computer = (c >= both_human_layout && c < computer_layout) || c > computer_layout;
    return second_human_or_computer ? (call ? 80 : 103) : (call ? 83 : 106);
}

void show_chooser_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::show_chooser_marker);
    const auto prompt = r.arg<uint16_t>();
    const uint8_t side = ram::chooser_side(rdram) == 0 ? 0 : 1;
    const uint32_t m = marker_image(prompt, side, layout(rdram));
    ram::toss_cursor(rdram) = 0;
    // Sprite 0 is the top option in the call and choice prompts, so it starts lit. In the ends
    // prompt it is the kick-off already taken, and its colour is left alone.
    if (prompt != prompt_ends) {
        paint(sprite(r, 0), highlight[side]);
    }
    struct marker_side {
        uint8_t marker_red, marker_blue;
        uint32_t codes[2];
    };
    constexpr marker_side sides[2] = {{0, 186, {0xD8, 0xD7}}, {186, 0, {0xD6, 0xD5}}};
    const marker_side& s = sides[side];
    // The marker is three sprites, 4 to 6, showing m, m + 1 and m + 2: base 77 uses images 77 to
    // 79. They start at y = 0 until a highlight routine moves them to the cursor's row.
    option_sprite(r, 4, m, {s.marker_red, 0, s.marker_blue});
    picture_sprite(r, 5, m + 1, s.codes[0]);
    picture_sprite(r, 6, m + 2, s.codes[1]);
}

// Each frame: the options unlit, the marker at the cursor's row and, unless the blink has it
// unlit, the cursor's option in the chooser's colour. A cursor past the rows highlights nothing.
struct option_row {
    uint8_t cursor;
    int16_t marker_y;
    uint32_t sprite;
};
template <size_t N>
void highlight_option(const routine& r, std::initializer_list<uint32_t> options, const option_row (&rows)[N],
                      uint8_t cursor) {
    uint8_t* rdram = r.rdram();
    // Painting all the listed options unlit first takes the colour off the one the cursor has
    // left. The unlit phase of a blink then only has to skip the colouring below.
    for (const uint32_t n : options) {
        paint(sprite(r, n), unlit);
    }
    for (const option_row& row : rows) {
        if (row.cursor != cursor) {
            continue;
        }
        // The marker follows the cursor in both blink phases; only the option's colour blinks.
        for (uint32_t n = 4; n <= 6; n++) {
            sprite(r, n).y() = row.marker_y;
        }
        if (ram::blink_phase(rdram) != 1) {
            paint(sprite(r, row.sprite), highlight[ram::chooser_side(rdram) == 0 ? 0 : 1]);
        }
        return;
    }
}

void highlight_call_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::highlight_call_option);
    // Any non-zero cursor counts as 1, so one of the two rows matches.
    const auto cursor = static_cast<uint8_t>(ram::toss_cursor(rdram) == 0 ? 0 : 1);
    const option_row rows[] = {{0, 0, 0}, {1, 72, 1}};
    highlight_option(r, {0, 1}, rows, cursor);
}

void highlight_choice_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::highlight_choice_option);
    // Cursor values do not follow the row order. The kick-off is cursor 2 on the top row with
    // sprite 0, while ends 0 and 1 stand below it at y = 64 and 128 with sprites 1 and 2.
    const option_row rows[] = {{2, 0, 0}, {0, 64, 1}, {1, 128, 2}};
    highlight_option(r, {0, 1, 2}, rows, ram::toss_cursor(rdram));
}

void highlight_ends_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s3::fn::highlight_ends_option);
    const auto cursor = static_cast<uint8_t>(ram::toss_cursor(rdram) == 0 ? 0 : 1);
    // These are the lower two rows of the choice prompt, so the ends keep their places when the
    // other side takes over.
    const option_row rows[] = {{0, 64, 1}, {1, 128, 2}};
    highlight_option(r, {1, 2}, rows, cursor);
}

} // namespace

routine_table prematch_toss_routines() {
    // The apply, highlight and marker routines need entries as well as the steps, because the code
    // above calls them by address through r.call.
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s3, toss_step_show_call),
        US_SECTION_ROUTINE(s3, toss_step_call),
        US_SECTION_ROUTINE(s3, toss_step_blink_call),
        US_SECTION_ROUTINE(s3, toss_step_wait),
        US_SECTION_ROUTINE(s3, toss_step_result),
        US_SECTION_ROUTINE(s3, toss_step_show_choice),
        US_SECTION_ROUTINE(s3, toss_step_confirm_choice),
        US_SECTION_ROUTINE(s3, toss_step_blink_choice),
        US_SECTION_ROUTINE(s3, toss_step_ends),
        US_SECTION_ROUTINE(s3, toss_step_blink_ends),
        US_SECTION_ROUTINE(s3, toss_step_finish),
        US_SECTION_ROUTINE(s3, apply_ends_choice),
        US_SECTION_ROUTINE(s3, apply_toss_choice),
        US_SECTION_ROUTINE(s3, highlight_choice_option),
        US_SECTION_ROUTINE(s3, highlight_ends_option),
        US_SECTION_ROUTINE(s3, highlight_call_option),
        US_SECTION_ROUTINE(s3, show_chooser_marker),
    };
    return {prematch::section, table};
}

} // namespace us::match
