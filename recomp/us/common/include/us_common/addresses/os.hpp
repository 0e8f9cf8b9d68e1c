#pragma once
// Console OS and console library routines the game calls, at their addresses in the main
// segment. The runtime's adapters and the shell's replacements stand at these addresses.
#include <cstdint>

namespace us::fn {

// Threads.
constexpr uint32_t osCreateThread = 0x8005DAD0;
constexpr uint32_t osStartThread = 0x8005DC90;
constexpr uint32_t osDestroyThread = 0x80067270;
constexpr uint32_t osSetThreadPri = 0x8005DBC0;
constexpr uint32_t osGetThreadPri = 0x8005DBA0;
constexpr uint32_t osInitialize = 0x80061A90;

// Message queues and events.
constexpr uint32_t osCreateMesgQueue = 0x8005D150;
constexpr uint32_t osRecvMesg = 0x8005D2C0;
constexpr uint32_t osSendMesg = 0x8005D3F0;
constexpr uint32_t osJamMesg = 0x8005D180;
constexpr uint32_t osSetEventMesg = 0x8005D520;
constexpr uint32_t osSetIntMask = 0x80057C90;

// Video.
constexpr uint32_t osViSetEvent = 0x8005E6B0;
constexpr uint32_t osViSetMode = 0x8005E710;
constexpr uint32_t osViSwapBuffer = 0x8005E920;
constexpr uint32_t osViBlack = 0x8005EC80;
constexpr uint32_t osViSetSpecialFeatures = 0x8005E760;
constexpr uint32_t osViGetCurrentFramebuffer = 0x8005E330;
constexpr uint32_t osCreateViManager = 0x8005E370;
constexpr uint32_t vi_scale_8005E8D0 = 0x8005E8D0;

// Coprocessor tasks.
constexpr uint32_t osSpTaskStartGo = 0x8005D88C;
constexpr uint32_t osSpTaskLoad = 0x8005D680;
constexpr uint32_t osSpTaskYield = 0x8005D8C0;
constexpr uint32_t osSpTaskYielded = 0x8005D8E0;
constexpr uint32_t osDpSetNextBuffer = 0x8005D5D0;

// Time and memory.
constexpr uint32_t osGetCount = 0x8005D670;
constexpr uint32_t osGetTime = 0x8005DE40;
constexpr uint32_t osSetTimer = 0x8005DED0;
constexpr uint32_t osGetMemSize = 0x800619F0;
constexpr uint32_t osVirtualToPhysical = 0x8005A3D0;

// Cartridge.
constexpr uint32_t osCartRomInit = 0x80058150;
constexpr uint32_t osEPiStartDma = 0x800580B0;
constexpr uint32_t osEPiRawStartDma = 0x80057EC0;
constexpr uint32_t osCreatePiManager = 0x80057D30;
// The console's single-word cartridge read.
constexpr uint32_t pi_read_io = 0x800587D0;

// Audio interface.
constexpr uint32_t osAiSetFrequency = 0x80058830;
constexpr uint32_t osAiSetNextBuffer = 0x80058950;
constexpr uint32_t osAiGetLength = 0x80058820;

// Controllers and the rumble pak.
constexpr uint32_t osContInit = 0x8005A0C0;
constexpr uint32_t osContStartReadData = 0x80059EE0;
constexpr uint32_t osContGetReadData = 0x80059F68;
constexpr uint32_t osContStartQuery = 0x80059E40;
constexpr uint32_t osContGetQuery = 0x80059EC0;
constexpr uint32_t osMotorAccess = 0x8005EEE0;

// Cache maintenance around a transfer: write-back, then the two invalidations.
constexpr uint32_t data_cache_write_back = 0x80059D90;
constexpr uint32_t cache_invalidate_first = 0x80059C60;
constexpr uint32_t cache_invalidate_second = 0x80059D10;

// Library routines with nothing left to do on this system.
constexpr uint32_t noop_80059E10 = 0x80059E10;
constexpr uint32_t noop_800626F0 = 0x800626F0;
constexpr uint32_t noop_80062760 = 0x80062760;
constexpr uint32_t noop_80067020 = 0x80067020;
constexpr uint32_t zero_80066FB0 = 0x80066FB0;

// The console library's zero-fill (a0 = address, a1 = byte count).
constexpr uint32_t bzero = 0x8005C5A0;

} // namespace us::fn
