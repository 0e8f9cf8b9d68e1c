// The tactics plan screen's displays: the player marks of the plan shown, the rows of the stored
// plans, the page message and the yes/no marker. They mirror the plan and the page state into
// their sprites and change neither.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "formation_display.hpp"
#include "prematch_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/tactics_plan.hpp"

namespace us::screens::s35 {
namespace {

// Turns the plan at plan_shown and the front end's page and state bytes into sprite images,
// palettes, colours, visibility and positions, reading them afresh on each call. Script routines
// work on a sprite and its motion; the steps written out here take a task and a sprite, find the
// motion through the sprite record and normally end in update_sprite. Several steps redo their
// work only when a change flag is raised, so whoever changes the plan or the page has to raise
// that flag too. Where one registered routine needs another, it is called by id.
constexpr uint32_t players = 11, player_bytes = 6, last_formation = 16, last_stored_plan = 7;
constexpr uint32_t message_entry_bytes = 12, element_local = 14;
constexpr uint8_t mark_shown = 0x80, marked_look = 0x40, no_mark = 0, special_mark = 1;
constexpr uint8_t save_page = 1, question_state = 2, load_question_state = 3;
constexpr uint32_t flag_slot_back = 0x01, flag_slot_on = 0x02, flag_plans_read = 0x04, flag_page_state = 0x10,
                   flag_message_done = 0x20;
// Together 0x17, tested in one call. flag_message_done is left out because here it only ends the
// message element.
constexpr uint32_t flag_plan_changes = flag_slot_back | flag_slot_on | flag_plans_read | flag_page_state;
// Data of the overlay that comes with the cartridge ROM.
constexpr uint32_t row_images = 0x802C7A54, top_menu_row_image = 0x802C7A5C, row_colours = 0x802C7A60,
                   row_positions = 0x802C7A68;
constexpr uint32_t row_back_script = 0x802C79FC, row_on_script = 0x802C7A14;
// The tables lie 72 bytes apart, room for six entries of 12 bytes, and message_entry yields no
// number above 5.
constexpr uint32_t save_page_messages = 0x802C69E8, other_page_messages = 0x802C6A30;
constexpr uint32_t yes_no_images = 0x802C7B40;

uint8_t data_byte(const routine& r, uint32_t addr) { return r.span<uint8_t>(addr, 1)[0]; }
int16_t data_halfword(const routine& r, uint32_t addr) { return r.span<int16_t>(addr, 1)[0]; }
uint8_t screen_state(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
uint8_t screen_page(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
uint32_t item_of(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).parameter(); }
uint32_t item_low(const routine& r, uint32_t motion) { return item_of(r, motion) & 0xFF; }
bool flag(const routine& r, uint32_t bits) { return r.call<uint32_t>(frontend::fn::test_fe_flag_a, bits) != 0; }
void finish(const routine& r, uint32_t sprite, uint32_t motion) { r.call(frontend::fn::update_sprite, sprite, motion); }
void show(const routine& r, uint32_t sprite) { r.call(engine::fn::show_sprite, sprite); }
void hide(const routine& r, uint32_t sprite) { r.call(engine::fn::hide_sprite, sprite); }
void image(const routine& r, uint32_t sprite, uint32_t id) { r.call(engine::fn::set_sprite_by_id, sprite, id); }
bool used(const routine& r, uint32_t plan) { return r.call<uint32_t>(fn::stored_plan_flag, plan) != 0; }
// State 0 answers false without asking selected_plan_flag, so the top menu counts as having a plan
// to show.
bool selected_empty(const routine& r) { return screen_state(r) != 0 && r.call<uint32_t>(fn::selected_plan_flag) == 0; }

// Data of the overlay that comes with the cartridge ROM: images and palettes of the slot-mode
// displays, the plan value's images, the slot values' image indexes, the controller settings'
// images and the frame's two images and colours.
constexpr uint32_t slot_mode_images = 0x802C7610, slot_mode_images_b = 0x802C7654, slot_mode_palettes = 0x802C7658,
                   slot_item_images = 0x802C76A0, slot_item_palettes = 0x802C76A4, plan_value_images = 0x802C76EC,
                   slot_value_indexes = 0x802C78A0, controller_images = 0x802C790C, controller_frame_images = 0x802C7918,
                   controller_frame_colours = 0x802C791C;
constexpr uint16_t plan_palette_bank = 35, slot_value_group = 33;
constexpr uint32_t slot_mode_motion_flag = 0x4000;

tactics_plan plan(const routine& r) { return r.view<tactics_plan>(ram::plan_shown); }
void palette(const routine& r, uint32_t sprite, uint16_t bank, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, sprite, bank, static_cast<uint16_t>(code));
}

void ts_note_current_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ts_note_current_side);
    frontend::shared::ram::presentation_selector(rdram) = static_cast<uint8_t>(frontend::ram::current_side(rdram).get());
    r.ret(0);
}

