// The season information panel of the career main screen (section 63): shown while R is held
// and nothing else is open, scrolled with the D-pad from a start chosen by the month, and
// rebuilt by its sprites in the one frame in which it opens or closes.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/career_panels.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

// Runs a panel whose whole state is three fields of one record: open, scroll and refresh.
// info_panel_step recomputes them on each run from info_panel_blocked, the month table and the
// D-pad, and the sprite routines only read them. The frame sprite turns open and scroll into
// visibility and position. The other sprites choose their image or palette in an init routine, and
// refresh_step calls that init again while refresh is 1. init_info_panel has to set the record
// pointer before the steps use the record.
constexpr uint32_t panel_section = 63;

// Masks within one halfword of held buttons; they are tested with &, so other buttons may be down
// at the same time.
constexpr uint16_t button_up = 0x0800, button_down = 0x0400, button_r = 0x0010;
constexpr uint32_t game_state_held = 0xA198;
// The scroll is the y position of the frame sprite: 0 is the top of the text, and lower values
// move the panel up. From 0 the bottom at -1470 is reached in exactly 98 steps of 15.
constexpr int16_t scroll_step = 15;
constexpr int16_t scroll_bottom = -1470;

// The career record's values behind two of the panel's elements (u16).
constexpr uint32_t highlighted_entry_offset = 0x1C8;
// Byte offsets into the career record, passed to career_u16, which reads a halfword there.
constexpr uint32_t level_value_offset = 0x3A4;

constexpr uint8_t element_layer = 11;
constexpr uint16_t element_glyph_limit = 3;
constexpr uint8_t element_letter_spacing = 0xFF, element_line_spacing = 1;
constexpr uint32_t element_flag_value = 8;
constexpr uint16_t element_word_08 = 160;
constexpr int16_t fixed_x = 34, fixed_y = 52;

constexpr uint16_t palette_bank = 65;
constexpr uint16_t month_palette = 65, other_month_palette = 66;
constexpr int16_t first_month = 3, months_after_first = 9;
constexpr uint32_t request_slots = 19;

info_panel panel_of(const routine& r) { return current_info_panel(r); }

uint16_t career_u16(const routine& r, uint32_t offset) {
    return r.span<uint16_t>(created_player_record_addr + offset, 1)[0];
}

// Only the pointer is set here; open, scroll and refresh keep whatever the record holds.
void init_info_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_info_panel);
    ram::info_panel_pointer(rdram) = ram::info_panel_data;
}

// The sprites are created once, then info_panel_step takes over as the task's step.
void info_panel_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_task);
    r.call(frontend::fn::create_sprite_task, ram::info_panel_graphic);
    r.call(frontend::fn::set_next_step, fn::info_panel_step);
}

// One run per frame. It sets no next step, so it stays the task's step for as long as the task
// lives.
void info_panel_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_step);
    const info_panel panel = panel_of(r);
    // Cleared first on each run, so a 1 set below lasts until the next run and the sprites rebuild
    // once per change.
    panel.refresh() = 0;
    if (r.call<int32_t>(fn::info_panel_blocked) != 0) {
        // The old open value must be tested before it is cleared below; otherwise closing would
        // not be noticed and the sprites would not be rebuilt.
        if (panel.open() == 1) {
            panel.refresh() = 1;
        }
        panel.open() = 0;
        panel.scroll() = 0;
        return;
    }
    // Only the change from closed to open picks the start scroll. Picking it on each run would
    // undo the player's scrolling.
    if (panel.open() == 0) {
        panel.refresh() = 1;
        r.call(fn::set_info_panel_start_scroll);
    }
    // The scroll routine runs in the opening frame too, so a D-pad direction already held moves
    // the start value by 15, and a table value outside the limits is clamped before it is shown.
    panel.open() = 1;
    r.call(fn::scroll_info_panel);
}

