#pragma once
// Short forms of the OS calls that scenario bodies make on game threads.
#include <string>

#include "librecomp/memory.hpp"
#include "os_fixture.hpp"
#include "solstice/messages.hpp"
#include "solstice/threads.hpp"

namespace ostest {

inline void create(int i, int32_t priority) {
    solstice::osCreateThread(rdram(), thread_record(i), i, routine_address(i), 0, stack_top(i), priority);
}
inline void start(int i) { solstice::osStartThread(rdram(), thread_record(i)); }
inline void make_queue(int q, int32_t count) { solstice::osCreateMesgQueue(rdram(), queue_record(q), ring(q), count); }

inline int32_t send(int q, uint32_t msg, bool block = false) {
    return solstice::osSendMesg(rdram(), queue_record(q), msg, block ? solstice::os_mesg_block : 0);
}
inline int32_t jam(int q, uint32_t msg, bool block = false) {
    return solstice::osJamMesg(rdram(), queue_record(q), msg, block ? solstice::os_mesg_block : 0);
}
// The message, or -1 when a non-blocking receive found the ring empty.
inline int64_t recv(int q, bool block = true) {
    constexpr uint32_t out = 0x80500000u;
    int32_t r = solstice::osRecvMesg(rdram(), queue_record(q), out, block ? solstice::os_mesg_block : 0);
    return r < 0 ? -1 : static_cast<int64_t>(recomp::load_u32(rdram(), out));
}
inline uint32_t waiting_receivers(int q) { return recomp::load_u32(rdram(), queue_record(q)); }

} // namespace ostest
