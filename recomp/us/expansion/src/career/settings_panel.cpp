// The settings panel of the career screens (section 62): player 1's button configuration and
// two further three-way settings, an OK row and a help item leafed through with R and Z/L.
// The career screen opens it by writing 1 into the hub record's settings byte, the match menu
// screen by writing 2 (applying then also starts a screen fade and closing waits for it); A on
// OK stores the values, and the panel fades, raises flag-A bit 1 and closes two frames later.
#include <cstdint>

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "settings_panel.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t settings_section = 62;

constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_up = 0x0800, button_down = 0x0400;
constexpr uint16_t button_left = 0x0200, button_right = 0x0100, button_z_or_l = 0x2020, button_r = 0x0010;

constexpr uint32_t button_config_bytes = 12;
constexpr uint16_t screen_fade_running = 0x04;
constexpr uint32_t fade_kind = 1, fade_frames = 40;
constexpr uint32_t close_wait_frames = 2;
constexpr uint32_t flag_panel_closing = 0x1;

// The help items that describe each row: the first item of its range is that of value 0.
struct help_range {
    int8_t low, high;
};
constexpr help_range help_ranges[settings::rows + 1] = {{0, 2}, {3, 5}, {6, 10}, {0, 40}};
constexpr uint8_t help_of_value[settings::rows] = {0, 3, 8};

// The three stored bytes, in row order; setting 1 is stored as value + 1.
constexpr uint32_t stored_at[settings::rows] = {frontend::ram::side_control_bytes, engine::ram::five_config_bytes,
                                                engine::ram::side_e00_bytes};
constexpr uint8_t stored_offset[settings::rows] = {0, 1, 0};

mem_ref<uint8_t> stored(const routine& r, uint32_t row) { return r.span<uint8_t>(stored_at[row], 1)[0]; }

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }

void start_settings_launcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_settings_launcher);
    r.call(frontend::fn::create_sprite_task, ram::settings_launcher_definition);
    next_step(r, fn::idle_step_8041F120);
}

void idle_step_8041F120(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::idle_step_8041F120); }

// A stored value outside the panel's three entries shows as value 0 (a value indexes the
// three button configurations and each row's three value images, and a stored setting 1 of 0 would
// come out as 255); the stored byte keeps it until the player confirms.
void load_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_settings);
    ram::settings_cursor(rdram) = settings::ok_row;
    ram::settings_byte_57(rdram) = 0;
    ram::settings_help_item(rdram) = 0;
    for (uint32_t row = 0; row < settings::rows; row++) {
        const uint8_t v = static_cast<uint8_t>(stored(r, row) - stored_offset[row]);
        settings::value(r, row) = v < settings::choices ? v : uint8_t{0};
    }
}

void apply_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_settings);
    const uint32_t config = settings::value(r, 0);
    r.call(engine::fn::set_control_record_buttons, uint32_t{0}, engine::ram::button_configs + button_config_bytes * config);
    for (uint32_t row = 0; row < settings::rows; row++) {
        stored(r, row) = static_cast<uint8_t>(settings::value(r, row) + stored_offset[row]);
        career_record(r).front_end_copy(row) = stored(r, row).get();
    }
}

template <const routine_id& Id, uint32_t Row>
void help_item_of_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    ram::settings_help_item(rdram) = static_cast<uint8_t>(settings::value(r, Row) + help_of_value[Row]);
}

void select_help_item_of_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_help_item_of_row);
    static constexpr const routine_id* by_row[settings::rows] = {&fn::help_item_row0, &fn::help_item_row1,
                                                                 &fn::help_item_row2};
    const uint8_t row = ram::settings_cursor(rdram);
    if (row < settings::rows) {
        r.call(*by_row[row]);
    }
}

// Both wrap inside the range; an item outside it goes to the range's low end (previous) or
// high end (next).
void help_item_prev(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::help_item_prev);
    const auto [low, high] = r.args<int8_t, int8_t>();
    const mem_ref<uint8_t> item = ram::settings_help_item(rdram);
    const int32_t h = item;
    item = static_cast<uint8_t>(low < h && h <= high ? h - 1 : (h == low ? high : low));
}

void help_item_next(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::help_item_next);
    const auto [low, high] = r.args<int8_t, int8_t>();
    const mem_ref<uint8_t> item = ram::settings_help_item(rdram);
    const int32_t h = item;
    item = static_cast<uint8_t>(low <= h && h < high ? h + 1 : (h == high ? low : high));
}

