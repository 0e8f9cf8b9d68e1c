// The game's coprocessor scheduler: one thread that owns the signal and display processors,
// takes audio and graphics tasks from its command queue, gives audio precedence at every
// retrace, binds frame buffers to graphics tasks as it starts them, and does the kernel's
// per-retrace housekeeping.
#include "us_kernel/routines.hpp"

#include <algorithm>

#include "field_counters.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/routine.hpp"
#include "us_common/rumble_record.hpp"

namespace us::kernel {
namespace {

// These values arrive on the one interrupt queue, and scheduler_thread_main picks a handler by
// them. They are the scheduler's own numbers and differ from the event numbers below, which tell
// the system which interrupt to attach.
constexpr uint32_t message_task_queued = 665;
constexpr uint32_t message_retrace = 666;
constexpr uint32_t message_rsp_done = 667;
constexpr uint32_t message_rdp_done = 668;
constexpr uint32_t message_pre_nmi = 669;

constexpr uint32_t event_sp = 4;
constexpr uint32_t event_dp = 9;
constexpr uint32_t event_pre_nmi = 14;
constexpr uint32_t vi_manager_priority = 254;
// This is the size of one entry in the video mode table: mode 2 starts 160 bytes in.
constexpr uint32_t video_mode_bytes = 80;
constexpr uint32_t scheduler_thread_id = 4;
// The delay counts finished display processor tasks, not retraces. Until it reaches 0, newly
// queued tasks wait for the next retrace.
constexpr int32_t initial_immediate_task_delay = 30;

constexpr uint32_t type_gfx = 1;
constexpr uint32_t type_audio = 2;

// The same two bits serve as a task's outstanding work in its state, as its needs in its flags,
// and as the mask of free processors that the scheduling routines pass around.
constexpr uint32_t needs_rdp = 0x01;
constexpr uint32_t needs_rsp = 0x02;
constexpr uint32_t both_processors = needs_rsp | needs_rdp;
// The two yield marks live in a task's state, while swap_flags and kind_mask are applied to its
// flags. The shared bit 0x20 therefore has no link between the two.
constexpr uint32_t yield_requested = 0x10;
constexpr uint32_t yielded = 0x20;
constexpr uint32_t swap_flags = 0x60;
// The kind includes the two processor bits. Kind 3 needs both at once, while kind 7 has both bits
// plus 4 and runs its two halves one after the other.
constexpr uint32_t kind_mask = 0x07;

constexpr int32_t unblank_floor = -101;
constexpr int32_t unblank_show = -52;


// The sends and jams below use the same two values to choose between waiting and returning at
// once.
constexpr uint32_t recv_blocking = 1;
constexpr uint32_t recv_non_blocking = 0;

scheduler_state scheduler(const routine& r) { return r.arg<scheduler_state>(); }

// One message from a queue without waiting: the message, or nothing when the queue is empty.
bool receive_now(const routine& r, uint32_t queue, uint32_t& message) {
    recomp::StackFrame frame(r.ctx(), 8);
    const auto got = r.call<int32_t>(os::fn::osRecvMesg, queue, frame.addr(), recv_non_blocking);
    // The word is loaded even when the queue was empty, so callers may use it only when the result
    // is true.
    message = load<uint32_t>(r.rdram(), frame.addr());
    return got == 0;
}

// The task's own next link is left untouched here. add_task clears it afterwards, and without that
// an old link would stay behind the new tail.
void append_to(const routine& r, const mem_ref<uint32_t>& head, const mem_ref<uint32_t>& tail, const gfx_task& t) {
    if (tail != 0) {
        r.view<gfx_task>(tail).next() = t.addr();
    } else {
        head = t.addr();
    }
    tail = t.addr();
}

// Takes the head of a list: the next one becomes the head, and the tail goes when it empties.
void leave_list(const mem_ref<uint32_t>& head, const mem_ref<uint32_t>& tail, const gfx_task& t) {
    head = t.next().get();
    if (head == 0) {
        tail = 0;
    }
}

// Offers the free processors to the queued tasks and starts what they took.
void schedule(const routine& r, const scheduler_state& s, uint32_t avail) {
    recomp::StackFrame frame(r.ctx(), 8);
    // Both out words start at 0 because take_next_tasks writes just the ones it fills, and
    // start_tasks reads 0 as no task for that processor.
    store<uint32_t>(r.rdram(), frame.addr(0), 0);
    store<uint32_t>(r.rdram(), frame.addr(4), 0);
    const uint32_t left = r.call(fn::take_next_tasks, s.addr(), frame.addr(0), frame.addr(4), avail);
    // An unchanged mask means that nothing was taken, so there is nothing to start.
    if (left != avail) {
        r.call(fn::start_tasks, s.addr(), load<uint32_t>(r.rdram(), frame.addr(0)),
               load<uint32_t>(r.rdram(), frame.addr(4)));
    }
}

uint32_t free_processors(const scheduler_state& s) {
    // A task address of 0 marks an idle processor. With both idle the mask is 3; with just the
    // signal processor busy it is 1.
    return (s.rsp_task() == 0 ? needs_rsp : 0) | (s.rdp_task() == 0 ? needs_rdp : 0);
}

// Far more clients than the game ever registers (one); a longer chain is a loop in bad data.
constexpr uint32_t client_limit = 1024;

// Each client record in order; the visitor returns false to stop.
template <typename Visit>
void for_each_client(const routine& r, const scheduler_state& s, Visit visit) {
    uint32_t seen = 0;
    for (uint32_t c = s.clients(); c != 0; seen++) {
        // The count is checked before the record is visited, so 1024 clients pass and a further
        // one ends in the fatal error.
        if (seen == client_limit) {
            r.fatal("the scheduler's client list at 0x%08X does not end\n", s.addr() + 0x620);
        }
        const auto client = r.view<scheduler_client>(c);
        // The next link is read before the visitor runs, so the visitor may unlink or change the
        // record it is given.
        const uint32_t next = client.next();
        if (!visit(client)) {
            return;
        }
        c = next;
    }
}

void tell_clients(const routine& r, const scheduler_state& s, uint32_t message) {
    for_each_client(r, s, [&](const scheduler_client& client) {
        // The send does not wait: a client whose queue is full misses this message, and the
        // scheduler thread is not held up by it.
        r.call(os::fn::osSendMesg, client.queue().get(), message, recv_non_blocking);
        return true;
    });
}

// Tasks queued since the last look, taken at once: graphics tasks join their list, audio tasks
// go back to the front of the command queue to be taken with their precedence at the retrace.
void take_new_tasks(const routine& r, const scheduler_state& s) {
    uint8_t* rdram = r.rdram();
    // The buffer is refilled from its start on each call. take_queued_task appends to it through
    // this write pointer, and the loop below tests for room before it takes a message, so no task
    // is removed from the queue without a place to go.
    ram::jam_buffer_write(rdram) = ram::jam_buffer;
    uint32_t t = 0;
    // A full jam buffer leaves the rest in the queue for the next retrace.
    while (ram::jam_buffer_write(rdram) < ram::jam_buffer + 4 * ram::jam_buffer_entries &&
           receive_now(r, s.command_queue(), t)) {
        r.call(fn::take_queued_task, s.addr(), t);
    }
    // The audio tasks go back only after the draining has ended. Put back inside that loop, a task
    // at the front of the queue would be the next one received, again and again until the buffer
    // was full.
    for (uint32_t at = ram::jam_buffer; at < ram::jam_buffer_write(rdram); at += 4) {
        r.call(os::fn::osJamMesg, s.command_queue(), load<uint32_t>(rdram, at), recv_blocking);
    }
    // If either processor is still busy, the new tasks stay in their list, and the handler for
    // that processor's completion schedules them.
    if (s.rsp_task() == 0 && s.rdp_task() == 0) {
        schedule(r, s, both_processors);
    }
}

void retrace_housekeeping(const routine& r) {
    uint8_t* rdram = r.rdram();
    // The countdown starts at 1, which keeps this block idle until other code lowers it to 0 or
    // less. From 0 the screen is held black for values -1 to -51, shown at -52, and left alone
    // down to -101, where the count stops. Once pre_nmi_state is no longer negative, the block
    // stops touching the display.
    const int32_t countdown = ram::unblank_countdown(rdram);
    if (ram::pre_nmi_state(rdram) < 0 && countdown <= 0) {
        if (countdown > unblank_floor) {
            ram::unblank_countdown(rdram) = countdown - 1;
        }
        const int32_t now = ram::unblank_countdown(rdram);
        if (now == unblank_show) {
            r.call(os::fn::osViBlack, 0);
        } else if (now <= -1 && now > unblank_show) {
            r.call(os::fn::osViBlack, 1);
        }
    }
    // The hook decides whether the counters step here or after input; one retrace counts as one
    // field.
    if (retrace_steps_field_counters(r)) {
        step_field_counters(r, 1);
    }
}

} // namespace

void step_field_counters(const routine& r, uint32_t fields) {
    const game_state gs = game_state::current(r);
    // The timers are 16-bit, so the field count is narrowed to match before it is subtracted.
    const auto step = static_cast<int16_t>(fields);
    // The retrace timer stops at 0; the rumble timers run on below it.
    if (const int16_t timer = gs.retrace_timer(); timer > 0) {
        // The subtraction is done in int and then clamped: a timer of 2 with a step of 3 becomes
        // 0, not -1.
        gs.retrace_timer() = static_cast<int16_t>(std::max(timer - step, 0));
    }
    for (uint32_t i = 0; i < us::ram::rumble_records.count; i++) {
        const rumble_record record = r.at(us::ram::rumble_records, i);
        record.run_timer() -= step;
        record.pause_timer() -= step;
    }
}

namespace {

constexpr uint32_t field_counters_at_retrace = 0, field_counters_after_input = 1;

// The shell's answer for `event`, or `unhooked` where no hook is installed.
uint32_t ask_field_counters(const routine& r, uint32_t event, uint32_t unhooked) {
    recomp_context* ctx = r.ctx();
    // Register r4 carries the first argument and r2 the return value. Filling r2 beforehand means
    // that, with no hook to overwrite it, the default comes back unchanged.
    ctx->r4 = event;
    ctx->r2 = unhooked;
    recomp::run_game_hook(recomp::GameHook::field_counters, r.rdram(), ctx);
    return static_cast<uint32_t>(ctx->r2);
}

} // namespace

// Without a hook the default of 1 makes the counters step at the retrace.
bool retrace_steps_field_counters(const routine& r) { return ask_field_counters(r, field_counters_at_retrace, 1) != 0; }

void step_field_counters_after_input(const routine& r) {
    // Here the default is 0, so without a hook this does nothing and the retrace does the only
    // stepping. With a hook, the answer is the number of fields to step.
    if (const uint32_t fields = ask_field_counters(r, field_counters_after_input, 0); fields != 0) {
        step_field_counters(r, fields);
    }
}

namespace {

void create_scheduler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_scheduler);
    const auto [s, stack, priority, mode, fields] =
        r.args<scheduler_state, uint32_t, int32_t, uint32_t, uint32_t>();
    // Clients are sent addresses inside this state rather than these values, and read the type
    // from the message they are pointed to. The state must therefore stay in place for as long as
    // there are clients.
    s.retrace_message_type() = 1;
    s.pre_nmi_message_type() = 4;
    s.rsp_task() = 0;
    s.rdp_task() = 0;
    s.clients() = 0;
    s.retrace_count() = 0;
    s.audio_head() = 0;
    s.gfx_head() = 0;
    s.audio_tail() = 0;
    s.gfx_tail() = 0;
    ram::immediate_task_delay(rdram) = initial_immediate_task_delay;
    // Both queues must exist before the events below are tied to one of them and before the thread
    // starts to wait on it.
    r.call(os::fn::osCreateMesgQueue, s.interrupt_queue(), s.addr() + scheduler_state::interrupt_ring_offset,
           scheduler_state::queue_entries);
    r.call(os::fn::osCreateMesgQueue, s.command_queue(), s.addr() + scheduler_state::command_ring_offset,
           scheduler_state::queue_entries);
    r.call(os::fn::osCreateViManager, vi_manager_priority);
    r.call(os::fn::osViSetMode, ram::video_mode_table + video_mode_bytes * mode);
    // The picture is blanked from the start; retrace_housekeeping turns it back on once its
    // countdown has run.
    r.call(os::fn::osViBlack, 1);
    r.call(os::fn::osSetEventMesg, event_sp, s.interrupt_queue(), message_rsp_done);
    r.call(os::fn::osSetEventMesg, event_dp, s.interrupt_queue(), message_rdp_done);
    r.call(os::fn::osSetEventMesg, event_pre_nmi, s.interrupt_queue(), message_pre_nmi);
    // The last argument is the number of retraces between messages, so a larger value makes the
    // whole retrace path run less often.
    r.call(os::fn::osViSetEvent, s.interrupt_queue(), message_retrace, fields);
    // These are the idle values: 1 holds the unblanking back, and -1 says that no reset has been
    // announced.
    ram::unblank_countdown(rdram) = 1;
    ram::pre_nmi_state(rdram) = -1;
    const uint32_t thread = s.addr() + scheduler_state::thread_offset;
    // The thread gets the state's address as its argument. It is started last, when the lists,
    // queues and events it depends on are all in place.
    r.call(os::fn::osCreateThread, thread, scheduler_thread_id, fn::scheduler_thread_main.addr.vram, s.addr(), stack, priority);
    r.call(os::fn::osStartThread, thread);
}

