// The report panel of the career main screen (section 62): five items over the dimmed screen,
// a cursor moved with up and down, and for the highlighted item a script that comments on the
// career player's statistic behind it by its grade; A or B fades the panel out and closes it.
// The main screen opens it through the hub record and waits until the panel has closed.
#include "us_expansion/routines.hpp"

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/career_records.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t report_section = 62;

constexpr global<int8_t> report_cursor{0x80428C70};
constexpr uint32_t item_positions = 0x8042D798;
constexpr uint32_t icon_entries_a = 0x8042D6E4;
constexpr uint32_t icon_entries_b = 0x8042D70C;
constexpr uint32_t fallback_script = 0x8042E464;

// By cursor: the statistic the item comments on and its seven scripts, one per grade.
struct report_item {
    uint16_t statistic;
    uint32_t scripts;
};
// Each script table takes 7 * 4 = 28 bytes. The last two items share statistic 0 but have
// different tables, so the same grade starts different scripts.
constexpr report_item items[] = {{7, 0x80428C74}, {8, 0x80428C90}, {9, 0x80428CAC}, {0, 0x80428CE4}, {0, 0x80428CC8}};
// Has to match the number of entries in `items`. The cursor's wrap, the bound for choosing a
// script and the index check of the icons all depend on it.
constexpr int8_t item_count = 5;

// `buttons_a_b` joins two bits and is tested for being non-zero, so either button alone is enough.
constexpr uint16_t button_up = 0x0800, button_down = 0x0400, buttons_a_b = 0xC000;
constexpr uint16_t icon_images = 122;
constexpr uint16_t item_palettes = 65;
constexpr uint32_t highlighted_palette = 2, plain_palette = 1;
constexpr int32_t highlight_shift = -2;
constexpr uint8_t dimmed_alpha = 204;

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }

// The launcher is created once, since this step then replaces itself with `idle_step_8041F680`,
// which has no effect.
void start_report_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_report_panel);
    r.call(frontend::fn::create_sprite_task, ram::report_launcher_definition);
    next_step(r, fn::idle_step_8041F680);
}

// Opening puts the cursor on the first item and starts its script before the fade-in.
void step_report_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_report_panel);
    const stage_sprite s = step_sprite(r);
    const hub_record hub = current_hub_record(r);
    // The work is done once per change of `report_open`, not on every frame it stays 1.
    // `report_seen` remembers the value last handled.
    if (hub.report_open() != hub.report_seen()) {
        if (hub.report_open() == 1) {
            // The cursor is set before the script is started, because `func_8041F454_ovl_519050`
            // takes no argument and chooses by this global.
            report_cursor(rdram) = 0;
            r.call(fn::func_8041F454_ovl_519050);
            r.call(frontend::fn::create_child_sprite_ordered, s.sprite.addr(), s.motion.addr(), ram::report_panel_definition);
        }
        // Closing is recorded here too: after `step_report_fade_out` writes 0, this step copies
        // the 0, and only then does a later 1 count as a change and open the panel again.
        hub.report_seen() = hub.report_open().get();
    }
    // Runs on every frame, whether or not the panel has just changed, with a flag that is true
    // whenever the panel is not open.
    show_with_fade_alpha(r, s.sprite, hub.report_open() != 1, false);
    s.end_frame();
}

void step_report_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_report_fade_in);
    const stage_sprite s = step_sprite(r);
    // The fade level is moved by the call itself, so it is made once per frame. The menu takes
    // over when it returns 1; until then no button is read.
    if (r.call<int32_t>(fn::fade_level_up) == 1) {
        next_step(r, fn::step_report_menu);
    }
    s.end_frame();
}

// The cursor wraps both ways; a press with up or down only moves it.
void step_report_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_report_menu);
    const stage_sprite s = step_sprite(r);
    const uint16_t pressed = r.call<uint16_t>(fn::get_pad_a19c);
    const mem_ref<int8_t> cursor = report_cursor(rdram);
    // The tests exclude each other in this order: up, then down, then A or B. Up and A pressed
    // together move the cursor and leave the panel open.
    if ((pressed & button_up) != 0) {
        r.call(frontend::fn::request_sound_311);
        // From item 0 the step up gives -1 and becomes 4; from 4 the step down gives 5 and becomes
        // 0. The cursor therefore stays within 0 to 4 here.
        cursor = static_cast<int8_t>(cursor - 1 == -1 ? item_count - 1 : cursor - 1);
        // The script is started after the cursor has its new value, so it belongs to the item
        // moved to. Each move starts one, even if the previous script has not finished.
        r.call(fn::func_8041F454_ovl_519050);
    } else if ((pressed & button_down) != 0) {
        r.call(frontend::fn::request_sound_311);
        cursor = static_cast<int8_t>(cursor + 1 == item_count ? 0 : cursor + 1);
        r.call(fn::func_8041F454_ovl_519050);
    } else if ((pressed & buttons_a_b) != 0) {
        // The panel stays open for now; `report_open` is cleared only at the end of the fade.
        next_step(r, fn::step_report_fade_out);
    }
    s.end_frame();
}

