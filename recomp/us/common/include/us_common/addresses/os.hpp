#pragma once
// Console OS and console library routines the game calls, at their addresses in the main
// segment.
#include <cstdint>

namespace us::fn {

constexpr uint32_t osGetCount = 0x8005D670;
constexpr uint32_t osGetMemSize = 0x800619F0;
constexpr uint32_t osRecvMesg = 0x8005D2C0;
constexpr uint32_t osCartRomInit = 0x80058150;
constexpr uint32_t osEPiStartDma = 0x800580B0;

// Cache maintenance around a transfer: write-back, then the two invalidations.
constexpr uint32_t data_cache_write_back = 0x80059D90;
constexpr uint32_t cache_invalidate_first = 0x80059C60;
constexpr uint32_t cache_invalidate_second = 0x80059D10;

// The console library's zero-fill (a0 = address, a1 = byte count).
constexpr uint32_t bzero = 0x8005C5A0;

} // namespace us::fn