void add_scheduler_client(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_scheduler_client);
    const auto [s, client, queue] = r.args<scheduler_state, scheduler_client, uint32_t>();
    // The record is filled in before the head points to it. It joins at the front, so the newest
    // client is told first, and the caller must keep the record's memory alive until it is
    // removed.
    client.queue() = queue;
    client.next() = s.clients().get();
    s.clients() = client.addr();
}

void remove_scheduler_client(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remove_scheduler_client);
    const auto [state, removed] = r.args<scheduler_state, uint32_t>();
    // Named copies: lambdas may not capture structured bindings on every compiler.
    const scheduler_state& s = state;
    const uint32_t client = removed;
    // A previous of 0 means that the match is the head, so the list head itself has to move. If
    // the client is not found, the walk ends with the list unchanged.
    uint32_t previous = 0;
    for_each_client(r, s, [&](const scheduler_client& c) {
        if (c.addr() != client) {
            previous = c.addr();
            return true;
        }
        if (previous == 0) {
            s.clients() = c.next().get();
        } else {
            r.view<scheduler_client>(previous).next() = c.next().get();
        }
        return false;
    });
}

void get_scheduler_command_queue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_scheduler_command_queue);
    // This is address arithmetic only; nothing is read from the scheduler state.
    r.ret(r.arg<uint32_t>() + scheduler_state::command_queue_offset);
}

