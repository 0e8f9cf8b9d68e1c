// Model instances: the pool of 35 figure records, their initial state, the reset that empties
// the pool with the engine's instance globals, flag changes that re-apply the detail level, and
// the pause that freezes every instance's animation fields until a refresh restores them.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/scene3d.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {
namespace {

// Set in instance_control while the pause tables hold the saved state. Pause and refresh both test
// it, which keeps them strictly paired.
constexpr uint32_t paused_bit = 0x1;
constexpr int32_t base_level_after_reset = 2;

// The records lie end to end, so the address is the base plus i record sizes. The index is not
// checked; the loops here stay below model_instance_count.
model_instance instance(const routine& r, uint32_t i) {
    return r.view<model_instance>(ram::model_instances + model_instance::size * i);
}

void init_model_instance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_model_instance);
    const auto m = r.arg<model_instance>();
    // The test comes before the decrement, so the unsigned counter runs from node_count - 1 down
    // to 0 and stops without wrapping round.
    for (uint32_t j = model_instance::node_count; j-- > 0;) {
        m.node(j) = 0;
    }
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    for (uint32_t axis = 0; axis < 3; axis++) {
        m.position(axis) = 0.0f;
        // The instance starts at the origin facing +z with +y up, and its look direction agrees
        // with its forward direction.
        m.forward(axis) = forward[axis];
        m.up(axis) = up[axis];
        m.look(axis) = forward[axis];
    }
    // With no flags the built bit is clear too, so set_instance_root_extents passes over this
    // instance.
    m.flags() = 0;
    m.event_value() = 0;
    m.anim_id() = 0;
    m.frame() = 0.0f;
    m.detail_level() = -1;
    m.head_id() = 0;
    m.height() = 150;
    m.build() = 0;
    m.script() = 0;
    m.window_start() = 0.0f;
    m.window_end() = 0.0f;
    m.frame_step() = 0.0f;
    m.blend_frames() = 0;
    for (uint32_t i = 0; i < 6; i++) {
        m.appearance(i) = 0;
    }
}

void reset_model_instances(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_model_instances);
    ram::overlay_hook_object(rdram) = 0;
    // This also drops the paused bit, so a refresh after the reset returns at once and cannot copy
    // old saved state over the fresh records.
    ram::instance_control(rdram) = 0;
    ram::instance_control_copy(rdram) = 0;
    // A body block at the fixed address survives; an allocated one went with the heap.
    if (ram::body_block(rdram) != ram::fixed_body_block) {
        ram::body_block(rdram) = 0;
    }
    r.call(fn::set_base_lod_level, base_level_after_reset);
    for (uint32_t i = 0; i < ram::model_instance_count; i++) {
        const model_instance m = instance(r, i);
        // init_model_instance leaves these two fields alone, so the reset has to clear them
        // itself.
        m.companion() = 0;
        m.anim_state() = 0;
        r.call(fn::init_model_instance, m.addr());
    }
    for (uint32_t word : ram::prop_words) {
        r.span<uint32_t>(word, 1)[0] = 0;
    }
}

void reapply_detail_level(const routine& r, const model_instance& m) {
    // The level itself does not change; it is handed over again so that the callee runs with the
    // new flags. The flags must therefore be stored before this call.
    r.call(fn::set_instance_detail_level, m.addr(), m.detail_level().get());
}

void set_model_instance_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_model_instance_flags);
    const auto [m, bits] = r.args<model_instance, uint32_t>();
    m.flags() |= bits;
    reapply_detail_level(r, m);
}

void clear_model_instance_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_model_instance_flags);
    const auto [m, bits] = r.args<model_instance, uint32_t>();
    // Clearing 0x4 from 0x7 leaves 0x3. The detail level is applied again even when none of the
    // bits were set.
    m.flags() &= ~bits;
    reapply_detail_level(r, m);
}