void show_plan_formation_picture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_plan_formation_picture);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t f = plan(r).formation();
    r.call(frontend::fn::set_script_register, uint32_t{f});
    // Image words are 4 bytes each, so formation 3 reads offset 12. The formation must lie within
    // the table.
    s.image_word() = r.span<uint32_t>(frontend::shared::ram::image_words_by_value + 4u * f, 1)[0];
    r.ret(0);
}

void slot_mode_visibility_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_mode_visibility_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    const uint32_t motion = r.view<sprite_record>(sprite).motion_record();
    // Visibility and motion flag 0x4000 change together: the flag is set while the sprite shows
    // and cleared while it is hidden. The mask in the hiding branch is 0xBFFF, which leaves the
    // other low bits alone.
    if (plan(r).slot_mode() != 0) {
        r.call(frontend::fn::mask_motion_flags, motion, 0xFFFFu & ~slot_mode_motion_flag);
        hide(r, sprite);
    } else {
        r.call(frontend::fn::set_motion_flags, motion, slot_mode_motion_flag);
        show(r, sprite);
    }
    finish(r, sprite, motion);
}

// Folds any non-zero mode to 1, so a table with one entry per mode is read only at 0 or 1.
uint32_t mode_k(const routine& r) { return plan(r).slot_mode() != 0 ? 1u : 0u; }

void slot_mode_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_mode_image);
    image(r, r.arg<uint32_t>(), data_byte(r, slot_mode_images + mode_k(r)));
    r.ret(0);
}

void slot_mode_image_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_mode_image_palette);
    const uint32_t sprite = r.arg<uint32_t>();
    image(r, sprite, data_byte(r, slot_mode_images_b + mode_k(r)));
    palette(r, sprite, plan_palette_bank, data_byte(r, slot_mode_palettes + mode_k(r)));
    r.ret(0);
}

void slot_mode_item_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_mode_item_image);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t n = item_of(r, motion);
    image(r, sprite, mode_k(r) != 0 ? data_byte(r, slot_item_images + n) : 0u);
    palette(r, sprite, plan_palette_bank, data_byte(r, slot_item_palettes + n));
    r.ret(0);
}

void plan_value_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_value_image);
    // The byte is signed: 2 reads plan_value_images + 2, while 0xFF means -1 and the unsigned sum
    // wraps to the byte before the table.
    const auto value = static_cast<int8_t>(plan(r).value_byte().get());
    image(r, r.arg<uint32_t>(), data_byte(r, plan_value_images + static_cast<uint32_t>(int32_t{value})));
    r.ret(0);
}

void slot_value_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_value_image);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t n = item_of(r, motion);
    // The slot number comes from the sprite's parameter, so it is checked before the plan is read
    // with it.
    r.require_index(n, tactics_plan::slot_values, "plan slot");
    const auto value = static_cast<int8_t>(plan(r).slot_value(n).get());
    // The plan's value is not an image number itself: it picks a byte from slot_value_indexes, and
    // that byte is the number passed with group 33.
    r.call(engine::fn::set_sprite_image, sprite, uint32_t{slot_value_group},
           uint32_t{data_byte(r, slot_value_indexes + static_cast<uint32_t>(int32_t{value}))});
    r.ret(0);
}