void scheduler_thread_main(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scheduler_thread_main);
    const scheduler_state s = scheduler(r);
    recomp::StackFrame frame(ctx, 8);
    for (;;) {
        // The thread sleeps here until a message arrives. One handler finishes before the next
        // message is taken, so the handlers do not interrupt each other while they change the
        // lists.
        r.call(os::fn::osRecvMesg, s.interrupt_queue(), frame.addr(), recv_blocking);
        switch (load<uint32_t>(rdram, frame.addr())) {
        case message_task_queued:
            r.call(fn::handle_task_queued, s.addr());
            break;
        case message_retrace:
            // Blanking and field counters are updated first, so clients woken by handle_retrace
            // already see the new counter values.
            retrace_housekeeping(r);
            r.call(fn::handle_retrace, s.addr());
            break;
        case message_rsp_done:
            r.call(fn::handle_rsp_done, s.addr());
            break;
        case message_rdp_done:
            // The delay drops before the handler tests it, so the completion that brings it from 1
            // to 0 already takes new tasks at once.
            if (ram::immediate_task_delay(rdram) != 0) {
                ram::immediate_task_delay(rdram) -= 1;
            }
            r.call(fn::handle_rdp_done, s.addr());
            break;
        case message_pre_nmi:
            // Moving from -1 to 0 also stops the blanking countdown in retrace_housekeeping.
            ram::pre_nmi_state(rdram) = 0;
            tell_clients(r, s, s.addr() + scheduler_state::pre_nmi_message_offset);
            r.call(fn::handle_pre_nmi);
            break;
        default:
            break;
        }
    }
}