void set_instance_root_extents(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_instance_root_extents);
    for (uint32_t i = 0; i < ram::model_instance_count; i++) {
        const model_instance m = instance(r, i);
        // Node 0 is the root object's address, and zero means there is none, so it must be tested
        // before the view below is made.
        if ((m.flags() & model_instance::built) == 0 || m.node(0) == 0) {
            continue;
        }
        const auto root = r.view<scene_object>(m.node(0));
        // The box is centred on x and z and stands on y = 0: 10 wide, 10 deep and 12 high.
        const int16_t low[3] = {-5, 0, -5};
        const int16_t high[3] = {5, 12, 5};
        for (uint32_t axis = 0; axis < 3; axis++) {
            root.box_min(axis) = low[axis];
            root.box_max(axis) = high[axis];
        }
    }
}

// Parallel arrays in game memory, where entry i belongs to instance i. The spans are views, so
// writing through them stores the saved state itself.
struct pause_tables {
    mem_span<uint32_t> flags, frames;
    mem_span<int16_t> anim_ids, starts, ends;
};

pause_tables paused(const routine& r) {
    constexpr uint32_t n = ram::model_instance_count;
    return {r.span<uint32_t>(ram::paused_flags, n), r.span<uint32_t>(ram::paused_frames, n),
            r.span<int16_t>(ram::paused_anim_ids, n), r.span<int16_t>(ram::paused_window_starts, n),
            r.span<int16_t>(ram::paused_window_ends, n)};
}

void pause_model_instances(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pause_model_instances);
    // A second pause must not save again: the flags have already lost script_running by then, and
    // the refresh could no longer bring it back.
    if (ram::instance_control(rdram) & paused_bit) {
        return;
    }
    ram::instance_control(rdram) |= paused_bit;
    const pause_tables saved = paused(r);
    for (uint32_t i = 0; i < ram::model_instance_count; i++) {
        const model_instance m = instance(r, i);
        // The window is kept as whole 16-bit numbers, so a start of 12.75 comes back as 12.0.
        saved.starts[i] = static_cast<int16_t>(trunc_w(m.window_start().get()));
        saved.ends[i] = static_cast<int16_t>(trunc_w(m.window_end().get()));
        saved.flags[i] = m.flags().get();
        // Only the low half of the id is kept. It is read back as signed, so 0xFFFF returns as -1.
        saved.anim_ids[i] = static_cast<int16_t>(m.anim_id_bits() & 0xFFFF);
        // The frame is saved as its raw bits, so unlike the window it returns with its fraction
        // intact.
        saved.frames[i] = m.frame_bits().get();
        // This must follow the saving of the flags above, or the saved copy would lack the bit as
        // well.
        m.flags() &= ~model_instance::script_running;
    }
}

void refresh_instance_params(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_instance_params);
    // Without a pause the tables hold old or no data, so nothing may be copied back.
    if ((ram::instance_control(rdram) & paused_bit) == 0) {
        return;
    }
    ram::instance_control(rdram) &= ~paused_bit;
    const pause_tables saved = paused(r);
    for (uint32_t i = 0; i < ram::model_instance_count; i++) {
        const model_instance m = instance(r, i);
        m.window_start() = static_cast<float>(saved.starts[i].get());
        m.window_end() = static_cast<float>(saved.ends[i].get());
        // The whole word is replaced, so flag changes made during the pause are lost and
        // script_running returns only where it was set before. The detail level is not applied
        // again here.
        m.flags() = saved.flags[i].get();
        m.anim_id() = saved.anim_ids[i].get();
        m.frame_bits() = saved.frames[i].get();
    }
}

// These do nothing but are still entered in the table below, so a call to one of them returns with
// registers and memory unchanged.
void empty_instance_routine_a(uint8_t*, recomp_context*) {}
void empty_instance_routine_b(uint8_t*, recomp_context*) {}
void empty_instance_routine_c(uint8_t*, recomp_context*) {}

} // namespace

routine_table model_instance_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_model_instance),      US_ROUTINE(set_model_instance_flags),
        US_ROUTINE(clear_model_instance_flags), US_ROUTINE(reset_model_instances),
        US_ROUTINE(empty_instance_routine_a), US_ROUTINE(pause_model_instances),
        US_ROUTINE(refresh_instance_params),  US_ROUTINE(empty_instance_routine_b),
        US_ROUTINE(empty_instance_routine_c), US_ROUTINE(set_instance_root_extents),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