// The controller settings: the button configuration, the controller choice after its two and
// the side option after those six.
void controller_setting_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::controller_setting_image);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const tactics_plan p = plan(r);
    const uint32_t n = item_of(r, motion);
    // One image table serves all three settings. A controller choice of 1 reads entry 3, a side
    // option of 0 reads entry 6, and any item above 1 is taken as the side option.
    const uint32_t v = n == 0 ? p.button_config() + 0u : n == 1 ? p.controller_choice() + 2u : p.side_option() + 6u;
    image(r, sprite, data_byte(r, controller_images + v));
    r.ret(0);
}

void controller_setting_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::controller_setting_frame);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t k = item_of(r, motion) != 0 ? 1u : 0u;
    image(r, sprite, data_byte(r, controller_frame_images + k));
    const uint32_t c = controller_frame_colours + 3 * k;
    r.call(engine::fn::set_sprite_rgb, sprite, data_byte(r, c), data_byte(r, c + 1), data_byte(r, c + 2));
    r.ret(0);
}

// The option displays of slot n: nothing while the plan is in slot mode.
bool slot_mode(const routine& r) { return r.view<tactics_plan>(ram::plan_shown).slot_mode() != 0; }
// bit is a mask such as 0x40, not a bit number, and the parameter of the motion gives the slot.
bool option_bit(const routine& r, uint32_t motion, uint8_t bit) {
    return (r.view<tactics_plan>(ram::plan_shown).slot_option(item_of(r, motion)) & bit) != 0;
}

// Set and Clear are addresses of one-byte image ids, not ids. Any non-zero second argument selects
// Set, so the caller may pass the masked bit itself.
template <const routine_id& Id, uint32_t Set, uint32_t Clear>
void option_image_by_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, bit] = r.args<uint32_t, uint32_t>();
    image(r, sprite, data_byte(r, bit != 0 ? Set : Clear));
}

// Shows an option's picture for the slot in the motion's parameter. In slot mode image 0 is set
// and ByBit is not run.
template <const routine_id& Id, uint8_t Bit, uint32_t Base, const routine_id& ByBit>
void option_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    if (slot_mode(r)) {
        image(r, sprite, 0);
    } else {
        // Base goes on first because ByBit sets the image of the same sprite again; the other way
        // round Base would cover the result.
        image(r, sprite, Base);
        r.call(ByBit, sprite, option_bit(r, motion, Bit) ? uint32_t{Bit} : 0u);
    }
    r.ret(0);
}

// Differs from option_image in having a single picture: Mark when the bit is set, image 0 when it
// is clear or the plan is in slot mode, in which case the option byte is not read.
template <const routine_id& Id, uint8_t Bit, uint32_t Mark>
void option_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    image(r, sprite, !slot_mode(r) && option_bit(r, motion, Bit) ? Mark : 0u);
    r.ret(0);
}

// The sprites shown while a plan is there to see (the top menu, or a page whose selected stored
// plan is used) and those shown only on a page whose selected stored plan is empty.
template <const routine_id& Id, bool WhenEmpty>
void show_by_plan_presence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // The two instances are opposites. With a stored plan selected and empty, the true one shows
    // and the false one hides; in state 0 it is the reverse, as selected_empty is false there.
    if (selected_empty(r) == WhenEmpty) {
        show(r, sprite);
    } else {
        hide(r, sprite);
    }
}

// Show is the id of the routine that decides visibility. It runs only when a change flag is up,
// but the sprite is updated on each step.
template <const routine_id& Id, const routine_id& Show>
void plan_presence_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    if (flag(r, flag_plan_changes)) {
        r.call(Show, sprite);
    }
    finish(r, sprite, r.view<sprite_record>(sprite).motion_record());
}

