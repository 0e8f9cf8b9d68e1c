// A mod's own native library exporting functions to other mods.
#include <cstdint>

struct recomp_context;

extern "C" {
int32_t recomp_api_version = 1;
void init(uint8_t*, recomp_context*) {}
#ifndef ONLY_INIT
void extra_one(uint8_t*, recomp_context*) {}
#endif
}
