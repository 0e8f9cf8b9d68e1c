/* The compiler's helpers for 64-bit shifts, which the console compiler calls where it does not
 * write the shift out (size-optimised code). Always built optimised, where it writes them out. */
#include <stdint.h>

uint64_t __ashldi3(uint64_t value, int count) { return value << (count & 63); }
uint64_t __lshrdi3(uint64_t value, int count) { return value >> (count & 63); }
int64_t __ashrdi3(int64_t value, int count) { return value >> (count & 63); }