void handle_retrace(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_retrace);
    const scheduler_state s = scheduler(r);
    r.call(fn::update_shown_framebuffer);
    s.retrace_count() += 1;
    uint32_t t = 0;
    // The command queue is emptied into the two lists, including any audio tasks that
    // take_new_tasks had put back.
    while (receive_now(r, s.command_queue(), t)) {
        r.call(fn::append_task, s.addr(), t);
    }
    // With audio waiting and the signal processor busy, nothing is started now. The running task
    // is asked to give way, and handle_rsp_done schedules the audio once it stops. If the
    // processor is idle, the other branch starts the audio directly.
    if (s.audio_pending() != 0 && s.rsp_task() != 0) {
        r.call(fn::yield_rsp_task, s.addr());
    } else {
        schedule(r, s, free_processors(s));
    }
    // Clients hear of the retrace after the processors have been given work. The message is the
    // state's own address.
    tell_clients(r, s, s.addr());
}

void handle_rsp_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_rsp_done);
    const scheduler_state s = scheduler(r);
    // The running task is read before its slot is cleared. This relies on a task having been
    // started, since the interrupt marks the end of one.
    const auto t = r.view<gfx_task>(s.rsp_task());
    s.rsp_task() = 0;
    // A request to yield may come too late, with the task finishing normally, so the system is
    // asked whether it really yielded. The request bit is tested first, which spares the call for
    // ordinary completions.
    if ((t.state() & yield_requested) != 0 &&
        r.call(os::fn::osSpTaskYielded, t.addr() + gfx_task::os_task_offset) != 0) {
        t.state() |= yielded;
        // A kind 3 task left the list when it started, so it goes back to the front to resume
        // before later graphics tasks. The other kinds stay at the head while their signal
        // processor half runs and need no relinking.
        if ((t.flags() & kind_mask) == 3) {
            t.next() = s.gfx_head().get();
            s.gfx_head() = t.addr();
            if (s.gfx_tail() == 0) {
                s.gfx_tail() = t.addr();
            }
        }
    } else {
        // This bit is cleared only for a real finish. A yielded task keeps it and so still counts
        // as having work to do.
        t.state() &= ~needs_rsp;
        r.call(fn::complete_task, s.addr(), t.addr());
    }
    schedule(r, s, free_processors(s));
}

