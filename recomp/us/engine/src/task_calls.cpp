// How a front-end task step calls another routine, directly or from a table, with the task
// and its object as arguments.
#include "us_engine/routines.hpp"

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/calls.hpp"

namespace us {
namespace {

// Calls `routine` with a0 = the current task and a1 = its object; v0 is the routine's.
void call_for_current_task(uint8_t* rdram, recomp_context* ctx, uint32_t routine, const char* who) {
    ram::last_task_routine(rdram) = routine;
    const uint32_t task = ram::current_task(rdram);
    require_range(task + ram::task_object_offset, 4, who);
    const uint32_t object = load<uint32_t>(rdram, task + ram::task_object_offset);
    call(rdram, ctx, routine, task, object);
}

} // namespace

void call_with_task_object(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t routine = recomp::arg_u32(ctx, 0);
    const uint32_t table = recomp::arg_u32(ctx, 1);
    ram::task_routine_table(rdram) = table;
    call_for_current_task(rdram, ctx, routine, __func__);
}

void call_task_table_entry(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t index = recomp::arg_u16(ctx, 0);
    const uint32_t slot = ram::task_routine_table(rdram) + 4 * index;
    require_range(slot, 4, __func__);
    call_for_current_task(rdram, ctx, load<uint32_t>(rdram, slot), __func__);
}

routine_table task_call_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(call_with_task_object),
        US_ROUTINE(call_task_table_entry),
    };
    return {main_segment, table};
}

} // namespace us
