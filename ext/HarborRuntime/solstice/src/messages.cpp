#include "solstice/messages.hpp"

#include <algorithm>
#include <atomic>

#include "librecomp/memory.hpp"
#include "solstice/threads.hpp"
#include "state.hpp"

namespace solstice {
namespace detail {
namespace {

namespace os_mesg_queue {
constexpr uint32_t mtqueue = 0x00;
constexpr uint32_t fullqueue = 0x04;
constexpr uint32_t valid_count = 0x08;
constexpr uint32_t first = 0x0C;
constexpr uint32_t msg_count = 0x10;
constexpr uint32_t msg = 0x14;
constexpr uint32_t size = 0x18;
} // namespace os_mesg_queue

std::atomic<uint8_t> g_keep_when_full{0};

bool kept_when_full(MessageKind kind) {
    return (g_keep_when_full.load(std::memory_order_relaxed) >> static_cast<unsigned>(kind)) & 1;
}

int32_t field(const uint8_t* rdram, uint32_t mq, uint32_t offset) { return recomp::load_s32(rdram, mq + offset); }
void set_field(uint8_t* rdram, uint32_t mq, uint32_t offset, int32_t v) {
    recomp::store_u32(rdram, mq + offset, static_cast<uint32_t>(v));
}

bool ring_full(const uint8_t* rdram, uint32_t mq) {
    return field(rdram, mq, os_mesg_queue::valid_count) >= field(rdram, mq, os_mesg_queue::msg_count);
}
bool ring_empty(const uint8_t* rdram, uint32_t mq) { return field(rdram, mq, os_mesg_queue::valid_count) == 0; }

uint32_t ring_slot(const uint8_t* rdram, uint32_t mq, int32_t index) {
    return recomp::load_u32(rdram, mq + os_mesg_queue::msg) + static_cast<uint32_t>(index) * 4;
}

// Nothing yields here: the caller decides when the woken receiver gets the processor.
void put_into_ring(State& s, uint8_t* rdram, uint32_t mq, uint32_t msg, bool jam) {
    int32_t n = field(rdram, mq, os_mesg_queue::msg_count);
    int32_t first = field(rdram, mq, os_mesg_queue::first);
    int32_t valid = field(rdram, mq, os_mesg_queue::valid_count);
    int32_t index;
    if (jam) {
        first = (first + n - 1) % n;
        set_field(rdram, mq, os_mesg_queue::first, first);
        index = first;
    } else {
        index = (first + valid) % n;
    }
    recomp::store_u32(rdram, ring_slot(rdram, mq, index), msg);
    set_field(rdram, mq, os_mesg_queue::valid_count, valid + 1);
    if (!queue_is_empty(s, rdram, mq + os_mesg_queue::mtqueue)) {
        make_runnable(s, rdram, dequeue_thread(s, rdram, mq + os_mesg_queue::mtqueue));
    }
}

// Blocks the caller in the waiting list while must_wait() holds (checked again after every
// wake-up); -1 when it would have to block but flag does not allow it.
template <class Pred>
int32_t wait_on_ring(State& s, uint8_t* rdram, uint32_t waiting_list, int32_t flag, Pred must_wait) {
    while (must_wait()) {
        if (flag != os_mesg_block) {
            return -1;
        }
        require_holding_processor();
        enqueue_thread(s, rdram, waiting_list, current_thread());
        block_current(s, rdram);
    }
    return 0;
}

enum class Delivery { delivered, dropped, kept };

Delivery deliver(State& s, uint8_t* rdram, const QueuedMessage& m) {
    if (m.queue == 0) {
        return Delivery::dropped;
    }
    require_record("deliver_host_messages", m.queue, os_mesg_queue::size);
    if (ring_full(rdram, m.queue)) {
        return m.keep_when_full ? Delivery::kept : Delivery::dropped;
    }
    put_into_ring(s, rdram, m.queue, m.message, m.jam);
    return Delivery::delivered;
}

// Retries what was kept, in the order it was kept; true when any of it went in.
bool deliver_kept(State& s, uint8_t* rdram) {
    bool any = false;
    size_t out = 0;
    for (const QueuedMessage& m : s.kept_messages) {
        if (deliver(s, rdram, m) == Delivery::kept) {
            s.kept_messages[out++] = m;
        } else {
            any = true;
        }
    }
    s.kept_messages.resize(out);
    return any;
}

void deliver_queued(State& s, uint8_t* rdram, const QueuedMessage& m) {
    if (deliver(s, rdram, m) == Delivery::kept) {
        s.kept_messages.push_back(m);
    }
}

int32_t send(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag, bool jam) {
    if (!is_game_thread()) {
        State& s = state();
        work_begins(s);
        const QueuedMessage message{mq, msg, jam, false};
        queue_host_messages(s, &message, 1);
        return 0;
    }
    State& s = state();
    require_record(jam ? "osJamMesg" : "osSendMesg", mq, os_mesg_queue::size);
    deliver_host_messages(s, rdram);
    // Kept messages go in before this one whenever room opens, so a queue is full for this sender
    // while one of them is still waiting for it.
    const auto full = [&] {
        deliver_kept(s, rdram);
        return ring_full(rdram, mq);
    };
    // A game thread held by the counted-steps wait drains none of its queues until the steps it
    // waits for have ended, and those may wait on this sender. A blocking send to a full queue then
    // keeps the message, which goes in, in order, as soon as a receive makes room.
    // The same holds for a send that was already waiting when the wait began
    // (keep_blocked_sends).
    const QueuedMessage message{mq, msg, jam, true};
    if (flag == os_mesg_block && s.counted_steps.awaiting != 0 && full()) {
        s.kept_messages.push_back(message);
        yield_to_higher(s, rdram);
        return 0;
    }
    const uint32_t self = current_thread();
    const auto registered = [&] {
        return std::ranges::any_of(s.blocked_sends, [&](const State::BlockedSend& b) { return b.thread == self; });
    };
    if (flag == os_mesg_block) {
        s.blocked_sends.push_back({self, message});
    }
    int32_t result = wait_on_ring(s, rdram, mq + os_mesg_queue::fullqueue, flag,
                                  [&] { return (flag != os_mesg_block || registered()) && full(); });
    const bool kept = flag == os_mesg_block && !registered();
    std::erase_if(s.blocked_sends, [&](const State::BlockedSend& b) { return b.thread == self; });
    if (result == 0 && !kept) {
        put_into_ring(s, rdram, mq, msg, jam);
    }
    yield_to_higher(s, rdram);
    return result;
}

bool take_host_message(State& s, QueuedMessage& m) {
    if (!s.host_messages.try_dequeue(m)) {
        return false;
    }
    s.host_pending.fetch_sub(1);
    return true;
}

// Handed the owed processor, the idle thread would only deliver the next host message and hand
// the processor on to the thread that message made runnable: two wake-ups for one message, the
// idle thread's only a relay (a match's retraces and task ends woke it a hundred times a second
// for nothing else). The host thread that takes the owed processor takes that step in its stead,
// holding the processor as the idle thread would, and the idle thread sleeps on, back in the run
// queue behind the thread it made runnable, as if it had woken and yielded. So an event's message
// wakes only the thread it is for, as the console's interrupt handler delivered it and went
// straight to the thread it woke. What the step cannot finish itself the idle thread does once
// handed the processor: waiting for a message counted but not queued yet, a message whose queue
// lies outside emulated memory (it ends the program there), the flat-out mode, the session's end.
void serve_owed_processor(State& s, UltraThreadContext* idle) {
    while (!flat_out() && !s.ending.load(std::memory_order_acquire) &&
           !idle->destroyed.load(std::memory_order_acquire)) {
        uint8_t* rdram = idle->rdram;
        if (!deliver_kept(s, rdram)) {
            QueuedMessage m;
            if (!take_host_message(s, m)) {
                if (leave_owed(s, idle)) {
                    return;
                }
                break;
            }
            if (m.queue != 0 && !recomp::rdram_range_ok(m.queue, os_mesg_queue::size)) {
                // Older than anything still queued: the idle thread's delivery takes it first.
                s.kept_messages.push_back(m);
                break;
            }
            deliver_queued(s, rdram, m);
            work_ends(s);
        }
        if (yield_for_idle(s, idle)) {
            return;
        }
    }
    hand_processor_to(idle);
}

} // namespace

void queue_host_messages(State& s, const QueuedMessage* messages, size_t count) {
    // Counted before they are queued and the owed processor looked at after: a thread that leaves
    // the idle thread asleep sees them counted, or has left its note for this look (see resume).
    s.host_pending.fetch_add(static_cast<int64_t>(count));
    s.host_messages.enqueue_bulk(messages, count);
    hand_owed_processor(s);
}

void hand_owed_processor(State& s) {
    if (s.owed_processor.load() == nullptr) {
        return;
    }
    if (UltraThreadContext* ctx = s.owed_processor.exchange(nullptr); ctx != nullptr) {
        serve_owed_processor(s, ctx);
    }
}

void deliver_host_messages(State& s, uint8_t* rdram) {
    // Kept messages are older than anything still queued, so they go first.
    deliver_kept(s, rdram);
    QueuedMessage m;
    while (take_host_message(s, m)) {
        deliver_queued(s, rdram, m);
        work_ends(s);
    }
}

void keep_blocked_sends(State& s, uint8_t* rdram) {
    for (const State::BlockedSend& b : s.blocked_sends) {
        s.kept_messages.push_back(b.message);
        if (unlink_thread(s, rdram, b.message.queue + os_mesg_queue::fullqueue, b.thread)) {
            make_runnable(s, rdram, b.thread);
        }
    }
    s.blocked_sends.clear();
}

void deliver_one_host_message(State& s, uint8_t* rdram) {
    // A kept message that still does not fit must not make the idle thread spin: it waits for
    // the next host message instead (a receive that makes room runs on another thread, which
    // hands the processor back through the run queue and so ends up here again).
    if (deliver_kept(s, rdram)) {
        return;
    }
    QueuedMessage m;
    idle_wait_begins(s);
    if (!spin_until([&] { return s.host_messages.try_dequeue(m); })) {
        s.host_messages.wait_dequeue(m);
    }
    s.host_pending.fetch_sub(1);
    idle_wait_ends(s);
    deliver_queued(s, rdram, m);
    work_ends(s);
}

void EventPosts::add(const EventRegistration& event, MessageKind kind) {
    messages_.at(count_++) = QueuedMessage{event.queue, event.message, false, kept_when_full(kind)};
}

void EventPosts::post(State& s) const {
    if (count_ == 0) {
        return;
    }
    s.under_way.fetch_add(static_cast<int64_t>(count_));
    queue_host_messages(s, messages_.data(), count_);
}

void post_event(State& s, const EventRegistration& event, MessageKind kind) {
    EventPosts posts;
    {
        std::lock_guard lock(s.events_mutex);
        posts.add(event, kind);
    }
    posts.post(s);
}

} // namespace detail

using namespace detail;

void osCreateMesgQueue(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t count) {
    require_record("osCreateMesgQueue", mq, os_mesg_queue::size);
    require_record("osCreateMesgQueue", msg, count > 0 ? static_cast<uint64_t>(count) * 4 : 0);
    set_field(rdram, mq, os_mesg_queue::mtqueue, 0);
    set_field(rdram, mq, os_mesg_queue::fullqueue, 0);
    set_field(rdram, mq, os_mesg_queue::valid_count, 0);
    set_field(rdram, mq, os_mesg_queue::first, 0);
    set_field(rdram, mq, os_mesg_queue::msg_count, count);
    recomp::store_u32(rdram, mq + os_mesg_queue::msg, msg);
}

int32_t osSendMesg(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag) { return send(rdram, mq, msg, flag, false); }

int32_t osJamMesg(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag) { return send(rdram, mq, msg, flag, true); }

int32_t osRecvMesg(uint8_t* rdram, uint32_t mq, uint32_t msg_out, int32_t flag) {
    State& s = state();
    require_record("osRecvMesg", mq, os_mesg_queue::size);
    deliver_host_messages(s, rdram);
    int32_t result = wait_on_ring(s, rdram, mq + os_mesg_queue::mtqueue, flag, [&] { return ring_empty(rdram, mq); });
    if (result == 0) {
        int32_t first = field(rdram, mq, os_mesg_queue::first);
        if (msg_out != 0) {
            recomp::store_u32(rdram, msg_out, recomp::load_u32(rdram, ring_slot(rdram, mq, first)));
        }
        set_field(rdram, mq, os_mesg_queue::first, (first + 1) % field(rdram, mq, os_mesg_queue::msg_count));
        set_field(rdram, mq, os_mesg_queue::valid_count, field(rdram, mq, os_mesg_queue::valid_count) - 1);
        if (!queue_is_empty(s, rdram, mq + os_mesg_queue::fullqueue)) {
            make_runnable(s, rdram, dequeue_thread(s, rdram, mq + os_mesg_queue::fullqueue));
        }
    }
    yield_to_higher(s, rdram);
    return result;
}

void post_os_message(uint32_t mq, uint32_t msg, bool jam, MessageKind kind) {
    State& s = state();
    work_begins(s);
    const QueuedMessage message{mq, msg, jam, kept_when_full(kind)};
    queue_host_messages(s, &message, 1);
}

void set_message_flags(bool timer, bool sp, bool si, bool ai, bool vi, bool pi, bool dp) {
    const bool flags[] = {timer, sp, si, ai, vi, pi, dp};
    uint8_t set = 0;
    for (unsigned bit = 0; bit < 7; ++bit) {
        set |= static_cast<uint8_t>(flags[bit]) << bit;
    }
    g_keep_when_full.store(set);
}

} // namespace solstice