void set_info_panel_start_scroll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_info_panel_start_scroll);
    // The month value itself is the index, without a range check: month 3 reads the halfword at
    // byte 6 of the table.
    const uint32_t month = career_week(r).month();
    panel_of(r).scroll() = r.span<int16_t>(ram::info_panel_start_scrolls + 2 * month, 1)[0].get();
}

void scroll_info_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_info_panel);
    const uint16_t held = r.span<uint16_t>(us::ram::game_state_pointer(rdram) + game_state_held, 1)[0];
    const info_panel panel = panel_of(r);
    // Worked out in 32 bits and stored as 16 bits only after clamping.
    int32_t scroll = panel.scroll();
    // Up is tested first and wins if both directions are held.
    if ((held & button_up) != 0) {
        scroll += scroll_step;
    } else if ((held & button_down) != 0) {
        scroll -= scroll_step;
    }
    // Stops at the top: -10 + 15 gives 5, which becomes 0.
    if (scroll > 0) {
        scroll = 0;
    }
    // The same as scroll < scroll_bottom for whole numbers: -1465 - 15 gives -1480, which becomes
    // -1470, while -1470 itself is left alone.
    if (scroll <= scroll_bottom - 1) {
        scroll = scroll_bottom;
    }
    panel.scroll() = static_cast<int16_t>(scroll);
}

// 1 keeps the panel closed: a panel of the career screens, a career flag or the log view is
// open, or R is not held. The match menu screen's byte is not looked at.
void info_panel_blocked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_blocked);
    const uint16_t held = r.call<uint16_t>(fn::get_pad_a198);
    const hub_record hub = current_hub_record(r);
    // The tests stop at the first that holds, so is_log_view_open is called only when the hub
    // bytes and both career flags are zero.
    const bool blocked = hub.album_open() != 0 || hub.report_open() != 0 || hub.settings_open() != 0 ||
                         ram::career_flag_a(rdram) != 0 || ram::career_flag_b(rdram) != 0 ||
                         r.call<int32_t>(fn::is_log_view_open) != 0 || (held & button_r) == 0;
    r.ret(blocked ? 1 : 0);
}

void is_info_panel_open(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_info_panel_open);
    r.ret(uint32_t{panel_of(r).open()});
}

// The element of the sprite's owning task, local +0x5C.
constexpr uint32_t element_local = (0x5C - 0x24) / 4;

// Fills the text element a sprite stands for. The element belongs to the task that owns the
// sprite, so the motion record is needed to find it; x, y and image are what differ between
// callers.
void init_panel_element(const routine& r, const sprite_motion& motion, int16_t x, int16_t y, uint32_t image) {
    // The local index is (0x5C - 0x24) / 4 = 14.
    const uint32_t element = r.view<fe_task>(motion.owner_task()).local(element_local);
    r.call(scene3d::fn::init_element_with_image_ext, element, x, y, element_layer, image, element_glyph_limit,
           element_letter_spacing, element_line_spacing);
    r.call(gfx2d::fn::set_element_flag_400, element, element_flag_value);
    r.view<gfx2d_element>(element).word_08() = element_word_08;
}

// One table entry as read from memory: an image word at +0, then x at +4 and y at +6, eight bytes
// in all.
struct table_entry {
    uint32_t image;
    int16_t x, y;
};

// The index is not checked, so the caller must keep it inside the table. Entry 2 starts at byte
// 16, with x at byte 20 and y at byte 22.
table_entry entry_of(const routine& r, uint32_t table, uint32_t i) {
    const uint32_t at = table + 8 * i;
    const mem_span<int16_t> xy = r.span<int16_t>(at + 4, 2);
    return {r.span<uint32_t>(at, 1)[0], xy[0], xy[1]};
}

// The init routines receive the sprite and then its motion record; this takes the second.
sprite_motion motion_arg(const routine& r) { return std::get<1>(r.args<uint32_t, sprite_motion>()); }