// Player i of the plan shown: +0 x, +2 y, +4 flags, +5 kind.
uint32_t player_record(const routine& r, uint32_t i) {
    // Valid players are 0 to 10; each record takes 6 bytes, so player 2 starts 12 bytes into the
    // formation records.
    r.require_index(i, players, "plan player");
    return ram::plan_shown + tactics_plan::formation_records_offset + player_bytes * i;
}

void player_mark_look(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_mark_look);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    if (selected_empty(r)) {
        hide(r, sprite);
        r.ret(0);
        return;
    }
    const uint32_t p = player_record(r, item_of(r, motion));
    const uint8_t kind = data_byte(r, p + 5);
    if (kind == no_mark) {
        hide(r, sprite);
        r.ret(0);
        return;
    }
    show(r, sprite);
    // Kind decides first: kind 1 gives look 2 whatever the flags say. For other kinds bit 0x40
    // decides, so kind 2 with flags 0xC0 gives look 1 and with 0x80 look 0.
    const uint32_t look = kind == special_mark ? 2u : (data_byte(r, p + 4) & marked_look) != 0 ? 1u : 0u;
    r.call(frontend::shared::fn::set_badge33_image, sprite, look);
    r.ret(0);
}

void plan_player_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_player_point);
    const auto [i, f] = r.args<uint8_t, uint8_t>();
    const uint32_t p = player_record(r, i);
    // Formations 0 to 16 pass unchanged and 17 or more project as 0. The test is on the unsigned
    // byte, so a large value cannot slip through as negative.
    const int8_t formation = f <= last_formation ? static_cast<int8_t>(f) : int8_t{0};
    // x and y are read as signed halfwords at +0 and +2 of the player's record, and the projected
    // point goes back packed in one word.
    r.ret(r.call<uint32_t>(frontend::shared::fn::project_slot_perspective, static_cast<int8_t>(i), formation, data_halfword(r, p),
                           data_halfword(r, p + 2), frontend::shared::ram::formation_marker_layout));
}

// The marks of players the plan shows (bit 0x80 of the flag byte), placed at the player's point
// of the formation and, on a plan change, moved there relative to the parent sprite.
uint32_t script_player(const routine& r) { return r.call<uint32_t>(frontend::fn::get_script_register) & 0xFF; }
struct screen_point {
    int16_t x, y;
};
// Splits the packed point, x in the upper half. Both halves are signed: 0x0040FFF8 becomes x = 64,
// y = -8.
screen_point player_point(const routine& r, uint32_t i) {
    const uint32_t packed = r.call<uint32_t>(fn::plan_player_point, i, uint32_t{plan(r).formation()});
    return {static_cast<int16_t>(packed >> 16), static_cast<int16_t>(packed & 0xFFFF)};
}

// The player comes from the script register, so the script must set it before this runs. Only bit
// 0x80 counts here; the kind byte is left to player_mark_look.
void player_mark_visibility(uint8_t* rdram, recomp_context* ctx) {
    prematch::script_routine(rdram, ctx, fn::player_mark_visibility, [](const prematch::fe_sprite& t) {
        t.shown((data_byte(t.r, player_record(t.r, script_player(t.r)) + 4) & mark_shown) != 0);
    });
}

void place_player_mark(uint8_t* rdram, recomp_context* ctx) {
    prematch::script_routine(rdram, ctx, fn::place_player_mark, [](const prematch::fe_sprite& t) {
        const screen_point p = player_point(t.r, script_player(t.r));
        t.r.call(frontend::fn::set_motion_position, t.motion().addr(), int32_t{p.x}, int32_t{p.y});
    });
}

void target_player_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_player_mark);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    static_cast<void>(sprite);
    prematch::move_beside_parent(r, motion, r.call<uint32_t>(fn::plan_player_point, script_player(r), uint32_t{plan(r).formation()}));
}

