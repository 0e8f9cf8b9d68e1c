// The variant patch loaded with scene group T: a list of addresses and two lists of words, the
// one of the running variant written over the group's shared data. Variants 2 and 3 keep the
// data as loaded.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s60 {
namespace {

// The variant is the top two bits of the game's flag word.
void s60_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::s60_init);
    const uint32_t variant = r.view<game_state>(game_state_addr).flag_word() >> 30;
    r.call(fn::s60_table_fill, static_cast<uint8_t>(variant));
}

// In list order, so an address listed twice keeps the later word.
void s60_table_fill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::s60_table_fill);
    const uint8_t variant = r.arg<uint8_t>();
    if (variant > 1) {
        return;
    }
    const global_array<uint32_t, ram::patch_count>& values = variant == 0 ? ram::variant0_values : ram::variant1_values;
    for (uint32_t i = 0; i < ram::patch_count; i++) {
        r.span<uint32_t>(r.at(ram::patch_addresses, i), 1)[0] = r.at(values, i).get();
    }
}

} // namespace

routine_table variant_patch_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(frontend, s60_init),
        US_ROUTINE(s60_table_fill),
    };
    return {section, table};
}

} // namespace us::screens::s60