void handle_rdp_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_rdp_done);
    const scheduler_state s = scheduler(r);
    const auto t = r.view<gfx_task>(s.rdp_task());
    s.rdp_task() = 0;
    // Clearing the bit is not yet completion: complete_task finishes the task only if the signal
    // processor has no work left for it either.
    t.state() &= ~needs_rdp;
    r.call(fn::complete_task, s.addr(), t.addr());
    if (ram::immediate_task_delay(rdram) == 0) {
        take_new_tasks(r, s);
    } else if (s.rsp_task() == 0 && s.rdp_task() == 0) {
        // While the start-up delay runs, just the tasks already in the lists are considered; those
        // in the command queue wait for the retrace.
        schedule(r, s, both_processors);
    }
}

void handle_task_queued(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_task_queued);
    // During the delay the message is dropped, but the task itself stays in the command queue
    // until handle_retrace drains it.
    if (ram::immediate_task_delay(rdram) == 0) {
        take_new_tasks(r, scheduler(r));
    }
}

void task_ready(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::task_ready);
    // The task passed in comes straight back, so each one counts as ready and an empty list's 0
    // stays 0.
    r.ret(r.arg<uint32_t>());
}

void complete_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::complete_task);
    const auto [s, t] = r.args<scheduler_state, gfx_task>();
    // A 0 result means that one processor still owes work. For a task with state 3, the first
    // completion stops here and the second goes on.
    if ((t.state() & both_processors) != 0) {
        r.ret(0);
        return;
    }
    // Both bits must be set: flags of 0x40 or 0x20 alone do not queue a swap. The swap is queued
    // before the done message, so the receiver is told after the buffer has been handed on.
    if (t.type() == type_gfx && (t.flags() & swap_flags) == swap_flags) {
        r.call(fn::queue_framebuffer_swap, t.addr());
    }
    // This send waits for room, so a done queue that is full and not being read would stall the
    // scheduler thread.
    r.call(os::fn::osSendMesg, t.done_queue().get(), t.done_message().get(), recv_blocking);
    r.ret(1);
}