void player_mark_step(uint8_t* rdram, recomp_context* ctx) {
    prematch::sprite_step(rdram, ctx, fn::player_mark_step, [](const prematch::fe_sprite& t) {
        constexpr uint32_t mark_motion_script = 0x802C79A8;
        if (t.raised(flag_plan_changes)) {
            // target_player_mark reads its player from the script register, so the register is
            // loaded from this mark's parameter first. Without that it would aim at whichever
            // player was left there.
            t.r.call(frontend::fn::set_script_register, uint32_t{t.motion().parameter()});
            t.r.call(fn::target_player_mark, t.s.addr(), t.motion().addr());
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), mark_motion_script, 0u);
        }
    });
}

// The emblem of the team, placed at its sprite and grown in.
void place_tactics_team_object(uint8_t* rdram, recomp_context* ctx) {
    prematch::script_routine(rdram, ctx, fn::place_tactics_team_object,
                             [](const prematch::fe_sprite& t) { prematch::place_object_at(t, ram::ts_team_object(t.r.rdram())); });
}

void tactics_team_object_step(uint8_t* rdram, recomp_context* ctx) {
    prematch::sprite_step(rdram, ctx, fn::tactics_team_object_step,
                          [](const prematch::fe_sprite& t) { prematch::grow_in(t.r, ram::ts_team_object(t.r.rdram())); });
}

// The three top-menu items: the chosen one's script and palette, the others', and the fade with
// the top menu's input.
constexpr uint32_t top_item_images = 0x802C7A74, top_item_heights = 0x802C699C, flag_top_cursor = 0x08;
// The items form a column: they share this x and differ only in the height read from
// top_item_heights.
constexpr int32_t top_item_x = 378;

void top_item_image_script(uint8_t* rdram, recomp_context* ctx) {
    prematch::script_routine(rdram, ctx, fn::top_item_image_script, [](const prematch::fe_sprite& t) {
        t.by_id(data_byte(t.r, top_item_images + t.item()));
        s32::start_menu_label_script(t.r, t.s.addr(), t.motion());
    });
}

// The label script is started again only when the cursor flag is raised; restarting it on each
// step would keep it at its beginning.
void top_item_script_step(uint8_t* rdram, recomp_context* ctx) {
    prematch::sprite_step(rdram, ctx, fn::top_item_script_step, [](const prematch::fe_sprite& t) {
        if (t.raised(flag_top_cursor)) {
            s32::start_menu_label_script(t.r, t.s.addr(), t.motion());
        }
    });
}

void top_item_palette_place(uint8_t* rdram, recomp_context* ctx) {
    prematch::script_routine(rdram, ctx, fn::top_item_palette_place, [](const prematch::fe_sprite& t) {
        s32::set_menu_plate_palette(t.r, t.s.addr(), t.motion());
        t.place(top_item_x, data_byte(t.r, top_item_heights + t.item()));
    });
}

void top_item_palette_step(uint8_t* rdram, recomp_context* ctx) {
    prematch::sprite_step(rdram, ctx, fn::top_item_palette_step, [](const prematch::fe_sprite& t) {
        if (t.raised(flag_top_cursor)) {
            s32::set_menu_plate_palette(t.r, t.s.addr(), t.motion());
        }
        // Kept outside the flag test so that the fade advances on steps where the cursor did not
        // move.
        t.r.call(frontend::shared::fn::step_sprite_alpha_by_flag, t.s.addr());
    });
}

// Row j of the list shows stored plan ts_slot + j - 1, held to plans 0-7.
void place_slot_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_slot_row);
    const auto [sprite, j] = r.args<uint32_t, uint8_t>();
    // Each row has 4 bytes, x then y: row 2 reads offsets 8 and 10.
    r.call(frontend::fn::set_fe_sprite_position, sprite, data_halfword(r, row_positions + 4u * j),
           data_halfword(r, row_positions + 4u * j + 2));
}

