// The loaders of the overlay sections that share the console's memory slots, and the group bits
// in `overlay_group_word` that let a scene ask for a group every time and load it only once.
#include "us_kernel/routines.hpp"

#include "librecomp/translated.hpp"
#include "section_load.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/calls.hpp"
#include "us_common/game_state.hpp"
#include "us_common/numbers.hpp"

namespace us {
namespace {

// The data variants of section 18, copied over its code once it has run.
constexpr rom_section section_18_data_0{0x317040, 0x317040 + 6400, 0x801EFCB0, 0x801F15B0, 0};
constexpr rom_section section_18_data_1{0x318940, 0x318940 + 11840, 0x801EFCB0, 0x801F2AF0, 0};

// Group bits.
constexpr uint32_t group_match_1_2 = 0x1;
constexpr uint32_t group_front_end_17 = 0x2;
constexpr uint32_t group_front_end_bits = 0x2 | 0x4 | 0x8;
constexpr uint32_t group_23_24 = 0x10;
constexpr uint32_t group_49_50_51 = 0x20;
constexpr uint32_t group_bit_40 = 0x40;
constexpr uint32_t group_screen_200 = 0x200;
constexpr uint32_t group_reload_modules = 0x2000;
constexpr uint32_t group_section_9 = 0x8000;
constexpr uint32_t group_cleared_by_front_end = 0x1 | 0x10 | 0x20 | 0x400 | 0x800 | 0x4000;

constexpr uint8_t match_mode_10_modules = 9;
constexpr uint8_t scene_mode_section_5 = 1;
constexpr uint8_t scene_mode_section_11 = 10;

constexpr uint32_t pieces = 16;
constexpr uint32_t data_variant_shift = 30;

mem_ref<uint32_t> group_word(uint8_t* rdram, const char* who) {
    return game_state(rdram, game_state_addr, who).overlay_group_word();
}

// A group loader: false when its bit is already set, otherwise the word gets its bit and
// loses the listed ones before anything is copied.
bool claim_group(uint8_t* rdram, uint32_t bit, uint32_t clear, const char* who) {
    auto word = group_word(rdram, who);
    if ((word & bit) != 0) {
        return false;
    }
    word = (word | bit) & ~clear;
    return true;
}

void load_mode_modules(uint8_t* rdram, recomp_context* ctx) {
    if (ram::match_mode(rdram) == match_mode_10_modules) {
        load_rom_section(rdram, ctx, section(10));
        call(rdram, ctx, fn::queue_file_list, ram::mode10_file_list);
        call(rdram, ctx, fn::load_overlay_6);
        return;
    }
    load_rom_section(rdram, ctx, section(4));
    call(rdram, ctx, ram::match_scene_mode(rdram) == scene_mode_section_5 ? fn::load_overlay_5 : fn::load_overlay_6);
}

} // namespace

void copy_rom_section(uint8_t* rdram, recomp_context* ctx, const rom_section& s) {
    call(rdram, ctx, fn::dma_rom_to_ram, s.rom_start, s.vram, s.rom_end - s.rom_start);
    call(rdram, ctx, fn::bzero, s.bss, s.bss_bytes);
}

void load_rom_section(uint8_t* rdram, recomp_context* ctx, const rom_section& s) {
    ram::overlay_dma_busy(rdram) = 1;
    copy_rom_section(rdram, ctx, s);
    ram::overlay_dma_busy(rdram) = 0;
}

void load_rom_section_in_pieces(uint8_t* rdram, recomp_context* ctx, const rom_section& s) {
    call(rdram, ctx, fn::dma_rom_in_pieces, s.rom_start, s.rom_end, s.vram, pieces);
    call(rdram, ctx, fn::bzero, s.bss, s.bss_bytes);
}

void dma_rom_in_pieces(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t start = recomp::arg_u32(ctx, 0);
    const uint32_t end = recomp::arg_u32(ctx, 1);
    uint32_t destination = recomp::arg_u32(ctx, 2);
    const int32_t count = recomp::arg_s32(ctx, 3);
    const uint32_t piece = static_cast<uint32_t>(div_s32(static_cast<int32_t>(end - start), count, fn::dma_rom_in_pieces)) & ~7u;
    uint32_t from = start;
    for (int32_t i = 0; i < count - 1; i++) {
        ram::overlay_dma_busy(rdram) = 1;
        call(rdram, ctx, fn::dma_rom_to_ram, from, destination, piece);
        from += piece;
        destination += piece;
        ram::overlay_dma_busy(rdram) = 0;
    }
    ram::overlay_dma_busy(rdram) = 1;
    call(rdram, ctx, fn::dma_rom_to_ram, from, destination, end - from);
    ram::overlay_dma_busy(rdram) = 0;
}

void load_match_overlays_1_2(uint8_t* rdram, recomp_context* ctx) {
    if (!claim_group(rdram, group_match_1_2, group_front_end_bits, __func__)) {
        call(rdram, ctx, fn::load_match_mode_modules);
        return;
    }
    load_rom_section(rdram, ctx, section(1));
    load_rom_section(rdram, ctx, section(2));
    // The first load brings the modules along without asking for or settling a reload: a
    // reload request stays set for the next call.
    load_mode_modules(rdram, ctx);
}

void load_match_mode_modules(uint8_t* rdram, recomp_context* ctx) {
    auto word = group_word(rdram, __func__);
    if ((word & (group_reload_modules | group_section_9)) == 0) {
        return;
    }
    word = word & ~group_reload_modules;
    load_mode_modules(rdram, ctx);
}

void load_overlay_3(uint8_t* rdram, recomp_context* ctx) {
    auto word = group_word(rdram, __func__);
    word = word | group_reload_modules;
    load_rom_section(rdram, ctx, section(3));
}

void load_overlay_5(uint8_t* rdram, recomp_context* ctx) { load_rom_section_in_pieces(rdram, ctx, section(5)); }
void load_overlay_6(uint8_t* rdram, recomp_context* ctx) { load_rom_section_in_pieces(rdram, ctx, section(6)); }

void load_overlays_9_with_11_or_12(uint8_t* rdram, recomp_context* ctx) {
    auto word = group_word(rdram, __func__);
    word = word | group_section_9;
    load_rom_section_in_pieces(rdram, ctx, section(9));
    const bool eleven = ram::match_scene_mode(rdram) == scene_mode_section_11;
    load_rom_section_in_pieces(rdram, ctx, eleven ? section(11) : section(12));
}

void load_overlays_23_24(uint8_t* rdram, recomp_context* ctx) {
    if (!claim_group(rdram, group_23_24, group_bit_40, __func__)) {
        return;
    }
    load_rom_section(rdram, ctx, section(23));
    load_rom_section(rdram, ctx, section(24));
}

void load_overlays_49_50_51(uint8_t* rdram, recomp_context* ctx) {
    if (!claim_group(rdram, group_49_50_51, group_screen_200, __func__)) {
        return;
    }
    load_rom_section(rdram, ctx, section(49));
    call(rdram, ctx, fn::load_overlay_50);
    call(rdram, ctx, fn::load_overlay_51);
}

void load_overlays_49_52_53_54(uint8_t* rdram, recomp_context* ctx) {
    auto word = group_word(rdram, __func__);
    word = word & ~group_screen_200;
    load_rom_section(rdram, ctx, section(49));
    call(rdram, ctx, fn::load_overlay_52);
    call(rdram, ctx, fn::load_overlay_53);
    call(rdram, ctx, fn::load_overlay_54);
}

void load_overlay_50(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(50)); }
void load_overlay_51(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(51)); }
void load_overlay_52(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(52)); }
void load_overlay_53(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(53)); }
void load_overlay_54(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(54)); }
void load_overlay_25(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(25)); }
void load_overlay_56(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(56)); }
void load_overlay_21(uint8_t* rdram, recomp_context* ctx) { load_rom_section(rdram, ctx, section(21)); }