void add_task(const routine& r, const scheduler_state& s, const gfx_task& t) {
    if (t.type() == type_audio) {
        append_to(r, s.audio_head(), s.audio_tail(), t);
        s.audio_pending() = 1;
    } else {
        append_to(r, s.gfx_head(), s.gfx_tail(), t);
    }
    t.next() = 0;
    // The state starts with just the processor bits, dropping yield marks from an earlier run:
    // flags of 0x67 give a state of 3.
    t.state() = t.flags() & both_processors;
}

void append_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_task);
    const auto [s, t] = r.args<scheduler_state, gfx_task>();
    add_task(r, s, t);
}

void take_queued_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_queued_task);
    const auto [s, t] = r.args<scheduler_state, gfx_task>();
    if (t.type() != type_audio) {
        add_task(r, s, t);
        return;
    }
    const uint32_t w = ram::jam_buffer_write(rdram);
    // The write pointer lives in game memory, so both ends are checked before it is used as an
    // address. take_new_tasks stops draining before this limit is reached.
    if (w < ram::jam_buffer || w >= ram::jam_buffer + 4 * ram::jam_buffer_entries) {
        r.fatal("the jam buffer has no room for the audio task at 0x%08X\n", t.addr());
    }
    store<uint32_t>(rdram, w, t.addr());
    ram::jam_buffer_write(rdram) = w + 4;
}

void start_tasks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_tasks);
    const auto [s, sp, dp] = r.args<scheduler_state, uint32_t, uint32_t>();
    if (sp != 0) {
        const auto t = r.view<gfx_task>(sp);
        // The marks must go before the restart. A yield request left over would make the next
        // completion check for a yield that nobody asked for.
        t.state() &= ~(yield_requested | yielded);
        r.call(os::fn::osSpTaskLoad, sp + gfx_task::os_task_offset);
        r.call(os::fn::osSpTaskStartGo, sp + gfx_task::os_task_offset);
        s.rsp_task() = sp;
        // When one task holds both processors, the signal processor feeds the display processor
        // itself, so the second slot is just recorded.
        if (sp == dp) {
            s.rdp_task() = dp;
        }
    }
    if (dp != 0 && dp != sp) {
        const auto t = r.view<gfx_task>(dp);
        const uint32_t end = t.output_buffer_end();
        r.require(end, 8);
        // The field holds the address of a 64-bit value, high word first, and that value is passed
        // as the buffer's length. Words of 0 and 0x400 give 0x400 bytes.
        const uint64_t next = uint64_t{load<uint32_t>(rdram, end)} << 32 | load<uint32_t>(rdram, end + 4);
        r.call(os::fn::osDpSetNextBuffer, t.output_buffer().get(), recomp::dword{next});
        s.rdp_task() = dp;
    }
}

void yield_rsp_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::yield_rsp_task);
    const scheduler_state s = scheduler(r);
    const auto t = r.view<gfx_task>(s.rsp_task());
    // Audio is left to run to its end. For graphics, the request is recorded before the yield is
    // signalled, so handle_rsp_done can tell this stop from a plain finish.
    if (t.type() == type_gfx) {
        t.state() |= yield_requested;
        r.call(os::fn::osSpTaskYield);
    }
}