void refresh_slot_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_slot_row);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t j = item_low(r, motion);
    // Row 1 is the plan of the slot itself. With slot 0, row 0 gives -1, held to 0; with slot 7,
    // row 2 gives 8, held to 7, so the end plan appears twice.
    const auto sum = static_cast<int8_t>(r.call<int32_t>(fn::get_plan_slot) + static_cast<int32_t>(j) - 1);
    const auto e = static_cast<uint32_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{sum}, 0, int32_t{last_stored_plan}));
    // In state 0 the rows all take one image in white and the plan worked out above is not used;
    // the position is set either way.
    if (screen_state(r) != 0) {
        image(r, sprite, data_byte(r, row_images + e));
        r.call(fn::place_slot_row, sprite, j);
        // Two colours of three bytes: a used plan reads from offset 0, an empty one from offset 3.
        const uint32_t c = row_colours + (used(r, e) ? 0u : 3u);
        r.call(engine::fn::set_sprite_rgb, sprite, data_byte(r, c), data_byte(r, c + 1), data_byte(r, c + 2));
    } else {
        image(r, sprite, data_byte(r, top_menu_row_image));
        r.call(fn::place_slot_row, sprite, j);
        r.call(engine::fn::set_sprite_rgb, sprite, 255u, 255u, 255u);
    }
    r.ret(0);
}

void slot_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_row_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    const uint32_t motion = r.view<sprite_record>(sprite).motion_record();
    // The order is a priority: back wins over on, and either one keeps this step from refreshing
    // the row, even if flag_plans_read is raised too.
    if (flag(r, flag_slot_back)) {
        r.call(frontend::fn::start_sprite_motion_script, sprite, row_back_script, 0u);
    } else if (flag(r, flag_slot_on)) {
        r.call(frontend::fn::start_sprite_motion_script, sprite, row_on_script, 0u);
    } else if (flag(r, flag_plans_read | flag_page_state)) {
        r.call(fn::refresh_slot_row, sprite, motion);
    }
    finish(r, sprite, motion);
}

// The page message: entry e of the save page's table or the other pages' by state.
uint32_t message_entry(uint8_t state, bool save) {
    // The tables differ only for states 2 to 5. State 2 gives entry 1 on the save page and 2
    // elsewhere; states 6 to 8 give 5, 5 and 4 on both.
    constexpr uint8_t on_save[9] = {0, 0, 1, 2, 3, 4, 5, 5, 4}, on_other[9] = {0, 0, 2, 1, 4, 0, 5, 5, 4};
    if (state >= 9) {
        return 0;
    }
    return save ? on_save[state] : on_other[state];
}

// The element is kept in a local of the task that owns the motion, so filling and freeing both
// reach the same chain through here.
uint32_t message_element(const routine& r, uint32_t motion) {
    return r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()).local(element_local);
}

void func_802C033C_ovl_404940(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C033C_ovl_404940);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    static_cast<void>(sprite);
    const bool save = screen_page(r) == save_page;
    const uint32_t table = save ? save_page_messages : other_page_messages;
    const uint32_t e = message_entry(screen_state(r), save);
    // Any page but the save page uses the second table. On the save page in state 4 the entry is
    // 3, so the record is read from save_page_messages + 36.
    r.call(scene3d::fn::init_elements_from_table, message_element(r, motion), table + message_entry_bytes * e, 1u);
    r.ret(0);
}

void message_element_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::message_element_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    const uint32_t motion = r.view<sprite_record>(sprite).motion_record();
    // Checked first and left without update_sprite. The chain is freed before the task ends,
    // because the element is found through that task's local.
    if (flag(r, flag_message_done)) {
        r.call(frontend::fn::free_block_chain, message_element(r, motion));
        r.call(frontend::fn::end_current_task);
        return;
    }
    if (flag(r, flag_page_state)) {
        r.call(fn::func_802C033C_ovl_404940, sprite, motion);
    }
    finish(r, sprite, motion);
}

