#pragma once
// Keeping a figure out of the centre circle before a kick-off: a figure closer than about 140 to
// the centre spot goes to 99 on its own bearing. The kick-off placement of the match
// initialisation and the pre-match scene's formation placement both do this, with one body.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::match {

// The routine body, for each address the game has it at: (figure, squared distance as a float).
template <const routine_id& Id>
void push_out_of_centre(uint8_t* rdram, recomp_context* ctx) {
    constexpr float inside_squared = 19602.0f;
    constexpr float pushed_radius = 99.0f;
    const routine r(rdram, ctx, Id);
    const auto [f, d2] = r.args<match_figure, float>();
    if (!(inside_squared > d2)) {
        return;
    }
    const float angle = r.call<float>(engine::fn::atan2_by_table, f.pos_x().get(), f.pos_z().get());
    f.pos_z() = r.call<float>(os::fn::cosf, angle) * pushed_radius;
    f.pos_x() = r.call<float>(os::fn::sinf, angle) * pushed_radius;
    r.call(fn::update_object_model_transform, f.addr());
}

} // namespace us::match
