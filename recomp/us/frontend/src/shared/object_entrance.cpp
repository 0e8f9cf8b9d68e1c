// Steppers that make a 3D screen object enter: alpha up to opaque, scale up to its resting 0.01,
// a turn brought back to 0, and the test whether every field has come to rest. Each tests before
// it steps, so the last step may pass the resting value and the next call sets it exactly.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr int16_t opaque = 255;
constexpr float resting_scale = 0.01f;
constexpr float scale_step = 0.00045f;
constexpr float turn_step = 45.0f;
constexpr float turn_limit = 1440.0f;

void raise_level_94(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_level_94);
    const scene_object o = r.arg<scene_object>();
    const int16_t alpha = static_cast<int16_t>(o.alpha().get());
    o.alpha() = static_cast<uint16_t>(alpha < 245 ? alpha + 10 : opaque);
}

void grow_object_scale_xy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grow_object_scale_xy);
    const scene_object o = r.arg<scene_object>();
    const auto grow = [](const mem_ref<float>& scale) {
        const float v = scale;
        scale = v < resting_scale ? v + scale_step : resting_scale;
    };
    grow(o.scale_x());
    grow(o.scale_y());
}

// A value on the wrong side of zero for the direction becomes 0 at once.
void step_toward_zero(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const auto [o, rising] = r.args<scene_object, uint8_t>();
    const mem_ref<float> v = o.word_64_float();
    const float value = v;
    if (rising != 0) {
        v = value < 0.0f ? value + 1.0f : 0.0f;
    } else {
        v = value > 0.0f ? value - 1.0f : 0.0f;
    }
}
void step_float_64_toward_zero(uint8_t* rdram, recomp_context* ctx) {
    step_toward_zero(rdram, ctx, fn::step_float_64_toward_zero);
}
void step_float_64_toward_zero_b(uint8_t* rdram, recomp_context* ctx) {
    step_toward_zero(rdram, ctx, fn::step_float_64_toward_zero_b);
}

void turn_object_angle_68(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_object_angle_68);
    const auto [o, negative] = r.args<scene_object, uint8_t>();
    const mem_ref<float> v = o.word_68_float();
    const float value = v;
    if (negative != 0) {
        v = value > -turn_limit ? value - turn_step : -turn_limit;
    } else {
        v = value < turn_limit ? value + turn_step : turn_limit;
    }
}

void is_object_entrance_running(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_object_entrance_running);
    const scene_object o = r.arg<scene_object>();
    // 0.0 of either sign is at rest.
    const bool at_rest = static_cast<int16_t>(o.alpha().get()) == opaque && o.word_60_float() == 0.0f &&
                         o.word_64_float() == 0.0f && o.word_68_float() == 0.0f && o.scale_x() == resting_scale &&
                         o.scale_y() == resting_scale;
    r.ret(at_rest ? 0 : 1);
}

} // namespace

routine_table object_entrance_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(raise_level_94),
        US_ROUTINE(grow_object_scale_xy),
        US_ROUTINE(turn_object_angle_68),
        US_ROUTINE(step_float_64_toward_zero),
        US_ROUTINE(step_float_64_toward_zero_b),
        US_ROUTINE(is_object_entrance_running),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