void yes_no_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::yes_no_marker_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    const uint8_t state = screen_state(r);
    const bool question = state == question_state || state == load_question_state;
    if (flag(r, flag_page_state)) {
        // Hidden first and shown again only if the state asks: states 2 and 3 on the save page,
        // state 3 alone on the others.
        hide(r, sprite);
        if (screen_page(r) == save_page ? question : state == load_question_state) {
            show(r, sprite);
        }
    }
    // Not tied to the flag, so a change of ts_yes_no shows on the next step. The value 1 picks the
    // second image, anything else the first.
    if (question) {
        image(r, sprite, data_byte(r, yes_no_images + (ram::ts_yes_no(rdram) == 1 ? 1u : 0u)));
    }
    finish(r, sprite, r.view<sprite_record>(sprite).motion_record());
}

} // namespace

routine_table tactics_display_routines() {
    // The mask in an option row has to fit the by-bit routine named with it: 0x40 with bit 6, 0x80
    // with bit 7. The presence steps likewise name the routine they refresh through.
    static constexpr routine_entry table[] = {
        US_ROUTINE(ts_note_current_side),
        US_ROUTINE(show_plan_formation_picture),
        US_ROUTINE(slot_mode_visibility_step),
        US_ROUTINE(slot_mode_image),
        US_ROUTINE(slot_mode_image_palette),
        US_ROUTINE(slot_mode_item_image),
        US_ROUTINE(plan_value_image),
        US_ROUTINE(slot_value_image),
        US_ROUTINE(controller_setting_image),
        US_ROUTINE(controller_setting_frame),
        US_ROUTINE(player_mark_look),
        US_ROUTINE(plan_player_point),
        US_ROUTINE(refresh_slot_row),
        US_ROUTINE(place_slot_row),
        US_ROUTINE(slot_row_step),
        US_ROUTINE(func_802C033C_ovl_404940),
        US_ROUTINE(message_element_step),
        US_ROUTINE(yes_no_marker_step),
        US_ROUTINE(player_mark_visibility),
        US_ROUTINE(place_player_mark),
        US_ROUTINE(target_player_mark),
        US_ROUTINE(player_mark_step),
        US_ROUTINE(place_tactics_team_object),
        US_ROUTINE(tactics_team_object_step),
        US_ROUTINE(top_item_image_script),
        US_ROUTINE(top_item_script_step),
        US_ROUTINE(top_item_palette_place),
        US_ROUTINE(top_item_palette_step),
        US_TEMPLATE_ROUTINE(option_bit6_image_by_bit, option_image_by_bit<fn::option_bit6_image_by_bit, 0x802C7734, 0x802C7735>),
        US_TEMPLATE_ROUTINE(option_bit7_image_by_bit, option_image_by_bit<fn::option_bit7_image_by_bit, 0x802C777C, 0x802C777D>),
        US_TEMPLATE_ROUTINE(option_bit6_image, option_image<fn::option_bit6_image, 0x40, 26, fn::option_bit6_image_by_bit>),
        US_TEMPLATE_ROUTINE(option_bit7_image, option_image<fn::option_bit7_image, 0x80, 47, fn::option_bit7_image_by_bit>),
        US_TEMPLATE_ROUTINE(option_bit6_mark, option_mark<fn::option_bit6_mark, 0x40, 27>),
        US_TEMPLATE_ROUTINE(option_bit7_mark, option_mark<fn::option_bit7_mark, 0x80, 57>),
        US_TEMPLATE_ROUTINE(show_when_plan_present, show_by_plan_presence<fn::show_when_plan_present, false>),
        US_TEMPLATE_ROUTINE(show_when_slot_empty, show_by_plan_presence<fn::show_when_slot_empty, true>),
        US_TEMPLATE_ROUTINE(plan_present_step, plan_presence_step<fn::plan_present_step, fn::show_when_plan_present>),
        US_TEMPLATE_ROUTINE(slot_empty_step, plan_presence_step<fn::slot_empty_step, fn::show_when_slot_empty>),
    };
    return {section, table};
}

} // namespace us::screens::s35
