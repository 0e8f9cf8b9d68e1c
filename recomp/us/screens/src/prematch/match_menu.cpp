// The match menu screen, the match start overlay's second screen: both sides' squad plates and a
// menu of six items driven by controller 0. Item 0 starts the match (through the pak check and
// its notice), items 1-5 leave with their number, B goes back to item 0 and from there leaves
// with code 6. The chosen item stays for the next visit.
#include "us_screens/routines.hpp"

#include <bit>
#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s35 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Frames between queueing the three frame entries and running setup_match_menu.
constexpr int16_t file_wait = 6;
constexpr uint32_t items = ram::menu_items;
// Cleared from the scene group word during set-up, with the other bits kept.
constexpr uint32_t queued_list_bit = 0x10000;
// Items 1 to 5 leave with their own number, so 6 is the first code that can't be mistaken for an
// item.
constexpr uint8_t back_code = 6, fade = 1;
constexpr uint16_t shutdown_frames = 32;
constexpr int16_t cursor_x = 61, item_x = 81;
// Byte offsets: the first into a sprite, the second into its motion record, where a 16-bit number
// tells sprites sharing one routine apart.
constexpr uint32_t sprite_word30 = 0x30, motion_number = 0x20;

// A reference to the stored byte, so the handlers change the choice by assigning to it and the
// cursor sprite reads the same byte.
mem_ref<int8_t> choice(uint8_t* rdram) { return ram::mm_choice(rdram); }

// First link of the set-up chain: this step, side 0's plates, side 1's plates, the wait for both,
// a pause of six frames, setup_match_menu, and then match_menu_frame. Each link names its
// successor, so a new step has to be spliced in at both ends.
void enter_match_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_match_menu);
    r.call(frontend::fn::request_sound_2306_once);
    r.call(frontend::fn::set_next_step, fn::match_menu_build_plates);
}
void match_menu_build_plates(uint8_t* rdram, recomp_context* ctx) {
    build_side0_plates(routine(rdram, ctx, fn::match_menu_build_plates), fn::match_menu_plates_side1);
}
void match_menu_plates_side1(uint8_t* rdram, recomp_context* ctx) {
    build_side1_plates_when_idle(routine(rdram, ctx, fn::match_menu_plates_side1), fn::match_menu_wait_plates);
}
void match_menu_wait_plates(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_wait_plates);
    // While the plates are busy nothing is queued and no successor is named, so the entries below
    // are queued just once, when the wait is over.
    if (!plates_idle(r)) {
        return;
    }
    r.call(frontend::fn::queue_frame_entry_1be4d8);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(frontend::fn::wait_frames_then, fn::setup_match_menu, file_wait);
}

// Runs once, after the plates and the queued entries. The frame routine is handed over last, so no
// input is dispatched before the screen data, the d-pad repeat and the sprite root are in place.
void setup_match_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_menu);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::match_menu_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    // A plain assignment: layer flags left by an earlier screen are dropped, not merged.
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    r.call(frontend::fn::create_sprite_task, ram::match_menu_sprite_root);
    // The front end's exit queues its file list again.
    kernel::ram::scene_group_word(rdram) = kernel::ram::scene_group_word(rdram) & ~queued_list_bit;
    finish_set_up(r, false, fn::match_menu_frame);
}

// The layers are moved before the input is dispatched, so they still advance in the frame whose
// button press starts an exit. Just controller 0's buttons are read, and the handler table decides
// which routine below runs.
void match_menu_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    dispatch_menu_input(r, task, object, ram::match_menu_input_handlers, repeat_buttons(r, 0));
}

void match_menu_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_on_a);
    r.call(frontend::fn::request_sound_256);
    // Copied once, so the test and the exit code use the same value.
    const int8_t item = choice(rdram);
    if (item != 0) {
        // Cleared for items 1 to 5 alone; starting the match and leaving with B don't touch it.
        prematch::ram::prematch_entered(rdram) = 0;
        r.call(engine::fn::begin_screen_exit, static_cast<uint8_t>(item));
        return;
    }
    // Item 0 doesn't leave at once. With or without the pak notice, the path ends in
    // match_menu_kickoff_step.
    check_paks_then(r, paks_missing_for_configuration(r), fn::match_menu_wait_pak_notice, fn::match_menu_kickoff_step);
}

