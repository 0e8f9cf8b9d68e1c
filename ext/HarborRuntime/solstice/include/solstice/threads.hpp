#pragma once
// Game threads: one host thread each, exactly one running translated code at a time.
#include <cstdint>

namespace solstice {

// Unwinds a destroyed game thread's host stack; never leaves the thread's body.
struct thread_terminated {};

void osCreateThread(uint8_t* rdram, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t stack_top,
                    int32_t priority);
void osStartThread(uint8_t* rdram, uint32_t t);
// t = 0 means the caller, for the four below.
void osStopThread(uint8_t* rdram, uint32_t t);
void osDestroyThread(uint8_t* rdram, uint32_t t);
void osSetThreadPri(uint8_t* rdram, uint32_t t, int32_t priority);
int32_t osGetThreadPri(uint8_t* rdram, uint32_t t);
int32_t osGetThreadId(uint8_t* rdram, uint32_t t);

// Stands in for the game's idle loops: carries host messages into the game for ever.
[[noreturn]] void pause_self(uint8_t* rdram);

// Host threads that act for the game (the Game Start Thread, a test's own thread) send
// messages directly once marked.
void set_game_thread_flag(bool on);
bool is_game_thread();
// The thread os_start ran on.
bool is_main_thread();
// Emulated address of the calling thread's game thread record, 0 on other host threads.
uint32_t current_thread();

} // namespace solstice
