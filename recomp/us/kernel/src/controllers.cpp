// The four controller ports as the game sees them: one 10-byte record per port in the game
// state, refreshed once per frame from the console's pad records.
#include "us_kernel/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::kernel {
namespace {

constexpr uint32_t port_count = 4;
constexpr uint32_t event_si = 5;
constexpr uint32_t recv_blocking = 1;
constexpr uint32_t mesg_queue_size = 0x18;
constexpr uint32_t pad_size = 6;
constexpr uint32_t status_size = 4;
constexpr uint8_t error_no_answer = 0x08;

// The game's serial-interface queue, which the pak transfers wait on.
void open_serial_queue(const routine& r) {
    r.call(os::fn::osCreateMesgQueue, ram::si_queue, ram::si_queue_buffer, 1);
    r.call(os::fn::osSetEventMesg, event_si, ram::si_queue, 0);
}

void init_controllers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_controllers);
    // A queue of its own for the start-up check, then the bit pattern of answering ports.
    recomp::StackFrame frame(ctx, mesg_queue_size + 8);
    const uint32_t queue = frame.addr(0);
    const uint32_t buffer = frame.addr(mesg_queue_size);
    const uint32_t pattern = frame.addr(mesg_queue_size + 4);
    store<uint8_t>(rdram, pattern, 0);
    r.call(os::fn::osCreateMesgQueue, queue, buffer, 1);
    r.call(os::fn::osSetEventMesg, event_si, queue, 1);
    r.call(os::fn::osContInit, queue, pattern, ram::startup_controller_status);
    open_serial_queue(r);

    const uint8_t answered = load<uint8_t>(rdram, pattern);
    const auto status = r.span<uint8_t>(ram::startup_controller_status, port_count * status_size);
    for (uint32_t p = 0; p < port_count; p++) {
        const bool ok = (answered >> p & 1) != 0 && (status[status_size * p + 3] & error_no_answer) == 0;
        r.at(ram::controller_inputs, p).present() = ok ? 1 : 0;
    }
}

void read_controllers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_controllers);
    r.call(os::fn::osRecvMesg, ram::si_queue, 0, recv_blocking);
    r.call(os::fn::osContGetReadData, ram::pad_array);
    const auto pads = r.span<uint8_t>(ram::pad_array, port_count * pad_size);
    for (uint32_t p = 0; p < port_count; p++) {
        const uint32_t at = pad_size * p;
        const uint16_t now = static_cast<uint16_t>(pads[at] << 8 | pads[at + 1]);
        const controller_input c = r.at(ram::controller_inputs, p);
        const uint16_t before = c.held();
        c.pressed() = static_cast<uint16_t>(now & ~before);
        c.held() = now;
        c.stick_x() = static_cast<int8_t>(static_cast<uint8_t>(pads[at + 2]));
        c.stick_y() = static_cast<int8_t>(static_cast<uint8_t>(pads[at + 3]));
        c.present() = (pads[at + 4] & error_no_answer) == 0 ? 1 : 0;
    }
}

void query_controller_status(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::query_controller_status);
    const auto [array] = r.args<uint32_t>();
    r.call(os::fn::osContStartQuery, ram::si_queue);
    r.call(os::fn::osRecvMesg, ram::si_queue, 0, recv_blocking);
    r.call(os::fn::osContGetQuery, array);
}

void disable_idle_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::disable_idle_timer);
    ram::idle_timer_disabled(rdram) = 1;
}

} // namespace

routine_table controller_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_controllers),
        US_ROUTINE(read_controllers),
        US_ROUTINE(query_controller_status),
        US_ROUTINE(disable_idle_timer),
    };
    return {main_segment, table};
}

} // namespace us::kernel