// An initialiser that shows entry `Choose` of its table.
template <const routine_id& Id, uint32_t Table, uint32_t (*Choose)(const routine&)>
void init_table_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Choose is evaluated on each call, so the repeated init of a refresh shows the season or
    // level as it is then.
    const table_entry e = entry_of(r, Table, Choose(r));
    init_panel_element(r, motion_arg(r), e.x, e.y, e.image);
    r.ret(0);
}

uint32_t badge_entry(const routine& r) { return career_week(r).season() == 2 ? 0 : 1; }
// Values 1 and 2 take entries 0 and 1, and any other value, 0 included, takes entry 2, so the
// index stays within three entries.
uint32_t level_entry(const routine& r) {
    const uint16_t v = career_u16(r, level_value_offset);
    return v == 1 ? 0 : (v == 2 ? 1 : 2);
}
uint32_t flag_entry(const routine& r) { return career_week(r).season() == 0 ? 0 : 1; }

// The entry of the sprite's parameter, with its own image only for the highlighted one.
void info_panel_entry_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_entry_init);
    const sprite_motion motion = motion_arg(r);
    // The parameter is both the table index and the number compared with the career value. With 4
    // in the career record, the sprite with parameter 4 shows its image and the others show the
    // blank one, each at its own place.
    const uint32_t p = motion.parameter();
    const table_entry e = entry_of(r, ram::info_panel_entries, p);
    const bool highlighted = p == career_u16(r, highlighted_entry_offset);
    init_panel_element(r, motion, e.x, e.y, highlighted ? e.image : ram::info_panel_entry_blank_image);
    r.ret(0);
}

void info_panel_fixed_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_fixed_init);
    init_panel_element(r, motion_arg(r), fixed_x, fixed_y, ram::info_panel_fixed_image);
    r.ret(0);
}

// The refresh steps: the initialiser again in the frame the panel opens or closes.
template <const routine_id& Id, const routine_id& Init>
void refresh_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // A step receives the task and the sprite, unlike an init, which receives the sprite and its
    // motion record; the motion record is therefore fetched from the sprite.
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    (void)task;
    const uint32_t motion = sprite.motion_record();
    // The init runs before update_sprite, so the update already works on the rebuilt sprite. The
    // refresh value is not cleared here, because the other sprites' steps have to see it too.
    if (panel_of(r).refresh() == 1) {
        r.call(Init, sprite.addr(), motion);
    }
    r.call(frontend::fn::update_sprite, sprite.addr(), motion);
}

// Month indexes run from the month value 3 (index 0) round to the month value 2 (index 11).
void info_panel_colour_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_colour_init);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const int16_t month = static_cast<int16_t>(career_week(r).month());
    // Month 3 gives 0 and month 12 gives 9; month 1 gives 1 + 9 = 10 and month 2 gives 11.
    const int32_t c = month >= first_month ? month - first_month : month + months_after_first;
    const bool current = static_cast<int32_t>(motion.parameter()) == c;
    r.call(gfx2d::fn::set_sprite_palette, sprite, palette_bank, current ? month_palette : other_month_palette);
    r.ret(0);
}

void info_panel_place_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_place_sprite);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // Four bytes per entry, x then y, indexed by the sprite's parameter.
    const mem_span<int16_t> xy = r.span<int16_t>(ram::info_panel_positions + 4 * uint32_t{motion.parameter()}, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{xy[0]}, int32_t{xy[1]});
    r.ret(0);
}

// The panel's other sprites follow this one, so the whole panel scrolls with it.
void info_panel_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_panel_frame_step);
    const uint32_t sprite = std::get<1>(r.args<uint32_t, uint32_t>());
    const info_panel panel = panel_of(r);
    // While closed the sprite is only hidden; its position is set again on each run while open.
    if (panel.open() == 1) {
        r.call(engine::fn::show_sprite, sprite);
        r.call(frontend::fn::set_fe_sprite_position, sprite, 0, int32_t{panel.scroll()});
    } else {
        r.call(engine::fn::hide_sprite, sprite);
    }
}

