// The loaders of the overlay sections that share the console's memory slots, and the group bits
// in `overlay_group_word` that let a scene ask for a group every time and load it only once.
#include "us_kernel/routines.hpp"

#include "section_load.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

// The data variants of section 18, copied over its code once it has run.
constexpr rom_section section_18_data_0{
    0x317040, 0x317040 + 6400, us::frontend::fn::apply_variant_patches_s18.addr.vram, 0x801F15B0, 0};
// The two variants lie back to back in ROM, since 0x317040 + 6400 is 0x318940, and both go to the
// same address. A bss size of 0 leaves the clearing step of copy_rom_section with nothing to do.
constexpr rom_section section_18_data_1{
    0x318940, 0x318940 + 11840, us::frontend::fn::apply_variant_patches_s18.addr.vram, 0x801F2AF0, 0};

// Group bits.
constexpr uint32_t group_match_1_2 = 0x1;
constexpr uint32_t group_front_end_17 = 0x2;
// load_match_overlays_1_2 drops these three bits together, so a later load_overlay_17 finds its
// own bit 0x2 clear and copies section 17 again.
constexpr uint32_t group_front_end_bits = 0x2 | 0x4 | 0x8;
constexpr uint32_t group_23_24 = 0x10;
constexpr uint32_t group_49_50_51 = 0x20;
constexpr uint32_t group_bit_40 = 0x40;
constexpr uint32_t group_screen_200 = 0x200;
constexpr uint32_t group_reload_modules = 0x2000;
constexpr uint32_t group_section_9 = 0x8000;
// Dropped when section 17 is claimed, so the groups 1/2, 23/24 and 49/50/51 are copied again on
// their next request. The reload bit 0x2000 and the section 9 bit 0x8000 are not in the mask and
// survive.
constexpr uint32_t group_cleared_by_front_end = 0x1 | 0x10 | 0x20 | 0x400 | 0x800 | 0x4000;

constexpr uint8_t match_mode_10_modules = 9;
constexpr uint8_t scene_mode_section_5 = 1;
constexpr uint8_t scene_mode_section_11 = 10;

constexpr uint32_t pieces = 16;
constexpr uint32_t data_variant_shift = 30;

mem_ref<uint32_t> group_word(const routine& r) { return r.view<game_state>(game_state_addr).overlay_group_word(); }

// A group loader: false when its bit is already set, otherwise the word gets its bit and
// loses the listed ones before anything is copied.
bool claim_group(const routine& r, uint32_t bit, uint32_t clear) {
    // This refers to the word in console memory, so the assignment below changes the shared state
    // and not a local copy.
    const mem_ref<uint32_t>& word = group_word(r);
    if ((word & bit) != 0) {
        return false;
    }
    // For example, a word of 0x12 that claims 0x1 and clears 0xE becomes 0x13 and then 0x11: the
    // front-end bit goes, while the 23/24 bit stays.
    word = (word | bit) & ~clear;
    return true;
}

// A match mode of 9 takes section 10, a file list and section 6. Other modes take section 4, then
// section 5 in scene mode 1 or section 6 otherwise. The group word is not looked at here, so the
// caller decides whether a load is due.
void load_mode_modules(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (ram::match_mode(rdram) == match_mode_10_modules) {
        load_rom_section(r, section(10));
        r.call(fn::queue_file_list, ram::mode10_file_list);
        r.call(fn::load_overlay_6);
        return;
    }
    load_rom_section(r, section(4));
    r.call(ram::match_scene_mode(rdram) == scene_mode_section_5 ? fn::load_overlay_5 : fn::load_overlay_6);
}

// Splits one ROM range into count transfers and raises the busy flag around each of them, so the
// flag drops to 0 between pieces instead of staying up for the whole range.
void dma_rom_in_pieces(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dma_rom_in_pieces);
    auto [start, end, destination, count] = r.args<uint32_t, uint32_t, uint32_t, int32_t>();
    // Rounding down to a multiple of 8 keeps the step between pieces 8-byte aligned. With 1000
    // bytes and 16 pieces, 62 becomes 56.
    const uint32_t piece = static_cast<uint32_t>(r.div(static_cast<int32_t>(end - start), count)) & ~7u;
    uint32_t from = start;
    for (int32_t i = 0; i < count - 1; i++) {
        ram::overlay_dma_busy(rdram) = 1;
        r.call(fn::dma_rom_to_ram, from, destination, piece);
        from += piece;
        destination += piece;
        ram::overlay_dma_busy(rdram) = 0;
    }
    // The last transfer runs up to end, so it picks up what the rounding left over: after 15
    // pieces of 56 bytes, 160 of the 1000 remain. With a count of 1 the loop is skipped and this
    // copies the whole range.
    ram::overlay_dma_busy(rdram) = 1;
    r.call(fn::dma_rom_to_ram, from, destination, end - from);
    ram::overlay_dma_busy(rdram) = 0;
}

void load_match_overlays_1_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_match_overlays_1_2);
    if (!claim_group(r, group_match_1_2, group_front_end_bits)) {
        // Sections 1 and 2 are already in place, but another loader may have asked for the mode's
        // modules to be copied again, which this call checks.
        r.call(fn::load_match_mode_modules);
        return;
    }
    load_rom_section(r, section(1));
    load_rom_section(r, section(2));
    // The first load brings the modules along without asking for or settling a reload: a
    // reload request stays set for the next call.
    load_mode_modules(r);
}