void match_menu_wait_pak_notice(uint8_t* rdram, recomp_context* ctx) {
    wait_notice_a(routine(rdram, ctx, fn::match_menu_wait_pak_notice), 1, fn::match_menu_kickoff_step);
}

// The common end of both routes from item 0, with the exit itself kept in a routine of its own.
void match_menu_kickoff_step(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::match_menu_kickoff_step).call(fn::begin_match_exit_32);
}

// The frame count and the transition style have to be set before the last call, which starts the
// exit that uses them. This is a front-end exit, unlike the begin_screen_exit of the other items
// and of B.
void begin_match_exit_32(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_match_exit_32);
    r.call(engine::fn::set_exit_parameters, 1, shutdown_frames);
    r.call(engine::fn::set_transition_out_style, fade);
    r.call(engine::fn::begin_front_end_exit_kind_0);
}

void match_menu_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_on_b);
    // From item 3 the first press moves the choice to 0 and stays on the screen; a second press
    // then leaves with code 6.
    if (choice(rdram) != 0) {
        choice(rdram) = 0;
    } else {
        r.call(engine::fn::begin_screen_exit, back_code);
    }
}

// Going back is written as a step of 5, one less than the number of items, so the operand never
// turns negative: from 0, (0 + 5) rem 6 is 5, and from 3 it is 2. A step of 1 wraps from 5 to 0.
// If the number of items changes, the step of 5 in the table below must change with it.
template <const routine_id& Id, int Step>
void match_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_257);
    choice(rdram) = static_cast<int8_t>(r.rem(choice(rdram) + Step, static_cast<int32_t>(items)));
}

// Reads just the sprite, though its caller passes the motion as well. The choice indexes the
// height table directly, so it has to stay within 0 to 5, which the remainder in match_menu_cursor
// ensures.
void place_match_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_match_menu_cursor);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(frontend::fn::set_fe_sprite_position, sprite, cursor_x,
           r.at(ram::menu_cursor_heights, static_cast<uint32_t>(choice(rdram).get())).get());
    r.ret(0);
}

void match_menu_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_cursor_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t motion = r.span<uint32_t>(sprite + 0x38, 1)[0];
    // The position is set anew on each run, before the sprite is updated, so the cursor follows
    // the choice without the input handlers knowing about the sprite.
    r.call(fn::place_match_menu_cursor, sprite, motion);
    r.call(frontend::fn::update_sprite_no_motion, sprite, motion);
    r.ret(0);
}

void place_match_menu_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_match_menu_item);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Going through uint16_t keeps the number from being sign-extended before it is used as an
    // index.
    const uint32_t n = static_cast<uint16_t>(r.span<int16_t>(motion + motion_number, 1)[0].get());
    // The item images follow one another from 4: item 0 shows image 4 and item 5 image 9.
    constexpr uint32_t first_item_image = 4;
    r.call(engine::fn::set_sprite_by_id, sprite, n + first_item_image);
    r.call(frontend::fn::set_fe_sprite_position, sprite, item_x, r.at(ram::menu_item_heights, n).get());
    r.ret(0);
}

// One body for four routines that differ just in the constant they store; the table below pairs
// each id with its word.
template <const routine_id& Id, uint32_t Word>
void set_menu_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.span<uint32_t>(r.arg<uint32_t>() + sprite_word30, 1)[0] = Word;
    r.ret(0);
}

// The badge table skips one entry: teams from 102 on sit one lower.
void set_badge_team_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_badge_team_index);
    const uint8_t team = r.arg<uint8_t>();
    // 101 stays 101, 102 becomes 101 and 105 becomes 104.
    ram::badge_team_index(rdram) = static_cast<int16_t>(team >= 102 ? team - 1 : team);
}

