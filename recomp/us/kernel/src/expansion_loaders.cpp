// The loaders of the front end's code and data in the console's expansion memory: loaded once
// by the front end's start-up steps and resident afterwards, the two largest sections on two
// later frames.
#include "us_kernel/routines.hpp"

#include "section_load.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

constexpr rom_section data_a{0x536E60, 0x53AAB0, 0x8042E120, 0x80431D70, 16};
constexpr rom_section data_b{0x57E610, 0x596E80, 0x804FBF00, 0x80514770, 16};
constexpr rom_section data_c{0x596E80, 0x59E7C0, 0x80514780, 0x8051C0C0, 0};
constexpr rom_section data_d{0x59E7C0, 0x5F0F40, 0x8051C0C0, 0x8056E840, 0};
constexpr rom_section data_e{0x5F0F40, 0x5F7410, 0x8056E840, 0x80574D10, 48};

// Bits of `expansion_group_word`.
constexpr uint32_t unit_section_62 = 0x1;
constexpr uint32_t unit_data = 0x2;
constexpr uint32_t unit_section_63 = 0x4;
constexpr uint32_t unit_sections_64_65 = 0x8;
constexpr uint32_t unit_bit_10 = 0x10;

// What the first load of section 62 clears of `overlay_group_word`: the match world's groups.
constexpr uint32_t match_groups = 0x1 | 0x10 | 0x20 | 0x400 | 0x800;

constexpr uint32_t section_64_delay_frames = 1;
constexpr uint32_t section_65_delay_frames = 2;

// 0 when the unit was loaded now, 1 when its bit said it was already there.
uint32_t load_once(const routine& r, uint32_t bit, const rom_section& s) {
    const mem_ref<uint32_t>& word = ram::expansion_group_word(r.rdram());
    if ((word & bit) != 0) {
        return 1;
    }
    word |= bit;
    load_rom_section(r, s);
    return 0;
}

void load_data(const routine& r, const rom_section& s, bool marks) {
    if (marks) {
        ram::expansion_group_word(r.rdram()) |= unit_data;
    }
    load_rom_section(r, s);
    r.ret(0);
}

void load_step(const routine& r, const rom_section& s) {
    load_rom_section(r, s);
    r.call(frontend::fn::end_current_task);
}

void load_overlay_62(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_62);
    if ((ram::expansion_group_word(rdram) & unit_section_62) == 0) {
        r.view<game_state>(game_state_addr).overlay_group_word() &= ~match_groups;
    }
    r.ret(load_once(r, unit_section_62, section(62)));
}

void load_overlay_63(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_63);
    r.ret(load_once(r, unit_section_63, section(63)));
}

void load_expansion_data_a(uint8_t* rdram, recomp_context* ctx) {
    load_data(routine(rdram, ctx, fn::load_expansion_data_a), data_a, true);
}
void load_expansion_data_b(uint8_t* rdram, recomp_context* ctx) {
    load_data(routine(rdram, ctx, fn::load_expansion_data_b), data_b, true);
}
void load_expansion_data_c(uint8_t* rdram, recomp_context* ctx) {
    load_data(routine(rdram, ctx, fn::load_expansion_data_c), data_c, true);
}
void load_expansion_data_d(uint8_t* rdram, recomp_context* ctx) {
    load_data(routine(rdram, ctx, fn::load_expansion_data_d), data_d, true);
}
void load_expansion_data_e(uint8_t* rdram, recomp_context* ctx) {
    load_data(routine(rdram, ctx, fn::load_expansion_data_e), data_e, false);
}

void queue_overlays_64_65(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_overlays_64_65);
    const mem_ref<uint32_t>& word = ram::expansion_group_word(rdram);
    if ((word & unit_sections_64_65) != 0) {
        r.ret(1);
        return;
    }
    word = (word | unit_sections_64_65) & ~unit_bit_10;
    r.call(frontend::fn::spawn_delayed_task, fn::load_overlay_64_step, section_64_delay_frames);
    r.call(frontend::fn::spawn_delayed_task, fn::load_overlay_65_step, section_65_delay_frames);
    r.ret(0);
}

void load_overlay_64_step(uint8_t* rdram, recomp_context* ctx) {
    load_step(routine(rdram, ctx, fn::load_overlay_64_step), section(64));
}
void load_overlay_65_step(uint8_t* rdram, recomp_context* ctx) {
    load_step(routine(rdram, ctx, fn::load_overlay_65_step), section(65));
}

void end_task_step_a(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::end_task_step_a).call(frontend::fn::end_current_task);
}
void end_task_step_b(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::end_task_step_b).call(frontend::fn::end_current_task);
}

} // namespace

routine_table expansion_loader_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_overlay_62),
        US_ROUTINE(load_overlay_63),
        US_ROUTINE(load_expansion_data_e),
        US_ROUTINE(load_expansion_data_a),
        US_ROUTINE(load_expansion_data_b),
        US_ROUTINE(load_expansion_data_d),
        US_ROUTINE(load_expansion_data_c),
        US_ROUTINE(queue_overlays_64_65),
        US_ROUTINE(load_overlay_64_step),
        US_ROUTINE(load_overlay_65_step),
        US_ROUTINE(end_task_step_a),
        US_ROUTINE(end_task_step_b),
    };
    return {main_segment, table};
}

} // namespace us::kernel
