#include "recomp_us/unknown_routines.hpp"

#include <cstdio>
#include <mutex>

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"

namespace us {
namespace {

// Doing nothing is the least each caller needs: the pre-match plate keeps the image it had, the
// controller-pak test screen writes the save as it stands.
template <const routine_id& Id>
void unknown_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    static std::once_flag told;
    std::call_once(told, [] {
        std::fprintf(stderr, "%s is not known to this build; the game goes on without it\n", Id.label);
    });
    r.ret(0);
}

template <const routine_id& Id>
constexpr routine_entry unknown_entry() {
    return {Id.addr.vram, &unknown_routine<Id>, Id.name};
}

constexpr routine_entry plate_columns[] = {
    unknown_entry<frontend::shared::fn::set_plate_column_b1>(),
    unknown_entry<frontend::shared::fn::set_plate_column_b2>(),
};
constexpr routine_entry save_items[] = {
    unknown_entry<engine::fn::reset_save_item_a>(),
};

} // namespace

std::span<const routine_table> unknown_routine_tables() {
    static constexpr routine_table tables[] = {
        {screens::s34::section, plate_columns},
        {main_segment, save_items},
    };
    return tables;
}

} // namespace us