// The model scene: side 0's team model on instance 0, in front of a camera at the origin.
constexpr float model_x = -7.35f, model_y = -12.05f, model_z = 129.95f;
// The instance record begins with this many object words, which setup_match_menu_model registers
// one by one.
constexpr uint32_t model_objects = 19;
constexpr uint32_t instance_position = 0x50, instance_turn = 0x64;
// Takes team record 0 whatever the current side is.
uint8_t side0_team(const routine& r) { return r.at(::us::ram::team_records, 0).team_id(); }
// Writes the three coordinates as adjacent floats into instance 0. It serves both the set-up and
// the holding step, so the two can't drift apart.
void place_model(const routine& r) {
    const mem_span<float> at = r.span<float>(scene3d::ram::model_instances + instance_position, 3);
    at[0] = model_x;
    at[1] = model_y;
    at[2] = model_z;
}
// The two floats are passed as their bit patterns because the call takes words: 1.0f goes as
// 0x3F800000. A numeric conversion would pass 1 instead.
void register_object(const routine& r, uint32_t object) {
    r.call(engine::fn::add_object_entry_800a789c, object, std::bit_cast<uint32_t>(1.0f),
           std::bit_cast<uint32_t>(60.0f));
}

// The instances are reset before the model is loaded and placed, since a later reset would undo
// that work. Position and turn are written before setup_model_instance, and the motion script
// starts on an instance that has its team.
void setup_match_menu_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_menu_model);
    constexpr uint32_t instance = scene3d::ram::model_instances;
    r.call(gfx2d::fn::set_colour_scale, 255, 255, 255);
    scene3d::ram::body_block(rdram) = 0;
    r.call(scene3d::fn::reset_model_instances);
    r.call(scene3d::fn::load_model_file_457);
    r.call(scene3d::fn::set_base_lod_level, 0);
    r.call(scene3d::fn::set_camera_lookat, 0u, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
    place_model(r);
    r.span<float>(instance + instance_turn, 1)[0] = -1.0f;
    r.call(scene3d::fn::setup_model_instance, instance, side0_team(r), 0, 0x1000000u);
    r.call(scene3d::fn::start_instance_script, instance, ram::menu_model_motion);
    // Read after the instance has been set up, so the loop registers the objects that belong to
    // the team's model.
    const mem_span<uint32_t> objects = r.span<uint32_t>(instance, model_objects);
    for (uint32_t i = 0; i < model_objects; i++) {
        register_object(r, objects[i]);
    }
    r.ret(0);
}

// Places nothing itself; it just makes the holding step the next one.
void start_hold_menu_model(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::start_hold_menu_model).call(frontend::fn::set_next_step, fn::hold_menu_model_position);
}
// Writes the fixed position again on each run, so a shift of the instance made in the meantime
// doesn't last.
void hold_menu_model_position(uint8_t* rdram, recomp_context* ctx) {
    place_model(routine(rdram, ctx, fn::hold_menu_model_position));
}

