// Further routines of section 62 that the career screens' sprite scripts name: callbacks that
// set a colour, position, alpha or image from the sprite's parameter or show the career's stage
// as an image (each gets the sprite and its motion record and returns 0 to the script), the
// bar sprite, and steps that move a sprite in a simple pattern or follow the flag-72 state.
#include <cstdint>

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t callback_section = 62;

// Three bytes per parameter. The x table begins 12 bytes later, so parameters 0 to 3 stay within
// the colours.
constexpr uint32_t colour_triples = 0x80428040;
constexpr uint32_t x_positions = 0x8042804C;
constexpr uint32_t pair_positions = 0x8042B01C;
constexpr uint32_t offset_pair_positions = 0x8042B084;
// The scroll periods begin four bytes later, which leaves one alpha byte each for parameters 0 to
// 3.
constexpr uint32_t alpha_bytes = 0x8042B02C;
constexpr uint32_t scroll_periods = 0x8042B030;
// The motion script begins four bytes later, which leaves two halfword entries, for quarters 0 and
// 1, that is parameters 0 to 7.
constexpr uint32_t quarter_images = 0x8042AF88;
constexpr uint32_t class_stage_images = 0x8042AF24;
constexpr uint32_t slide_motion_script = 0x8042AF8C;

constexpr int16_t quarter_image_group = 81;
constexpr int16_t stage_image_group = 114;
constexpr int16_t bar_image_group = 119, bar_image_entry = 5;
constexpr uint8_t bar_palette_bank = 113, bar_palette_code = 32;
constexpr uint8_t highlighted_bar_layer = 5;
constexpr uint32_t highlighted_bar_mode = 19, plain_bar_mode = 2;
constexpr uint8_t flag72_palette_a = 96, flag72_palette_b = 112;
constexpr int16_t pair_offset_x = 17, pair_offset_y = 31;
constexpr int16_t scroll_left_end = -120, scroll_restart_x = 320;
constexpr uint32_t motion_ended = 0x800;
constexpr uint32_t parent_layer_bit = 0x100000;

struct xy {
    int16_t x, y;
};
// Each pair takes four bytes, x first and then y, both signed; parameter 2 reads the halfwords at
// offsets 8 and 10.
xy pair_at(const routine& r, uint32_t table, uint32_t p) {
    const mem_span<int16_t> v = r.span<int16_t>(table + 4 * p, 2);
    return {v[0], v[1]};
}

void place(const routine& r, const sprite_record& s, int32_t x, int32_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}

// The halfword and the byte of a task's first local.
mem_ref<uint16_t> local_half(const routine& r, uint32_t task) { return r.span<uint16_t>(task + fe_task::locals_offset, 1)[0]; }
// Shares its address with local_half, so a write through one changes what the other reads. A task
// can keep either a halfword or a byte there, not both.
mem_ref<uint8_t> local_byte(const routine& r, uint32_t task) { return r.span<uint8_t>(task + fe_task::locals_offset, 1)[0]; }

void set_colour_by_parameter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_colour_by_parameter);
    const stage_sprite s = script_sprite(r);
    const mem_span<uint8_t> rgb = r.span<uint8_t>(colour_triples + 3 * s.slot(), 3);
    r.call(engine::fn::set_sprite_rgb, s.sprite.addr(), rgb[0].get(), rgb[1].get(), rgb[2].get());
    r.ret(0);
}

// The y is set to 0 as well, whatever it was before. step_slide_in_sprite calls this too, so its
// slide restarts at y 0.
void place_x_by_parameter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_x_by_parameter);
    const stage_sprite s = script_sprite(r);
    place(r, s.sprite, r.span<int16_t>(x_positions + 2 * s.slot(), 1)[0], 0);
    r.ret(0);
}

void place_by_parameter_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_parameter_pair);
    const stage_sprite s = script_sprite(r);
    const xy at = pair_at(r, pair_positions, s.slot());
    place(r, s.sprite, at.x, at.y);
    r.ret(0);
}

// The parameter comes from the motion record the sprite itself names.
void place_by_pair_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_pair_offset);
    const sprite_record sprite = r.arg<sprite_record>();
    const uint32_t p = r.view<sprite_motion>(sprite.motion_record()).parameter();
    const xy at = pair_at(r, offset_pair_positions, p);
    // The table's point is moved 17 left and 31 up before use: a pair of 100, 80 places the sprite
    // at 83, 49.
    place(r, sprite, at.x - pair_offset_x, at.y - pair_offset_y);
    r.ret(0);
}

void set_alpha_by_parameter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_alpha_by_parameter);
    const stage_sprite s = script_sprite(r);
    s.sprite.alpha() = r.span<uint8_t>(alpha_bytes + s.slot(), 1)[0].get();
    r.ret(0);
}