// Any cursor outside the five items starts the fallback script.
void func_8041F454_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041F454_ovl_519050);
    // The cast to unsigned lets one comparison catch both ends: a cursor of -1 becomes 255, fails
    // the test below and leaves the fallback script in place.
    const uint8_t cursor = static_cast<uint8_t>(report_cursor(rdram).get());
    uint32_t script = fallback_script;
    if (cursor < item_count) {
        const report_item& item = items[cursor];
        const uint32_t grade = r.call<uint16_t>(fn::grade_statistic, item.statistic);
        // One pointer of 4 bytes per grade: item 1 with grade 3 reads 0x80428C90 + 12 =
        // 0x80428C9C. The grade has to be 0 to 6 to stay in the item's own table, since the next
        // item's pointers may follow directly.
        script = r.span<uint32_t>(item.scripts + 4 * grade, 1)[0];
    }
    r.call(fn::start_script, script);
}

void step_report_fade_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_report_fade_out);
    const stage_sprite s = step_sprite(r);
    if (r.call<int32_t>(fn::fade_level_down) == 1) {
        // Writing 0 is the signal that the panel has closed. It waits for the fade to finish, so
        // that nothing waiting on the hub record goes on while the panel is still visible.
        current_hub_record(r).report_open() = 0;
        r.call(frontend::fn::end_current_task_tree);
        // The task tree has just been ended, so this path leaves without the `end_frame` that
        // closes the other frames.
        return;
    }
    s.end_frame();
}

// An item knows its own number from its motion's parameter. Palette and shift both ask here, so
// they agree on which item is highlighted.
bool highlighted(const routine& r, const sprite_motion& motion) {
    return motion.parameter() == static_cast<uint16_t>(report_cursor(r.rdram()).get());
}

// The highlighted item sits 2 pixels left of and above its place.
void step_report_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_report_item);
    const stage_sprite s = step_sprite(r);
    // The place from the table is set on each run before the shift, so an item that loses the
    // highlight is set to its plain place and no shift is made for it.
    r.call(fn::place_report_item, s.sprite.addr(), s.motion.addr());
    r.call(fn::set_report_item_palette, s.sprite.addr(), s.motion.addr());
    if (highlighted(r, s.motion)) {
        r.call(frontend::fn::set_motion_offset_from_start, s.motion.addr(), highlight_shift, highlight_shift);
    }
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void place_report_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_report_item);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // The parameter is cut to its low byte, matching the `uint8_t` argument that
    // `place_report_item_at` takes.
    r.call(fn::place_report_item_at, sprite, static_cast<uint8_t>(motion.parameter()));
}

void place_report_item_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_report_item_at);
    const auto [sprite, i] = r.args<uint32_t, uint8_t>();
    // Each entry is a pair of signed halfwords, x then y, 4 bytes in all: item 3 is read at
    // 0x8042D798 + 12 = 0x8042D7A4.
    const mem_span<int16_t> xy = r.span<int16_t>(item_positions + 4 * uint32_t{i}, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{xy[0]}, int32_t{xy[1]});
}

void set_report_item_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_report_item_palette);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // Chosen anew on each run from the current cursor, so the old item goes back to palette 1
    // without being told that the cursor has moved.
    r.call(gfx2d::fn::set_sprite_palette, sprite, item_palettes, highlighted(r, motion) ? highlighted_palette : plain_palette);
}

// The icons of the five items; a parameter past them ends the program.
template <const routine_id& Id, uint32_t Entries>
void set_report_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint32_t p = motion.parameter();
    // The check comes before the table is read, since `p` is added to the table's address as it
    // stands; 0 to 4 pass.
    r.require_index(p, item_count, "report icon");
    const uint16_t entry = r.span<uint8_t>(Entries + p, 1)[0];
    r.call(engine::fn::set_sprite_by_group_entry, sprite, icon_images, entry);
    r.ret(0);
}

void step_dimmed_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_dimmed_sprite);
    const stage_sprite s = step_sprite(r);
    // 204 is four fifths of 255, the largest 8-bit value. It is passed on each run because the
    // fade level can change from frame to frame.
    r.call(fn::set_alpha_from_fade, s.sprite.addr(), dimmed_alpha);
    s.end_frame();
}

} // namespace

routine_table report_panel_routines() {
    // Steps and helpers are registered alike: the helpers above call each other by routine id
    // through `r.call`, not as C++ functions.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(start_report_panel, start_report_panel),
        US_TEMPLATE_ROUTINE(idle_step_8041F680, no_effect<fn::idle_step_8041F680>),
        US_ROUTINE(step_report_panel),
        US_ROUTINE(step_report_fade_in),
        US_ROUTINE(step_report_menu),
        US_ROUTINE(func_8041F454_ovl_519050),
        US_ROUTINE(step_report_fade_out),
        US_ROUTINE(step_report_item),
        US_ROUTINE(place_report_item),
        US_ROUTINE(place_report_item_at),
        US_ROUTINE(set_report_item_palette),
        US_TEMPLATE_ROUTINE(set_report_icon_a, set_report_icon<fn::set_report_icon_a, icon_entries_a>),
        US_TEMPLATE_ROUTINE(set_report_icon_b, set_report_icon<fn::set_report_icon_b, icon_entries_b>),
        US_ROUTINE(step_dimmed_sprite),
    };
    return {report_section, table};
}

} // namespace us::expansion