void take_next_tasks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_next_tasks);
    const auto [s, sp_out, dp_out, first_avail] = r.args<scheduler_state, uint32_t, uint32_t, uint32_t>();
    r.require(sp_out, 4);
    r.require(dp_out, 4);
    uint32_t avail = first_avail;
    // Each pass hands out at most one task, and the loop ends when a pass takes nothing. With a
    // mask of 3 and audio pending, the first pass gives the signal processor to audio and leaves
    // 1. The second may give the display processor to a kind 7 task whose first half is done,
    // leaving 0, and a third finds nothing.
    for (;;) {
        const uint32_t before = avail;
        if (s.audio_pending() != 0 && (avail & needs_rsp) != 0) {
            const auto t = r.view<gfx_task>(s.audio_head());
            store<uint32_t>(rdram, sp_out, t.addr());
            s.audio_pending() = 0;
            avail &= ~needs_rsp;
            leave_list(s.audio_head(), s.audio_tail(), t);
        } else {
            const uint32_t slot = r.call(fn::find_free_framebuffer_slot);
            const uint32_t head = r.call(fn::task_ready, s.gfx_head().get());
            if (head != 0) {
                const auto t = r.view<gfx_task>(head);
                // A graphics task needs a frame buffer before it can run. With no free slot, one
                // that already has its buffer may still go on.
                if (slot != 0 || t.framebuffer() != 0) {
                    r.call(fn::bind_framebuffer, t.addr(), slot);
                    const uint32_t state = t.state();
                    switch (t.flags() & kind_mask) {
                    case 3:
                        // A yielded task needs just the signal processor to resume. If its state
                        // still has the display bit, it never gave that processor up, because
                        // handle_rdp_done clears the slot and the bit together; it is therefore
                        // named for both without testing for a free display processor.
                        if ((state & yielded) != 0) {
                            if ((avail & needs_rsp) != 0) {
                                store<uint32_t>(rdram, sp_out, t.addr());
                                avail &= ~needs_rsp;
                                if ((state & needs_rdp) != 0) {
                                    store<uint32_t>(rdram, dp_out, t.addr());
                                    avail &= ~needs_rdp;
                                }
                                leave_list(s.gfx_head(), s.gfx_tail(), t);
                            }
                        } else if (avail == both_processors) {
                            // A fresh kind 3 task waits until both processors are free, since both
                            // work on it at the same time.
                            store<uint32_t>(rdram, sp_out, t.addr());
                            store<uint32_t>(rdram, dp_out, t.addr());
                            avail = 0;
                            leave_list(s.gfx_head(), s.gfx_tail(), t);
                        }
                        break;
                    case 2:
                    case 6:
                    case 7:
                        // The signal half comes first, and the task stays at the head of the list
                        // meanwhile. Its bit remains set until handle_rsp_done clears it, which
                        // keeps the display half from starting early. For kind 7 the state goes
                        // from 3 to 1, and the task leaves the list when the display half is
                        // taken.
                        if ((state & needs_rsp) != 0) {
                            if ((avail & needs_rsp) != 0) {
                                store<uint32_t>(rdram, sp_out, t.addr());
                                avail &= ~needs_rsp;
                            }
                        } else if ((state & needs_rdp) != 0 && (avail & needs_rdp) != 0) {
                            store<uint32_t>(rdram, dp_out, t.addr());
                            avail &= ~needs_rdp;
                            leave_list(s.gfx_head(), s.gfx_tail(), t);
                        }
                        break;
                    default:
                        break;
                    }
                }
            }
        }
        if (avail == before) {
            // The bits left over are the processors still free; schedule compares them with what
            // it offered.
            r.ret(avail);
            return;
        }
    }
}

void notify_scheduler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::notify_scheduler);
    // The wake-up goes to the interrupt queue, while the task itself must already be in the
    // command queue. It does not wait for room, and if it is lost the next retrace still collects
    // the task.
    r.call(os::fn::osSendMesg, r.view<scheduler_state>(ram::scheduler).interrupt_queue(), message_task_queued,
           recv_non_blocking);
}

} // namespace

routine_table scheduler_routines() {
    // The handlers must be listed here because the thread and the helpers above reach them through
    // r.call, and the thread's entry point is passed to the system by its game address.
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_scheduler),
        US_ROUTINE(add_scheduler_client),
        US_ROUTINE(remove_scheduler_client),
        US_ROUTINE(get_scheduler_command_queue),
        US_ROUTINE(scheduler_thread_main),
        US_ROUTINE(handle_retrace),
        US_ROUTINE(handle_rsp_done),
        US_ROUTINE(handle_rdp_done),
        US_ROUTINE(handle_task_queued),
        US_ROUTINE(append_task),
        US_ROUTINE(yield_rsp_task),
        US_ROUTINE(take_next_tasks),
        US_ROUTINE(start_tasks),
        US_ROUTINE(complete_task),
        US_ROUTINE(take_queued_task),
        US_ROUTINE(task_ready),
        US_ROUTINE(notify_scheduler),
    };
    return {main_segment, table};
}

} // namespace us::kernel