void quarter_of(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::quarter_of);
    // Divides by four and keeps the low byte: 0 to 3 give 0, 4 to 7 give 1, and 1024 wraps round
    // to 0.
    r.ret((r.arg<uint32_t>() >> 2) & 0xFF);
}

void set_image_by_parameter_quarter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_by_parameter_quarter);
    const stage_sprite s = script_sprite(r);
    // Four neighbouring parameters share one image, since only the quarter indexes the table.
    const uint32_t q = r.call<uint8_t>(fn::quarter_of, s.slot());
    const int16_t entry = r.span<int16_t>(quarter_images + 2 * q, 1)[0];
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), quarter_image_group, entry);
    r.call(engine::fn::show_sprite, s.sprite.addr());
    r.ret(0);
}

void clear_owner_byte_24(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_owner_byte_24);
    // This is the place where step_flag72_sprite keeps the last flag value it saw. Once it is 0,
    // that step applies its palette on the next run in which career flag B is nonzero.
    local_byte(r, script_sprite(r).motion.owner_task()) = 0;
    r.ret(0);
}

// The sprite follows its parent task's sprite into or out of the layer that bit 0x100000 of
// the draw word picks.
void copy_parent_layer_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_parent_layer_bit);
    const stage_sprite s = script_sprite(r);
    const fe_task owner = s.task();
    // Clears the whole halfword, which is also where step_scroll_left_sprite keeps its frame
    // counter, so a task that scrolls starts counting from zero.
    local_half(r, owner.addr()) = 0;
    // The way leads from the owner task to its parent and from there to the parent's object, which
    // is read as a sprite. The owner must therefore have a parent task whose object is one.
    const sprite_record parent_sprite = r.view<sprite_record>(r.view<fe_task>(owner.parent()).object());
    // The bit is cleared first and then taken from the parent, so it can go off as well as on; the
    // sprite's other draw bits are kept.
    s.sprite.render_options() = (s.sprite.render_options() & ~parent_layer_bit) | (parent_sprite.render_options() & parent_layer_bit);
    r.ret(0);
}

void clear_sprite_word30_cb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_sprite_word30_cb);
    r.call(engine::fn::clear_sprite_word30, script_sprite(r).sprite.addr());
    r.ret(0);
}

void return_zero_804186F0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_zero_804186F0);
    r.ret(0);
}

// Besides being a script callback, this is called by step_flag72_sprite, which passes the sprite
// and motion record in the same order a script does.
void point_palette_96_112(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_palette_96_112);
    r.call(gfx2d::fn::point_sprite_palette, script_sprite(r).sprite.addr(), flag72_palette_a, flag72_palette_b);
    r.ret(0);
}

// Reads the sprite from the calling routine's own arguments and also sets that routine's result to
// 0, so callers end with this call and return nothing themselves.
void show_stage_image(const routine& r, int16_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, script_sprite(r).sprite.addr(), stage_image_group, entry);
    r.ret(0);
}

// The stage as an image: the league stages by the player's team, the four cup stages by his
// class.
void func_80418524_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80418524_ovl_519050);
    const career_week_view c = career_week(r);
    // The unsigned cast sends a negative stage past all the ranges below, to the default entry 51.
    const uint16_t stage = static_cast<uint16_t>(c.stage());
    int32_t entry = 51;
    if (stage == 0) {
        entry = 16;
    } else if (stage <= 2) {
        entry = 17;
    } else if (stage <= 10) {
        // Reached for stages 3 to 10, as the tests run upwards and the lower ones are already
        // taken. Team 5 gives entry 23. The cup images start at 42, so team numbers up to 23 stay
        // below them.
        entry = 18 + c.team();
    } else if (stage <= 14) {
        const uint16_t k = static_cast<uint16_t>(career_record(r).choice_class());
        // Reached for stages 11 to 14, which all give the same image for a given class; the class
        // picks a byte that is added to 42.
        entry = 42 + r.span<uint8_t>(class_stage_images + k, 1)[0];
    } else if (stage == 15) {
        entry = 49;
    } else if (stage == 16) {
        entry = 50;
    }
    show_stage_image(r, static_cast<int16_t>(entry));
}

void set_stage_badge_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stage_badge_image);
    const int16_t stage = career_week(r).stage();
    // Here the four cup stages are told apart and the class plays no part: 11 and 12 give 46, 13
    // gives 47, 14 gives 48, and every other stage gives 51, the same fallback as above.
    show_stage_image(r, stage == 13 ? 47 : stage == 14 ? 48 : (stage == 11 || stage == 12) ? 46 : 51);
}

