// Player build curves: three anchor values for a first value around 175, and a second value
// on a 0-100 scale mapped onto them or back.
#include "us_scene3d/routines.hpp"

#include <bit>

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

// The constants the code carries, in single precision.
constexpr float upper_step = std::bit_cast<float>(0x3D23D70Au); // 0.04
// One fiftieth: the lower half of the scale runs from 0 to 50, so p * 0.02 is the fraction of the
// way from lo to mid.
constexpr float percent_step = std::bit_cast<float>(0x3CA3D70Au); // 0.02

struct anchors {
    float lo, mid, hi;
};

// Sorts the byte into tens, shifted down by five: 73 gives 7 - 5 = 2, 49 gives -1 and 0 gives -5.
// From 100 up the result stays at 4, the same as for 90 to 99, so the range is -5 to 4.
void get_player_byte2d_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_byte2d_class);
    const uint32_t figure = r.arg<uint32_t>();
    const uint32_t player = r.span<uint32_t>(figure + 0xB0, 1)[0];
    const uint8_t x = r.view<team_player>(player).data().height_byte();
    const int32_t cls = x < 100 ? x / 10 - 5 : 4;
    r.ret(cls);
    // Has to follow r.ret, since it copies the result register into r3 as well.
    ctx->r3 = ctx->r2;
}

void interpolate_anchor_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::interpolate_anchor_rows);
    const auto [h, out_lo, out_mid, out_hi] = r.args<float, uint32_t, uint32_t, uint32_t>();
    const mem_span<float> upper = r.span<float>(ram::anchor_row_upper, 3);
    const mem_span<float> middle = r.span<float>(ram::anchor_row_middle, 3);
    const mem_span<float> lower = r.span<float>(ram::anchor_row_lower, 3);
    float out[3];
    // Exactly 175 gives t = 0 and so the middle row; 200 gives t = 1, the upper row. t is not
    // clamped, so larger values continue along the same line past the upper row.
    if (h >= 175.0f) {
        const float t = (h - 175.0f) * upper_step;
        for (uint32_t j = 0; j < 3; j++) {
            out[j] = middle[j] + (upper[j] - middle[j]) * t;
        }
    } else {
        // The anchor and slope are doubles, so the subtraction and product run in double and are
        // narrowed once at the end. Doing this in single precision could change the last bits of
        // t.
        const float t = static_cast<float>((static_cast<double>(h) - ram::curve_lower_anchor(rdram)) * ram::curve_lower_slope(rdram));
        for (uint32_t j = 0; j < 3; j++) {
            out[j] = lower[j] + (middle[j] - lower[j]) * t;
        }
    }
    r.span<float>(out_lo, 1)[0] = out[0];
    r.span<float>(out_mid, 1)[0] = out[1];
    r.span<float>(out_hi, 1)[0] = out[2];
}

// The anchors of h, through interpolate_anchor_rows into three floats on the caller's stack.
anchors anchors_of(const routine& r, float h) {
    // The three outputs sit at offsets 16, 20 and 24, above the 16 bytes that the MIPS o32
    // convention sets aside for the callee's arguments. They are adjacent so that one span can
    // read them back.
    const recomp::StackFrame frame(r.ctx(), 32);
    r.call(fn::interpolate_anchor_rows, h, frame.addr(16), frame.addr(20), frame.addr(24));
    const mem_span<float> values = r.span<float>(frame.addr(16), 3);
    return {values[0], values[1], values[2]};
}

void map_percent_to_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::map_percent_to_value);
    const auto [h, p] = r.args<float, float>();
    const anchors a = anchors_of(r, h);
    // With anchors 10, 20 and 40, p = 25 gives 10 + 25 * 10 * 0.02 = 15. A p of exactly 50 takes
    // the other branch, where the offset is zero and the result is mid itself.
    if (p < 50.0f) {
        r.ret(a.lo + p * (a.mid - a.lo) * percent_step);
        return;
    }
    const float span = a.hi - a.mid;
    r.ret(static_cast<float>(static_cast<double>(a.mid) + static_cast<double>(span) * (static_cast<double>(p) - 50.0) * ram::curve_upper_slope(rdram)));
}

void map_value_to_percent_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::map_value_to_percent_b);
    const auto [h, v] = r.args<float, float>();
    const anchors a = anchors_of(r, h);
    // Equal anchors divide by zero as the console's float unit does: no trap.
    if (a.mid <= v) {
        // Inverse of the upper half: with anchors 10, 20 and 40, v = 30 gives 10 * 50 / 20 + 50 =
        // 75. Values above hi give more than 100.
        r.ret((v - a.mid) * 50.0f / (a.hi - a.mid) + 50.0f);
    } else {
        // With the same anchors v = 15 gives 5 * 50 / 10 = 25; a v below lo comes out negative.
        r.ret((v - a.lo) * 50.0f / (a.mid - a.lo));
    }
}

} // namespace

routine_table build_curve_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_player_byte2d_class),
        US_ROUTINE(interpolate_anchor_rows),
        US_ROUTINE(map_percent_to_value),
        US_ROUTINE(map_value_to_percent_b),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