void step_settings_launcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_launcher);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    if (h.settings_open() != h.settings_seen()) {
        if (h.settings_open() != 0) {
            r.call(fn::load_settings);
            r.call(frontend::fn::create_child_sprite_ordered, s.sprite.addr(), s.motion.addr(), ram::settings_panel_definition);
        }
        h.settings_seen() = h.settings_open().get();
    }
    show_with_fade_alpha(r, s.sprite, h.settings_open() == 0, false);
    s.end_frame();
}

void step_settings_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_fade_in);
    const stage_sprite s = step_sprite(r);
    if (r.call<uint32_t>(fn::fade_level_up) == 1) {
        next_step(r, fn::step_settings_input);
    }
    s.end_frame();
}

void move_value(const routine& r, bool up) {
    const uint8_t row = ram::settings_cursor(r.rdram());
    if (row < settings::rows) {
        r.call(frontend::fn::request_sound_311);
        const mem_ref<uint8_t> v = settings::value(r, row);
        if (up) {
            v = static_cast<uint8_t>(v + 1 >= settings::choices ? 0 : v + 1);
        } else {
            v = static_cast<uint8_t>(v == 0 ? settings::choices - 1 : v - 1);
        }
    }
    r.call(fn::select_help_item_of_row);
}

void step_settings_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_input);
    const stage_sprite s = step_sprite(r);
    const uint16_t buttons = r.call<uint16_t>(fn::get_pad_a19c);
    const mem_ref<uint8_t> row = ram::settings_cursor(rdram);
    const help_range range = help_ranges[row < settings::rows ? row.get() : settings::ok_row];
    if ((buttons & button_up) != 0) {
        row = static_cast<uint8_t>(row == 0 ? settings::ok_row : row - 1);
        r.call(frontend::fn::request_sound_311);
        r.call(fn::select_help_item_of_row);
    } else if ((buttons & button_down) != 0) {
        row = static_cast<uint8_t>(row + 1 > settings::ok_row ? 0 : row + 1);
        r.call(frontend::fn::request_sound_311);
        r.call(fn::select_help_item_of_row);
    } else if ((buttons & button_left) != 0) {
        move_value(r, false);
    } else if ((buttons & button_right) != 0) {
        move_value(r, true);
    } else if ((buttons & button_a) != 0) {
        if (row == settings::ok_row) {
            r.call(frontend::fn::request_sound_310);
            if (current_hub_record(r).settings_open() == 2) {
                r.call(engine::fn::start_fade_level_up, fade_kind, fade_frames);
            }
            r.call(fn::apply_settings);
            next_step(r, fn::step_settings_fade_out);
        }
    } else if ((buttons & button_b) != 0) {
        row = settings::ok_row;
    } else if ((buttons & button_z_or_l) != 0) {
        r.call(frontend::fn::request_sound_310);
        r.call(fn::help_item_prev, range.low, range.high);
    } else if ((buttons & button_r) != 0) {
        r.call(frontend::fn::request_sound_310);
        r.call(fn::help_item_next, range.low, range.high);
    }
    s.end_frame();
}

// Mode 2 waits for the screen fade that A started, mode 1 fades the panel down; then flag-A
// bit 1 ends the help text and the panel closes two frames later.
void step_settings_fade_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_fade_out);
    const stage_sprite s = step_sprite(r);
    const bool done = current_hub_record(r).settings_open() == 2
                          ? (frontend::ram::fe_status(rdram) & screen_fade_running) == 0
                          : r.call<uint32_t>(fn::fade_level_down) == 1;
    if (!done) {
        s.end_frame();
        return;
    }
    raise_flag_a(r, flag_panel_closing);
    r.call(frontend::fn::wait_frames_then, fn::step_settings_close, close_wait_frames);
}

void step_settings_close(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_close);
    current_hub_record(r).settings_open() = 0;
    r.call(frontend::fn::end_current_task_tree);
}

} // namespace

routine_table settings_panel_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_settings_launcher),
        US_ROUTINE(idle_step_8041F120),
        US_ROUTINE(load_settings),
        US_ROUTINE(apply_settings),
        US_ROUTINE(select_help_item_of_row),
        US_TEMPLATE_ROUTINE(help_item_row0, help_item_of_row<fn::help_item_row0, 0>),
        US_TEMPLATE_ROUTINE(help_item_row1, help_item_of_row<fn::help_item_row1, 1>),
        US_TEMPLATE_ROUTINE(help_item_row2, help_item_of_row<fn::help_item_row2, 2>),
        US_ROUTINE(help_item_prev),
        US_ROUTINE(help_item_next),
        US_ROUTINE(step_settings_launcher),
        US_ROUTINE(step_settings_fade_in),
        US_ROUTINE(step_settings_input),
        US_ROUTINE(step_settings_fade_out),
        US_ROUTINE(step_settings_close),
    };
    return {settings_section, table};
}

} // namespace us::expansion
