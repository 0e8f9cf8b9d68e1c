// How a front-end task step calls another routine, directly or from a table, with the task
// and its object as arguments.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Calls `target` with a0 = the current task and a1 = its object; v0 is the routine's.
void call_for_current_task(const routine& r, fn_addr target) {
    uint8_t* rdram = r.rdram();
    ram::current_screen_entry(rdram) = target;
    const fe_task task = r.view<fe_task>(frontend::ram::current_task(rdram));
    const uint32_t object = task.object();
    r.call(target, task.addr(), object);
}

void call_with_task_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_with_task_object);
    const auto [target, table] = r.args<fn_addr, uint32_t>();
    ram::current_exit_table(rdram) = table;
    call_for_current_task(r, target);
}

void call_task_table_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_task_table_entry);
    const uint32_t index = r.arg<uint16_t>();
    const mem_span<fn_addr> table = r.span<fn_addr>(ram::current_exit_table(rdram) + 4 * index, 1);
    call_for_current_task(r, table[0]);
}

} // namespace

routine_table task_call_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(call_with_task_object),
        US_ROUTINE(call_task_table_entry),
    };
    return {main_segment, table};
}

} // namespace us::engine
