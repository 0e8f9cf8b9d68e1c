// Menu input: once per frame each controller's buttons become a menu input record with stick
// pushes as D-pad presses and auto-repeat; screens reduce pressed buttons to small menu codes,
// subject to a per-side lock.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t controllers = 4;
constexpr int16_t default_stick_threshold = 50;
// Beyond this push a record with the quick-repeat flag repeats four times as fast.
constexpr int32_t quick_repeat_push = 75;

enum button : uint16_t {
    button_a = 0x8000,
    button_b = 0x4000,
    button_z = 0x2000,
    button_start = 0x1000,
    dpad_up = 0x0800,
    dpad_down = 0x0400,
    dpad_left = 0x0200,
    dpad_right = 0x0100,
    button_l = 0x0020,
    button_r = 0x0010,
    c_up = 0x0008,
    c_down = 0x0004,
    c_left = 0x0002,
    c_right = 0x0001,
};

// The buttons in the order the maps test them; a map's code is the index of the first match
// among its leading entries, and the count of those entries when none matches.
constexpr uint16_t menu_code_order[] = {
    button_a, button_b, dpad_up, dpad_down, dpad_left, dpad_right, button_l,
    button_z, button_r, c_up,    c_down,    c_left,    c_right,   button_start,
};

// Table order settles which button wins when several are pressed: with codes = 6, button_b and
// dpad_left together (0x4200) miss entry 0, match entry 1 and give 1. No buttons give the value of
// codes itself, so the "nothing" code differs from map to map.
uint8_t menu_code(uint16_t buttons, uint32_t codes) {
    for (uint32_t i = 0; i < codes; i++) {
        if ((buttons & menu_code_order[i]) != 0) {
            return static_cast<uint8_t>(i);
        }
    }
    return static_cast<uint8_t>(codes);
}

input_repeat_record repeat_record(const routine& r, uint32_t controller) {
    return r.at(ram::input_repeat_records, controller);
}

// Clears only the running state. Flags, repeat mask, delays and thresholds stay, so a record that
// update_menu_input clears while it is not updating still has its set-up when it comes back.
void clear_input_repeat_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_input_repeat_record);
    const input_repeat_record rec = r.arg<input_repeat_record>();
    rec.held() = 0;
    rec.previous_repeating_held() = 0;
    rec.pressed() = 0;
    rec.previous_x() = 0;
    rec.previous_y() = 0;
    rec.repeating() = 0;
    rec.hold_counter() = 0;
}

void set_input_repeat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_input_repeat);
    const auto [mask, first_delay, interval] = r.args<uint16_t, uint16_t, uint16_t>();
    // Both times are scaled once, before the loop, and the results are stored in all four records;
    // get_repeat_delay later reads them as they are.
    const uint16_t scaled_first = r.call<uint16_t>(engine::fn::scale_repeat_for_mode, first_delay);
    const uint16_t scaled_interval = r.call<uint16_t>(engine::fn::scale_repeat_for_mode, interval);
    for (uint32_t c = 0; c < controllers; c++) {
        const input_repeat_record rec = repeat_record(r, c);
        r.call<void>(fn::clear_input_repeat_record, rec.addr());
        // Flags set earlier are lost here, input_record_off and input_no_stick_dpad included. The
        // calls after the loop therefore run on records whose flags have just been zeroed.
        rec.flags() = 0;
        rec.repeat_mask() = mask;
        rec.first_delay() = scaled_first;
        rec.interval() = scaled_interval;
        rec.half_18() = 0;
        rec.threshold_x() = default_stick_threshold;
        rec.threshold_y() = default_stick_threshold;
    }
    r.call<void>(gfx2d::fn::nop_routine_b);
    r.call<void>(engine::fn::set_side_curve_flags);
    r.call<void>(engine::fn::update_input_repeat_flags);
}

// The limit itself does not count: 75 and -75 are not beyond it, 76 and -76 are.
bool pushed_beyond(int16_t value) { return value < -quick_repeat_push || value > quick_repeat_push; }

void get_repeat_delay(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_repeat_delay);
    const input_repeat_record rec = r.arg<input_repeat_record>();
    uint16_t delay = rec.repeating() == 1 ? rec.interval() : rec.first_delay();
    // The stick values tested are those of the last frame, because update_menu_input calls this
    // before it stores the new ones. The shift divides by four: a delay of 20 becomes 5, 2 and 3
    // become 0, and 0 and 1 are left as they are.
    if ((rec.flags() & input_quick_repeat_on_stick) != 0 && (pushed_beyond(rec.previous_x()) || pushed_beyond(rec.previous_y())) &&
        delay >= 2) {
        delay >>= 2;
    }
    r.ret(delay);
}