void clear_front_end_group_bits(uint8_t* rdram, recomp_context*) {
    auto word = group_word(rdram, __func__);
    word = word & ~group_front_end_bits;
}

void load_overlay_17(uint8_t* rdram, recomp_context* ctx) {
    if (!claim_group(rdram, group_front_end_17, group_cleared_by_front_end, __func__)) {
        return;
    }
    load_rom_section(rdram, ctx, section(17));
    call(rdram, ctx, fn::load_overlay_18_and_data);
}

void load_overlay_18_and_data(uint8_t* rdram, recomp_context* ctx) {
    load_rom_section(rdram, ctx, section(18));
    call(rdram, ctx, fn::run_section18_setup);
    // The data variant goes over the set-up code just run, in the same slot.
    switch (game_state(rdram, game_state_addr, __func__).flag_word() >> data_variant_shift) {
    case 0:
        copy_rom_section(rdram, ctx, section_18_data_0);
        break;
    case 1:
        copy_rom_section(rdram, ctx, section_18_data_1);
        break;
    default:
        break;
    }
}

void call_load_overlay_18_and_data(uint8_t* rdram, recomp_context* ctx) {
    call(rdram, ctx, fn::load_overlay_18_and_data);
}

routine_table overlay_loader_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(dma_rom_in_pieces),
        US_ROUTINE(load_overlay_3),
        US_ROUTINE(load_match_mode_modules),
        US_ROUTINE(load_overlays_9_with_11_or_12),
        US_ROUTINE(load_match_overlays_1_2),
        US_ROUTINE(load_overlays_23_24),
        US_ROUTINE(load_overlay_50),
        US_ROUTINE(load_overlay_51),
        US_ROUTINE(load_overlays_49_50_51),
        US_ROUTINE(load_overlays_49_52_53_54),
        US_ROUTINE(load_overlay_5),
        US_ROUTINE(load_overlay_6),
        US_ROUTINE(load_overlay_25),
        US_ROUTINE(load_overlay_56),
        US_ROUTINE(load_overlay_52),
        US_ROUTINE(load_overlay_53),
        US_ROUTINE(load_overlay_54),
        US_ROUTINE(clear_front_end_group_bits),
        US_ROUTINE(load_overlay_17),
        US_ROUTINE(load_overlay_18_and_data),
        US_ROUTINE(load_overlay_21),
        US_ROUTINE(call_load_overlay_18_and_data),
    };
    return {main_segment, table};
}

} // namespace us