void load_match_mode_modules(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_match_mode_modules);
    const mem_ref<uint32_t>& word = group_word(r);
    // Either bit is enough. The reload bit is used up below, while the section 9 bit stays set, so
    // with that bit each call copies the modules again.
    if ((word & (group_reload_modules | group_section_9)) == 0) {
        return;
    }
    word &= ~group_reload_modules;
    load_mode_modules(r);
}

// Leaves a reload request behind, which makes the next load_match_mode_modules bring the mode's
// modules back after section 3 was loaded.
void load_overlay_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_3);
    group_word(r) |= group_reload_modules;
    load_rom_section(r, section(3));
}

void load_overlay_5(uint8_t* rdram, recomp_context* ctx) {
    load_rom_section_in_pieces(routine(rdram, ctx, fn::load_overlay_5), section(5));
}
void load_overlay_6(uint8_t* rdram, recomp_context* ctx) {
    load_rom_section_in_pieces(routine(rdram, ctx, fn::load_overlay_6), section(6));
}

// Sets the section 9 bit without testing it first, so the two sections are copied on each call.
// The bit then makes load_match_mode_modules reload the modules.
void load_overlays_9_with_11_or_12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlays_9_with_11_or_12);
    group_word(r) |= group_section_9;
    load_rom_section_in_pieces(r, section(9));
    const bool eleven = ram::match_scene_mode(rdram) == scene_mode_section_11;
    load_rom_section_in_pieces(r, eleven ? section(11) : section(12));
}

void load_overlays_23_24(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlays_23_24);
    if (!claim_group(r, group_23_24, group_bit_40)) {
        return;
    }
    load_rom_section(r, section(23));
    load_rom_section(r, section(24));
}

void load_overlays_49_50_51(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlays_49_50_51);
    if (!claim_group(r, group_49_50_51, group_screen_200)) {
        return;
    }
    load_rom_section(r, section(49));
    r.call(fn::load_overlay_50);
    r.call(fn::load_overlay_51);
}

// There is no claim here: the sections are copied on each call, and the word only loses bit 0x200.
void load_overlays_49_52_53_54(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlays_49_52_53_54);
    group_word(r) &= ~group_screen_200;
    load_rom_section(r, section(49));
    r.call(fn::load_overlay_52);
    r.call(fn::load_overlay_53);
    r.call(fn::load_overlay_54);
}

// The loaders of one section each.
void load_one_section(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t number) {
    // No group bit is involved, so a caller that wants to avoid a repeated copy has to check
    // before it calls.
    load_rom_section(routine(rdram, ctx, id), section(number));
}
void load_overlay_50(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_50, 50); }
void load_overlay_51(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_51, 51); }
void load_overlay_52(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_52, 52); }
void load_overlay_53(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_53, 53); }
void load_overlay_54(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_54, 54); }
void load_overlay_25(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_25, 25); }
void load_overlay_56(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_56, 56); }
void load_overlay_21(uint8_t* rdram, recomp_context* ctx) { load_one_section(rdram, ctx, fn::load_overlay_21, 21); }

// Copies nothing. It only makes the next load_overlay_17 see its group as not loaded.
void clear_front_end_group_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_front_end_group_bits);
    group_word(r) &= ~group_front_end_bits;
}

void load_overlay_17(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_17);
    if (!claim_group(r, group_front_end_17, group_cleared_by_front_end)) {
        return;
    }
    load_rom_section(r, section(17));
    // Runs only after a successful claim. call_load_overlay_18_and_data is the way to refresh
    // section 18 without touching the group word.
    r.call(fn::load_overlay_18_and_data);
}

void load_overlay_18_and_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_18_and_data);
    load_rom_section(r, section(18));
    // This has to run between the two copies: it needs the code of section 18 in memory, and the
    // data variant then overwrites that code.
    r.call(frontend::fn::run_variant_patches_s18);
    // The data variant goes over the set-up code just run, in the same slot.
    switch (r.view<game_state>(game_state_addr).flag_word() >> data_variant_shift) {
    case 0:
        // The top two bits of the flag word choose the variant, so 0x40000000 gives 1. With the
        // highest bit set neither case matches and the code of section 18 stays in place.
        copy_rom_section(r, section_18_data_0);
        break;
    case 1:
        copy_rom_section(r, section_18_data_1);
        break;
    default:
        break;
    }
}

void call_load_overlay_18_and_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_load_overlay_18_and_data);
    r.call(fn::load_overlay_18_and_data);
}

} // namespace

// The transfer takes a length and not an end address. The busy flag is left to the caller:
// load_rom_section raises it, while the data variants of section 18 are copied without it.
void copy_rom_section(const routine& r, const rom_section& s) {
    r.call(fn::dma_rom_to_ram, s.rom_start, s.vram, s.rom_end - s.rom_start);
    r.call(os::fn::bzero, s.bss, s.bss_bytes);
}

// The busy flag covers both the transfer and the clearing of the bss.
void load_rom_section(const routine& r, const rom_section& s) {
    ram::overlay_dma_busy(r.rdram()) = 1;
    copy_rom_section(r, s);
    ram::overlay_dma_busy(r.rdram()) = 0;
}

// Here dma_rom_in_pieces handles the busy flag, so it is already 0 while the bss is cleared,
// unlike in load_rom_section.
void load_rom_section_in_pieces(const routine& r, const rom_section& s) {
    r.call(fn::dma_rom_in_pieces, s.rom_start, s.rom_end, s.vram, pieces);
    r.call(os::fn::bzero, s.bss, s.bss_bytes);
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

} // namespace us::kernel
