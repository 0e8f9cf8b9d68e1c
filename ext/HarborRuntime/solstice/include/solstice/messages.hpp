#pragma once
// Console message queues in emulated memory, and the road by which host threads post into them.
#include <cstdint>

namespace solstice {

constexpr int32_t os_mesg_block = 1;

// What raised a message; decides whether it waits in the host queue while its ring is full.
enum class MessageKind : uint8_t { timer = 0, sp = 1, si = 2, ai = 3, vi = 4, pi = 5, dp = 6 };

void osCreateMesgQueue(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t count);
// 0 on success; -1 when the ring is full (or empty for a receive) and flag is not os_mesg_block.
int32_t osSendMesg(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag);
int32_t osJamMesg(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag);
// msg_out: emulated address of the word that takes the message, 0 to discard it.
int32_t osRecvMesg(uint8_t* rdram, uint32_t mq, uint32_t msg_out, int32_t flag);

// A message the OS layer raises itself (from any thread): always goes through the host queue.
void post_os_message(uint32_t mq, uint32_t msg, bool jam, MessageKind kind);

// Keep-when-full per kind, in MessageKind order; set before the OS layer's threads start.
void set_message_flags(bool timer, bool sp, bool si, bool ai, bool vi, bool pi, bool dp);

} // namespace solstice