// Adds bits to held and pressed without clearing them, so the caller must first copy the pad's own
// buttons into the record. It must store the new stick position only afterwards, or no crossing
// could be seen. With a threshold of 50, going from 40 to 60 right sets dpad_right in both fields;
// going on from 60 to 70 sets it in held only.
void map_stick_to_dpad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::map_stick_to_dpad);
    const auto [in, rec] = r.args<controller_input, input_repeat_record>();
    const int32_t x = in.stick_x();
    const int32_t y = in.stick_y();
    const int32_t px = rec.previous_x();
    const int32_t py = rec.previous_y();
    const int32_t tx = rec.threshold_x();
    const int32_t ty = rec.threshold_y();
    // A push holds its direction; crossing the threshold since the last frame presses it.
    const struct {
        bool held;
        bool crossed;
        uint16_t bit;
    } pushes[] = {
        {x > tx, px < tx, dpad_right},
        {x < -tx, px > -tx, dpad_left},
        {y > ty, py < ty, dpad_up},
        {y < -ty, py > -ty, dpad_down},
    };
    // The four pushes are tested independently, so a diagonal push gives one horizontal and one
    // vertical bit.
    for (const auto& p : pushes) {
        if (p.held) {
            rec.held() |= p.bit;
            if (p.crossed) {
                rec.pressed() |= p.bit;
            }
        }
    }
}

void apply_input_repeat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_input_repeat);
    const auto [rec, delay] = r.args<input_repeat_record, uint16_t>();
    // Buttons outside the mask are dropped before the comparison, so pressing or releasing one
    // does not disturb a running repeat.
    const uint16_t repeating_held = rec.held() & rec.repeat_mask();
    // Any change in the set of held repeatable buttons starts the wait again from the first delay;
    // adding dpad_right to a held dpad_down is such a change.
    if (repeating_held == rec.previous_repeating_held() && repeating_held != 0) {
        ++rec.hold_counter();
    } else {
        rec.repeating() = 0;
        rec.hold_counter() = 0;
    }
    // The comparison is strict, so a repeat comes delay + 1 frames after the count starts. With a
    // delay of 5, the frame of the press leaves the counter at 0, the next five bring it to 5, and
    // the sixth presses the buttons again. From then on repeating makes get_repeat_delay choose
    // the interval.
    if (rec.hold_counter() > delay) {
        rec.repeating() = 1;
        rec.hold_counter() = 0;
        rec.pressed() |= repeating_held;
    }
    rec.previous_repeating_held() = repeating_held;
}

// The off flag wins over everything else. Otherwise a record updates if its own controller's use
// byte is nonzero, or if the shared input context byte is 1 to 4, which lets all controllers
// through.
bool record_updates(const routine& r, const input_repeat_record& rec, uint32_t controller) {
    if ((rec.flags() & input_record_off) != 0) {
        return false;
    }
    const uint8_t all_in_use = ram::input_context(r.rdram());
    const uint8_t in_use = r.span<uint8_t>(ram::controller_use_bytes + controller * ram::controller_use_stride, 1)[0];
    return in_use != 0 || (all_in_use >= 1 && all_in_use <= 4);
}

void update_menu_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_menu_input);
    for (uint32_t c = 0; c < controllers; c++) {
        const input_repeat_record rec = repeat_record(r, c);
        if (!record_updates(r, rec, c)) {
            // Clearing on every skipped frame keeps an old hold from counting later. The previous
            // stick position is 0 as well, so a stick already pushed when updating resumes counts
            // as a new press.
            r.call<void>(fn::clear_input_repeat_record, rec.addr());
            continue;
        }
        const controller_input in = r.at(ram::controller_inputs, c);
        // The pad's bits overwrite the record first, because the stick mapping and the repeat only
        // add to them. The repeat runs last, so that directions made from the stick repeat just
        // like D-pad buttons.
        rec.pressed() = in.pressed();
        rec.held() = in.held();
        const uint16_t delay = r.call<uint16_t>(fn::get_repeat_delay, rec.addr());
        if ((rec.flags() & input_no_stick_dpad) == 0) {
            r.call<void>(fn::map_stick_to_dpad, in.addr(), rec.addr());
        }
        // Stored only now, since both get_repeat_delay and map_stick_to_dpad need last frame's
        // position. This happens even when the flag turns the mapping off, so the quick repeat
        // still sees the stick.
        rec.previous_x() = in.stick_x();
        rec.previous_y() = in.stick_y();
        r.call<void>(fn::apply_input_repeat, rec.addr(), delay);
    }
}

