#pragma once
// Records of the front-end kernel besides its tasks: work blocks, the controllers' input records
// and the menu input records built from them, menu grid items, box sprite entries and the
// palette animation records, and the pitch layouts of the line-up screens.
#include <cstdint>

#include "us_common/game_state.hpp"
#include "us_common/record.hpp"

namespace us {

// The two words every work block has, whatever pool it is from: its chain link and the word
// whose bits 1-3 hold its kind (1 sprite record, 2 2D element).
struct work_block : record_view<work_block> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<uint32_t> link() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> kind_word() const { return field<uint32_t, 0x08>(); }
    uint32_t kind() const { return (kind_word() >> 1) & 7; }
};

// One controller as the last read left it.
struct controller_input : record_view<controller_input> {
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    mem_ref<uint16_t> present() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> held() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> pressed() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> stick_x() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> stick_y() const { return field<int16_t, 0x08>(); }
};

// A controller's buttons as the menus see them: stick pushes as D-pad bits, and auto-repeat.
struct input_repeat_record : record_view<input_repeat_record> {
    static constexpr uint32_t size = 28;
    using record_view::record_view;

    mem_ref<uint16_t> held() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> previous_repeating_held() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> pressed() const { return field<uint16_t, 0x04>(); }
    mem_ref<int16_t> previous_x() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> previous_y() const { return field<int16_t, 0x08>(); }
    mem_ref<int16_t> threshold_x() const { return field<int16_t, 0x0A>(); }
    mem_ref<int16_t> threshold_y() const { return field<int16_t, 0x0C>(); }
    mem_ref<uint8_t> repeating() const { return field<uint8_t, 0x0E>(); }
    mem_ref<uint16_t> repeat_mask() const { return field<uint16_t, 0x10>(); }
    mem_ref<uint16_t> first_delay() const { return field<uint16_t, 0x12>(); }
    mem_ref<uint16_t> interval() const { return field<uint16_t, 0x14>(); }
    mem_ref<uint16_t> hold_counter() const { return field<uint16_t, 0x16>(); }
    mem_ref<uint16_t> half_18() const { return field<uint16_t, 0x18>(); }
    mem_ref<uint8_t> flags() const { return field<uint8_t, 0x1A>(); }
};

// Flag bits of an input repeat record.
constexpr uint8_t input_record_off = 0x01;
constexpr uint8_t input_no_stick_dpad = 0x02;
constexpr uint8_t input_quick_repeat_on_stick = 0x04;

// One item of a menu grid: whether the cursor may stop on it, and its neighbour per direction.
struct menu_grid_item : record_view<menu_grid_item> {
    static constexpr uint32_t size = 5;
    static constexpr uint32_t directions = 4;
    using record_view::record_view;

    mem_ref<uint8_t> enabled() const { return field<uint8_t, 0x00>(); }
    mem_ref<int8_t> neighbour(uint32_t direction) const { return element<int8_t, 0x01, directions>(direction); }
};

// How a screen describes a plain coloured box sprite.
struct box_sprite_entry : record_view<box_sprite_entry> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<int16_t> x() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x02>(); }
    mem_ref<int16_t> width_sixteenths() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> height_eighths() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> colour() const { return field<int16_t, 0x08>(); }
    mem_ref<uint8_t> layer() const { return field<uint8_t, 0x0A>(); }
};

// A window of colours sliding along a strip.
struct palette_cycle_record : record_view<palette_cycle_record> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    mem_ref<uint8_t> active() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint16_t> counter() const { return field<uint16_t, 0x02>(); }
    mem_ref<int16_t> frame() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> frame_time() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> frame_count() const { return field<int16_t, 0x08>(); }
    mem_ref<uint16_t> bank() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> first_entry() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint16_t> colours() const { return field<uint16_t, 0x0E>(); }
    mem_ref<uint32_t> strip() const { return field<uint32_t, 0x10>(); }
};

// A block of colours turned round one entry at a time.
struct palette_rotation_record : record_view<palette_rotation_record> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    mem_ref<uint8_t> active() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint16_t> counter() const { return field<uint16_t, 0x02>(); }
    mem_ref<int16_t> offset() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> step_time() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> count() const { return field<int16_t, 0x08>(); }
    mem_ref<uint16_t> bank() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> first_entry() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint32_t> source() const { return field<uint32_t, 0x10>(); }
};

// The screens' descriptions that start them.
struct palette_cycle_description : record_view<palette_cycle_description> {
    static constexpr uint32_t size = 16;
    using record_view::record_view;

    mem_ref<int16_t> frame_time() const { return field<int16_t, 0x00>(); }
    mem_ref<uint16_t> frame_count() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> bank() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> first_entry() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint16_t> colours() const { return field<uint16_t, 0x08>(); }
    mem_ref<uint32_t> strip() const { return field<uint32_t, 0x0C>(); }
};

struct palette_rotation_description : record_view<palette_rotation_description> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<int16_t> step_time() const { return field<int16_t, 0x00>(); }
    mem_ref<uint16_t> count() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> bank() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> first_entry() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint32_t> source() const { return field<uint32_t, 0x08>(); }
};

// How a kind of pitch drawing maps formation coordinates onto the screen: a mirror flag and,
// per line of players, an origin and two scales.
struct pitch_layout_record : record_view<pitch_layout_record> {
    static constexpr uint32_t size = 34;
    static constexpr uint32_t lines = 4;
    using record_view::record_view;

    mem_ref<uint8_t> mirror() const { return field<uint8_t, 0x00>(); }
    mem_ref<int16_t> origin_x(uint32_t line) const { return element<int16_t, 0x02, lines>(line); }
    mem_ref<int16_t> origin_y(uint32_t line) const { return element<int16_t, 0x0A, lines>(line); }
    mem_ref<int16_t> scale_c(uint32_t line) const { return element<int16_t, 0x12, lines>(line); }
    mem_ref<int16_t> scale_d(uint32_t line) const { return element<int16_t, 0x1A, lines>(line); }
};

// A triangle wave of byte values the screens of scene groups R, U and V step once a frame: the
// phase (0 to twice the half period less one), the low and high value and the half period in
// frames. Screens keep three of them, red, green and blue, in a task's first three locals.
struct colour_pulse : record_view<colour_pulse> {
    static constexpr uint32_t size = 4;
    using record_view::record_view;

    mem_ref<uint8_t> phase() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> low() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> high() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint8_t> half_period() const { return field<uint8_t, 0x03>(); }
};

namespace ram {
constexpr record_pool<controller_input, 4> controller_inputs{game_state_addr + game_state::controllers_offset};
constexpr record_pool<input_repeat_record, 4> input_repeat_records{0x80148090};
constexpr record_pool<menu_grid_item, 32> menu_grid{0x80130927};
constexpr record_pool<palette_cycle_record, 10> palette_cycles{0x801E5A10};
constexpr record_pool<palette_rotation_record, 10> palette_rotations{0x801E5AD8};
} // namespace ram

static_assert(ram::controller_inputs.addr == 0x8013DF34);
static_assert(ram::menu_grid.end() == 0x801309C7);

} // namespace us
