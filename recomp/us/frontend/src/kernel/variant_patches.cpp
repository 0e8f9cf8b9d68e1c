// The variant patch overlays (sections 18 and 59): words of the resident front end that must
// match the game's data variant, written once right after the overlay is loaded.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

// Copies one of two prepared sets of words over scattered target addresses, chosen by the top two
// bits of the game state's flag word. For each section a run routine works out the variant and
// calls the matching apply routine, which walks that section's patch tables. Both sections share
// the same two templates of work and differ only in their tables and routine ids.
constexpr uint32_t variant_patch_section_18 = 18;
constexpr uint32_t variant_patch_section_59 = 59;
constexpr uint32_t data_variant_shift = 30;

// A run of target addresses and, per variant, as many values in the same order.
struct patch_table {
    // Address of an array of addresses, not of the words to be patched.
    uint32_t targets;
    uint32_t count;
    uint32_t values[2];
};

// The arrays lie back to back: 173 words from 0x801EFDC0 end at 0x801F0074, where the second
// target list starts. After its 6 words come variant 0's values in the same layout, then variant
// 1's.
constexpr patch_table patches_s18[] = {
    {0x801EFDC0, 173, {0x801F008C, 0x801F0358}},
    {0x801F0074, 6, {0x801F0340, 0x801F060C}},
};
// Same layout with three runs, 254 + 33 + 3 = 290 words per block, so the counts and addresses
// must be changed together.
constexpr patch_table patches_s59[] = {
    {0x803FAA20, 254, {0x803FAEA8, 0x803FB330}},
    {0x803FAE18, 33, {0x803FB2A0, 0x803FB728}},
    {0x803FAE9C, 3, {0x803FB324, 0x803FB7AC}},
};

// N is deduced from the array, so a table added to a section is picked up without a separate
// count.
template <size_t N>
void apply_patches(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const patch_table (&tables)[N]) {
    const routine r(rdram, ctx, id);
    const auto [variant] = r.args<uint8_t>();
    // The third and fourth variants write nothing.
    if (variant > 1) {
        return;
    }
    for (const patch_table& t : tables) {
        const auto targets = r.span<uint32_t>(t.targets, t.count);
        // The variant indexes a two-element array, which is why values above 1 have to be turned
        // away first.
        const auto values = r.span<uint32_t>(t.values[variant], t.count);
        for (uint32_t i = 0; i < t.count; i++) {
            const uint32_t target = targets[i];
            const uint32_t value = values[i];
            // Every target is written through its own one-word span, since the targets need not be
            // adjacent.
            r.span<uint32_t>(target, 1)[0] = value;
        }
    }
}

void run_patches(uint8_t* rdram, recomp_context* ctx, const routine_id& id, const routine_id& apply) {
    const routine r(rdram, ctx, id);
    // Shifting a 32-bit word right by 30 leaves 0 to 3: 0x40000000 gives variant 1.
    const uint32_t variant = r.view<game_state>(game_state_addr).flag_word() >> data_variant_shift;
    r.call(apply, static_cast<uint8_t>(variant));
}

void apply_variant_patches_s18(uint8_t* rdram, recomp_context* ctx) {
    apply_patches(rdram, ctx, fn::apply_variant_patches_s18, patches_s18);
}
void run_variant_patches_s18(uint8_t* rdram, recomp_context* ctx) {
    run_patches(rdram, ctx, fn::run_variant_patches_s18, fn::apply_variant_patches_s18);
}
void apply_variant_patches_s59(uint8_t* rdram, recomp_context* ctx) {
    apply_patches(rdram, ctx, fn::apply_variant_patches_s59, patches_s59);
}
void run_variant_patches_s59(uint8_t* rdram, recomp_context* ctx) {
    run_patches(rdram, ctx, fn::run_variant_patches_s59, fn::apply_variant_patches_s59);
}

} // namespace

routine_table variant_patch_routines_s18() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_variant_patches_s18),
        US_ROUTINE(run_variant_patches_s18),
    };
    return {variant_patch_section_18, table};
}

// The section number returned here ties these routines to section 59; the section 18 pair is kept
// in its own table.
routine_table variant_patch_routines_s59() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_variant_patches_s59),
        US_ROUTINE(run_variant_patches_s59),
    };
    return {variant_patch_section_59, table};
}

} // namespace us::frontend