void init_bar_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_bar_sprite);
    const stage_sprite s = script_sprite(r);
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), bar_image_group, bar_image_entry);
    r.call(gfx2d::fn::set_sprite_palette, s.sprite.addr(), bar_palette_bank, bar_palette_code);
    // Parameter 1 marks the highlighted bar, which gets its own layer, its own draw mode and a red
    // colour. For other values the layer and colour are left as they are and only the mode is set.
    const bool highlighted = s.slot() == 1;
    if (highlighted) {
        s.sprite.layer() = highlighted_bar_layer;
    }
    r.call(frontend::fn::set_draw_mode_bits, s.sprite.addr(), s.motion.addr(), 0u,
           highlighted ? highlighted_bar_mode : plain_bar_mode, 0u, 0u);
    if (highlighted) {
        r.call(engine::fn::set_sprite_rgb, s.sprite.addr(), uint8_t{208}, uint8_t{0}, uint8_t{0});
    }
    r.ret(0);
}

// Starts the slide again from its parameter's x whenever it has ended.
void step_slide_in_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_slide_in_sprite);
    const stage_sprite s = step_sprite(r);
    // While the motion is still running, the step changes nothing but the end-of-frame work below.
    // Once it has ended, the sprite goes back to its start before the script is started, so the
    // slide begins from there and not from where the last one stopped.
    if ((s.motion.flags() & motion_ended) != 0) {
        r.call(fn::place_x_by_parameter, s.sprite.addr(), s.motion.addr());
        r.call(frontend::fn::start_sprite_motion_script, s.sprite.addr(), slide_motion_script, 0u);
    }
    s.end_frame();
}

// Moves left once every period + 1 frames and comes back in from the right edge.
void step_scroll_left_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_scroll_left_sprite);
    const uint32_t task = r.arg<uint32_t>();
    const stage_sprite s = step_sprite(r);
    // The counter lives in the task, not in the sprite, so it keeps its value from one frame to
    // the next.
    const mem_ref<uint16_t> counter = local_half(r, task);
    counter = static_cast<uint16_t>(counter + 1);
    int32_t x = s.sprite.x();
    // The count goes up before the test, so a period of 2 counts 1, 2, 3 and moves on the third
    // frame. A period of 0 moves the sprite on every frame.
    if (int32_t{static_cast<int16_t>(counter.get())} > r.span<int16_t>(scroll_periods + 2 * s.slot(), 1)[0]) {
        counter = 0;
        // The distance is one unit passed through scale_duration_for_mode, so it depends on the
        // mode and need not be 1.
        x -= r.call<int16_t>(gfx2d::fn::scale_duration_for_mode, 1);
        // The edge itself still counts as inside: x -120 is kept, and the first value below it
        // becomes 320.
        if (x < scroll_left_end) {
            x = scroll_restart_x;
        }
    }
    // The position is set on every frame, also when x has not changed, and y is passed back as it
    // was.
    place(r, s.sprite, static_cast<int16_t>(x), s.sprite.y());
    s.end_frame();
}

// Hidden while the hub's byte 0x4E is set; takes the flag-72 palette when career flag B changed.
void step_flag72_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_flag72_sprite);
    const uint32_t task = r.arg<uint32_t>();
    const stage_sprite s = step_sprite(r);
    r.call(current_hub_record(r).byte_4e() != 0 ? engine::fn::hide_sprite : engine::fn::show_sprite, s.sprite.addr());
    const uint8_t flag = ram::career_flag_b(rdram);
    // Comparing with the value saved in the task limits the palette call to the frames on which
    // the flag differs from it. It makes no difference whether the flag went on or off, as the
    // same palette codes are used both ways.
    if (flag != local_byte(r, task)) {
        r.call(fn::point_palette_96_112, s.sprite.addr(), s.motion.addr());
        // Saving the new value ends the difference; without this the palette would be set again on
        // every frame.
        local_byte(r, task) = flag;
    }
}

} // namespace

routine_table more_callback_routines() {
    // Callbacks and steps share this table although their arguments differ: a callback gets the
    // sprite first, a step gets its task first. An address of one kind cannot stand in for the
    // other.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_colour_by_parameter),
        US_ROUTINE(func_80418524_ovl_519050),
        US_ROUTINE(set_stage_badge_image),
        US_ROUTINE(place_x_by_parameter),
        US_ROUTINE(set_image_by_parameter_quarter),
        US_ROUTINE(return_zero_804186F0),
        US_ROUTINE(quarter_of),
        US_ROUTINE(step_slide_in_sprite),
        US_ROUTINE(copy_parent_layer_bit),
        US_ROUTINE(place_by_parameter_pair),
        US_ROUTINE(set_alpha_by_parameter),
        US_ROUTINE(step_scroll_left_sprite),
        US_ROUTINE(point_palette_96_112),
        US_ROUTINE(clear_owner_byte_24),
        US_ROUTINE(step_flag72_sprite),
        US_ROUTINE(place_by_pair_offset),
        US_ROUTINE(init_bar_sprite),
        US_ROUTINE(clear_sprite_word30_cb),
    };
    return {callback_section, table};
}

} // namespace us::expansion