// The team model object at the sprite's place: the screen point mapped onto the plane in double
// precision by the overlay's factor, stored as floats.
void create_match_menu_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_match_menu_object);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t motion = r.span<uint32_t>(sprite + 0x38, 1)[0];
    // The number in the motion record picks the team record, so the sprite's own data decides
    // whose team the object is created for.
    const uint32_t k = static_cast<uint16_t>(r.span<int16_t>(motion + motion_number, 1)[0].get());
    const int16_t sx = r.span<int16_t>(sprite + 0x20, 1)[0], sy = r.span<int16_t>(sprite + 0x24, 1)[0];
    const uint8_t team = r.at(::us::ram::team_records, k).team_id();
    const uint32_t object = r.call(engine::fn::create_screen_object, team, sx, sy);
    // One bit pattern for all three axes, so the object keeps its proportions.
    const uint32_t scale = std::bit_cast<uint32_t>(0.009f);
    r.call(engine::fn::set_object_scale, object, scale, scale, scale);
    // The only link to match_menu_object_step, which is handed the sprite but not the object.
    // There is one such word, so a second object created here would replace the first.
    ram::mm_model_object(rdram) = object;
    r.call(engine::fn::clear_object_flag_4000, object);
    const mem_span<uint32_t> factor_words = r.span<uint32_t>(ram::menu_object_scale, 2);
    // The factor is stored as two words with the high half first; 1.0 would be 0x3FF00000 followed
    // by 0. Reading the words in the other order would give an unrelated number.
    const double d = std::bit_cast<double>((uint64_t{factor_words[0]} << 32) | factor_words[1]);
    const mem_span<float> xy = r.span<float>(object, 2);
    // Measured from the middle of a 320 by 240 screen: a sprite at (160, 120) lands on (3.0,
    // -2.0). The subtraction is turned round for y because screen rows count downwards while the
    // plane's y grows upwards.
    xy[0] = static_cast<float>((sx - 160) * d + 3.0);
    xy[1] = static_cast<float>((120 - sy) * d - 2.0);
    register_object(r, object);
    r.call(frontend::fn::set_next_step, fn::match_menu_object_step);
    r.ret(0);
}

// Sets the flag that was cleared at creation and attaches the model of side 0's team on each run,
// so a change of that team's id shows up without creating the object again.
void match_menu_object_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_menu_object_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t object = ram::mm_model_object(rdram);
    r.call(engine::fn::set_object_flag_4000, object);
    r.call(engine::fn::attach_object_model, object, side0_team(r));
    r.call(frontend::fn::update_sprite, sprite, r.span<uint32_t>(sprite + 0x38, 1)[0].get());
    r.ret(0);
}

// Masking bit 0 compares ids in pairs: 104 and 105 both become 104 and pass, 106 and 107 both
// become 106 and fail. As 106 is even, the result equals id < 106.
bool is_database_team(uint8_t id) { return (id & 0xFE) < 106; }

// A custom team's badge: image and word of the kind, at the place of its variant (the byte the
// team-data table holds for the team is 2 or not).
struct badge {
    // Address of two adjacent bytes, the arguments for set_sprite_image.
    uint32_t group_bytes;
    uint32_t word;
    // 0 or 1: which of the two badge positions within a variant.
    uint32_t place;
};
// Both callers turn away ids below 106 first, so the table is read just for custom teams.
void place_badge(const routine& r, uint32_t sprite, uint8_t team, const badge& b) {
    constexpr uint32_t variant_table = 0x8013029F, slot_bytes = 156, team_bytes = 26;
    const uint8_t selector = r.at(engine::ram::special_team_selectors, 0);
    // The table is addressed by the full team id, not by one counted from 106: team 106 with
    // selector 0 reads 26 * 106 = 2756 bytes past the base, and each further selector adds 156.
    const uint32_t f = r.span<uint8_t>(variant_table + slot_bytes * selector + team_bytes * team, 1)[0] == 2 ? 1 : 0;
    const mem_span<uint8_t> group_index = r.span<uint8_t>(b.group_bytes, 2);
    r.call(engine::fn::set_sprite_image, sprite, group_index[0].get(), group_index[1].get());
    r.span<uint32_t>(sprite + sprite_word30, 1)[0] = b.word;
    // The position tables hold a pair for each variant: f = 0 uses entries 0 and 1, f = 1 entries
    // 2 and 3. Place 1 of variant 1 is therefore entry 3.
    r.call(frontend::fn::set_fe_sprite_position, sprite, r.at(ram::badge_x, 2 * f + b.place).get(),
           r.at(ram::badge_y, 2 * f + b.place).get());
}

void place_custom_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_custom_badge);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t team = side0_team(r);
    if (is_database_team(team)) {
        // A database team has no badge here: the sprite's byte 4 is cleared and the routine
        // returns 1 without placing anything, where a custom team gives 0.
        r.span<uint8_t>(sprite + 0x04, 1)[0] = 0;
        r.ret(1);
        return;
    }
    place_badge(r, sprite, team, {shared::ram::team_image_groups, shared::ram::team_image_word_first, 0});
    r.ret(0);
}