void return_minus_2_804B67F8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_minus_2_804B67F8);
    r.ret(-2);
}

void clear_request_slots_0_18(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_request_slots_0_18);
    // Clears slots 0 to 18, nineteen calls in all.
    for (uint32_t slot = 0; slot < request_slots; slot++) {
        r.call(kernel::fn::clear_text_slot, slot);
    }
}

} // namespace

routine_table info_panel_routines() {
    // Each template instance takes the id it is registered under as its first argument, and each
    // refresh step names the init of the same sprite; a new pair must keep both matches.
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_info_panel),
        US_ROUTINE(info_panel_task),
        US_ROUTINE(info_panel_step),
        US_ROUTINE(set_info_panel_start_scroll),
        US_ROUTINE(scroll_info_panel),
        US_ROUTINE(info_panel_blocked),
        US_ROUTINE(is_info_panel_open),
        US_TEMPLATE_ROUTINE(info_panel_badge_init,
                            init_table_element<fn::info_panel_badge_init, ram::info_panel_badges, badge_entry>),
        US_TEMPLATE_ROUTINE(info_panel_level_init,
                            init_table_element<fn::info_panel_level_init, ram::info_panel_levels, level_entry>),
        US_TEMPLATE_ROUTINE(info_panel_flag_init,
                            init_table_element<fn::info_panel_flag_init, ram::info_panel_flags, flag_entry>),
        US_ROUTINE(info_panel_entry_init),
        US_ROUTINE(info_panel_fixed_init),
        US_TEMPLATE_ROUTINE(info_panel_badge_step, refresh_step<fn::info_panel_badge_step, fn::info_panel_badge_init>),
        US_TEMPLATE_ROUTINE(info_panel_entry_step, refresh_step<fn::info_panel_entry_step, fn::info_panel_entry_init>),
        US_TEMPLATE_ROUTINE(info_panel_level_step, refresh_step<fn::info_panel_level_step, fn::info_panel_level_init>),
        US_TEMPLATE_ROUTINE(info_panel_flag_step, refresh_step<fn::info_panel_flag_step, fn::info_panel_flag_init>),
        US_TEMPLATE_ROUTINE(info_panel_colour_step,
                            refresh_step<fn::info_panel_colour_step, fn::info_panel_colour_init>),
        US_ROUTINE(info_panel_colour_init),
        US_ROUTINE(info_panel_place_sprite),
        US_ROUTINE(info_panel_frame_step),
        US_ROUTINE(return_minus_2_804B67F8),
        US_ROUTINE(clear_request_slots_0_18),
        US_TEMPLATE_ROUTINE(empty_804B65D4, no_effect<fn::empty_804B65D4>),
        US_TEMPLATE_ROUTINE(empty_804B67F0, no_effect<fn::empty_804B67F0>),
        US_TEMPLATE_ROUTINE(empty_804B6810, no_effect<fn::empty_804B6810>),
        US_TEMPLATE_ROUTINE(empty_804B6818, no_effect<fn::empty_804B6818>),
        US_TEMPLATE_ROUTINE(empty_804B685C, no_effect<fn::empty_804B685C>),
        US_TEMPLATE_ROUTINE(empty_804B6864, no_effect<fn::empty_804B6864>),
        US_TEMPLATE_ROUTINE(empty_804B686C, no_effect<fn::empty_804B686C>),
        US_TEMPLATE_ROUTINE(empty_804B6874, no_effect<fn::empty_804B6874>),
        US_TEMPLATE_ROUTINE(empty_804B687C, no_effect<fn::empty_804B687C>),
        US_TEMPLATE_ROUTINE(empty_804B6884, no_effect<fn::empty_804B6884>),
        US_TEMPLATE_ROUTINE(empty_804B688C, no_effect<fn::empty_804B688C>),
        US_TEMPLATE_ROUTINE(empty_804B6894, no_effect<fn::empty_804B6894>),
    };
    return {panel_section, table};
}

} // namespace us::expansion
