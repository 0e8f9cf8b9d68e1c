// Secret button sequences entered on controller 0: each is confirmed by holding Z and pressing
// START after its last entry, and once recognised sets a flag for good and picks the sound the
// intro plays on START.
#include "us_engine/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

constexpr uint16_t button_z = 0x2000;
constexpr uint16_t button_start = 0x1000;
// Every button bit but the two the controller never sets.
constexpr uint16_t button_mask = 0xFF3F;
constexpr uint32_t controller_count = 4;
constexpr uint16_t code_1_sound = 794;
constexpr uint16_t code_2_sound = 816;

void match_button_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_button_sequence);
    const auto [counter_at, sequence, controller] = r.args<uint32_t, uint32_t, uint32_t>();
    r.require_index(controller, controller_count, "controller");
    const auto input = r.view<controller_input>(us::ram::game_state_pointer(rdram) + game_state::controllers_offset +
                                                controller_input::size * controller);
    const uint16_t pressed = input.pressed();
    const uint16_t held = input.held();
    const uint16_t m = pressed & button_mask;
    if (m == 0) {
        r.ret(0);
        return;
    }
    const mem_ref<uint16_t> counter = r.span<uint16_t>(counter_at, 1)[0];
    const uint16_t expected = r.span<uint16_t>(sequence + 2u * counter, 1)[0];
    int32_t confirmed = 0;
    if (expected != 0) {
        counter = m == expected ? static_cast<uint16_t>(counter + 1) : 0;
    } else if ((pressed & button_start) != 0) {
        if ((held & button_z) != 0) {
            counter = 0;
            confirmed = 1;
        }
    } else if ((pressed & button_z) == 0) {
        counter = 0;
    }
    r.ret(confirmed);
}

void check_button_codes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_button_codes);
    struct code {
        global<uint16_t> flag;
        global<uint16_t> progress;
        uint32_t sequence;
        uint16_t sound;
    };
    static constexpr code codes[] = {
        {scene3d::ram::big_heads, ram::button_progress_1, ram::button_sequence_1, code_1_sound},
        {ram::button_code_2_flag, ram::button_progress_2, ram::button_sequence_2, code_2_sound},
    };
    for (const code& c : codes) {
        if (c.flag(rdram) == 0 && r.call(fn::match_button_sequence, c.progress.addr, c.sequence, 0u) == 1) {
            c.flag(rdram) = 1;
            ram::code_start_sound(rdram) = c.sound;
        }
    }
}

// Sequence 2's counter and both flags are left as they are.
void reset_button_codes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_button_codes);
    for (const uint32_t a : ram::cleared_button_counters) {
        store<uint16_t>(rdram, a, 0);
    }
    ram::button_progress_1(rdram) = 0;
    ram::code_start_sound(rdram) = 0;
}

} // namespace

routine_table button_code_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(match_button_sequence),
        US_ROUTINE(check_button_codes),
        US_ROUTINE(reset_button_codes),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