// Counterpart of place_custom_badge: a custom team fills both sprites, at places 0 and 1, while a
// database team uses this one alone.
void place_team_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_badge);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t team = side0_team(r);
    if (is_database_team(team)) {
        constexpr uint32_t badge_image = 13;
        // The index is stored before the image is selected, so the badge image is set with this
        // team's index already in place.
        r.call(fn::set_badge_team_index, team);
        r.call(engine::fn::set_sprite_by_id, sprite, badge_image);
    } else {
        // The second kind's index bytes lie four bytes after those of the first.
        place_badge(r, sprite, team, {shared::ram::team_image_groups + 4, shared::ram::team_image_word_second, 1});
    }
    r.ret(0);
}

} // namespace

// Each template routine is instantiated with its own id, which its body uses to set up the routine
// object, so the six idle input handlers need separate entries although they share one body.
routine_table match_menu_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(set_menu_word30_a, set_menu_word30<fn::set_menu_word30_a, ram::menu_word30_a>),
        US_ROUTINE(place_match_menu_cursor),
        US_ROUTINE(match_menu_cursor_step),
        US_ROUTINE(place_match_menu_item),
        US_ROUTINE(setup_match_menu_model),
        US_ROUTINE(start_hold_menu_model),
        US_ROUTINE(hold_menu_model_position),
        US_ROUTINE(create_match_menu_object),
        US_ROUTINE(match_menu_object_step),
        US_ROUTINE(place_custom_badge),
        US_ROUTINE(place_team_badge),
        US_TEMPLATE_ROUTINE(set_menu_word30_b, set_menu_word30<fn::set_menu_word30_b, ram::menu_word30_b>),
        US_TEMPLATE_ROUTINE(set_menu_word30_c, set_menu_word30<fn::set_menu_word30_c, ram::menu_word30_c>),
        US_TEMPLATE_ROUTINE(set_menu_word30_d, set_menu_word30<fn::set_menu_word30_d, ram::menu_word30_d>),
        US_ROUTINE(enter_match_menu),
        US_ROUTINE(match_menu_build_plates),
        US_ROUTINE(match_menu_plates_side1),
        US_ROUTINE(match_menu_wait_plates),
        US_ROUTINE(setup_match_menu),
        US_ROUTINE(match_menu_frame),
        US_ROUTINE(match_menu_on_a),
        US_ROUTINE(match_menu_wait_pak_notice),
        US_ROUTINE(match_menu_kickoff_step),
        US_ROUTINE(match_menu_on_b),
        US_TEMPLATE_ROUTINE(match_menu_cursor_prev, match_menu_cursor<fn::match_menu_cursor_prev, 5>),
        US_TEMPLATE_ROUTINE(match_menu_cursor_next, match_menu_cursor<fn::match_menu_cursor_next, 1>),
        US_TEMPLATE_ROUTINE(match_menu_no_input_1, no_effect<fn::match_menu_no_input_1>),
        US_TEMPLATE_ROUTINE(match_menu_no_input_2, no_effect<fn::match_menu_no_input_2>),
        US_TEMPLATE_ROUTINE(match_menu_no_input_3, no_effect<fn::match_menu_no_input_3>),
        US_TEMPLATE_ROUTINE(match_menu_no_input_4, no_effect<fn::match_menu_no_input_4>),
        US_TEMPLATE_ROUTINE(match_menu_no_input_5, no_effect<fn::match_menu_no_input_5>),
        US_TEMPLATE_ROUTINE(match_menu_no_input_6, no_effect<fn::match_menu_no_input_6>),
        US_ROUTINE(begin_match_exit_32),
        US_ROUTINE(set_badge_team_index),
    };
    return {section, table};
}

} // namespace us::screens::s35
