// The release patch section that scene groups R, U and V load: right after the copy it writes
// the words of the console's release variant over a list of addresses in the groups' overlays,
// before the kernel replaces the section with the variant's data block.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s58 {
namespace {

template <uint32_t Count>
void write_patch_list(const routine& r, const global_array<uint32_t, Count>& targets, const global_array<uint32_t, Count>& values) {
    for (uint32_t i = 0; i < Count; i++) {
        const uint32_t target = r.at(targets, i);
        // A word store to an unaligned address is an address error on the console.
        if (target % 4 != 0) {
            r.fatal("patch target 0x%08X of entry %u is not word-aligned\n", target, i);
        }
        r.span<uint32_t>(target, 1)[0] = r.at(values, i).get();
    }
}

void apply_release_patch_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_release_patch_table);
    switch (r.arg<uint8_t>()) {
    case 0:
        write_patch_list(r, ram::patch_targets_a, ram::patch_values_a0);
        write_patch_list(r, ram::patch_targets_b, ram::patch_values_b0);
        break;
    case 1:
        write_patch_list(r, ram::patch_targets_a, ram::patch_values_a1);
        write_patch_list(r, ram::patch_targets_b, ram::patch_values_b1);
        break;
    default:
        // Variants 2 and 3 keep the section's words as they are.
        break;
    }
}

void apply_release_patches(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::apply_release_patches);
    r.call(fn::apply_release_patch_table, static_cast<uint8_t>(r.view<game_state>(game_state_addr).flag_word() >> 30));
}

} // namespace

routine_table release_patch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_release_patch_table),
        US_SECTION_ROUTINE(frontend, apply_release_patches),
    };
    return {section, table};
}

} // namespace us::screens::s58