void input_repeat_record_on(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::input_repeat_record_on);
    // Tests the flag alone; a record reported as on may still be skipped by record_updates when
    // its controller is not in use.
    r.ret((r.arg<input_repeat_record>().flags() & input_record_off) == 0 ? 1 : 0);
}

void map_codes(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t codes) {
    const routine r(rdram, ctx, id);
    r.ret(menu_code(r.arg<uint16_t>(), codes));
}
// Six entries are tested, so the results are 0 to 6, with 6 for no match.
void map_pad_to_menu_code6(uint8_t* rdram, recomp_context* ctx) { map_codes(rdram, ctx, s17::fn::map_pad_to_menu_code6, 6); }
// Nine entries give 0 to 8, and 9 means no match, which makes ten results. A C button alone also
// reads as 9, as the C buttons come later in the order. The next map adds them and button_start,
// with 14 for no match.
void map_pad_to_menu_code10(uint8_t* rdram, recomp_context* ctx) { map_codes(rdram, ctx, fn::map_pad_to_menu_code10, 9); }
void map_pad_to_menu_code15(uint8_t* rdram, recomp_context* ctx) { map_codes(rdram, ctx, fn::map_pad_to_menu_code15, 14); }

mem_ref<uint8_t> lock_byte(const routine& r, int8_t side) {
    return mem_ref<uint8_t>(r.rdram(), ram::input_lock_bytes + static_cast<uint32_t>(static_cast<int32_t>(side)));
}

// A locked side reads as no input whatever it presses.
void read_codes(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr map) {
    const routine r(rdram, ctx, id);
    const uint16_t buttons = r.arg<uint16_t>();
    // Only the value 1 locks; any other value in the byte leaves the input open.
    const bool locked = lock_byte(r, ram::current_side(rdram)) == 1;
    // The locked case still goes through the map with no buttons, so the screen gets that map's
    // own no-match code. Returning 0 directly would read as button_a.
    r.ret(r.call<uint8_t>(map, locked ? uint16_t{0} : buttons));
}
void read_menu_input6(uint8_t* rdram, recomp_context* ctx) {
    read_codes(rdram, ctx, fn::read_menu_input6, s17::fn::map_pad_to_menu_code6);
}
void read_menu_input10(uint8_t* rdram, recomp_context* ctx) {
    read_codes(rdram, ctx, fn::read_menu_input10, fn::map_pad_to_menu_code10);
}
void read_menu_input15(uint8_t* rdram, recomp_context* ctx) {
    read_codes(rdram, ctx, fn::read_menu_input15, fn::map_pad_to_menu_code15);
}

// Acts on the side that is current at the time of the call. If current_side changes before
// unlock_menu_input, that call clears the other side's byte and this lock stays; the routines that
// take a side avoid this.
void lock_menu_input(uint8_t* rdram, recomp_context* ctx) {
    lock_byte(routine(rdram, ctx, fn::lock_menu_input), ram::current_side(rdram)) = 1;
}
void unlock_menu_input(uint8_t* rdram, recomp_context* ctx) {
    lock_byte(routine(rdram, ctx, fn::unlock_menu_input), ram::current_side(rdram)) = 0;
}
void lock_menu_input_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lock_menu_input_side);
    lock_byte(r, r.arg<int8_t>()) = 1;
}
void unlock_menu_input_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::unlock_menu_input_side);
    lock_byte(r, r.arg<int8_t>()) = 0;
}

void count_controllers_present(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_controllers_present);
    uint32_t count = 0;
    // Counting stops at the first controller that is not present: with the first, second and
    // fourth plugged in the result is 2. The limit is tested first, so no input record past the
    // fourth is read.
    while (count < controllers && r.at(ram::controller_inputs, count).present() == 1) {
        count++;
    }
    r.ret(count);
}

} // namespace

routine_table menu_input_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_input_repeat),
        US_ROUTINE(update_menu_input),
        US_ROUTINE(apply_input_repeat),
        US_ROUTINE(get_repeat_delay),
        US_ROUTINE(map_stick_to_dpad),
        US_ROUTINE(clear_input_repeat_record),
        US_ROUTINE(input_repeat_record_on),
        US_SECTION_ROUTINE(s17, map_pad_to_menu_code6),
        US_ROUTINE(read_menu_input6),
        US_ROUTINE(map_pad_to_menu_code10),
        US_ROUTINE(read_menu_input10),
        US_ROUTINE(map_pad_to_menu_code15),
        US_ROUTINE(read_menu_input15),
        US_ROUTINE(lock_menu_input),
        US_ROUTINE(lock_menu_input_side),
        US_ROUTINE(unlock_menu_input),
        US_ROUTINE(unlock_menu_input_side),
        US_ROUTINE(count_controllers_present),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
