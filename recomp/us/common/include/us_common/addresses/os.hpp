#pragma once
// Console OS and console library routines the game calls, at their addresses in the main
// segment.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::os::fn {

US_FN(osGetCount, 0x8005D670);
US_FN(osGetMemSize, 0x800619F0);
US_FN(osRecvMesg, 0x8005D2C0);
US_FN(osCartRomInit, 0x80058150);
US_FN(osEPiStartDma, 0x800580B0);

// Cache maintenance around a transfer: write-back, then the two invalidations.
US_FN(data_cache_write_back, 0x80059D90);
US_FN(cache_invalidate_first, 0x80059C60);
US_FN(cache_invalidate_second, 0x80059D10);

// The console library's zero-fill (a0 = address, a1 = byte count).
US_FN(bzero, 0x8005C5A0);

} // namespace us::os::fn
