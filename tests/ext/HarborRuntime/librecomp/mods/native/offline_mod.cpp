// An ahead-of-time translated mod for a context of five functions (the last named
// "named_func"), two imports, one reference call and two sections. Compile definitions take
// parts of the contract away or shrink its arrays.
#include <cstdint>

struct recomp_context;
using mod_func = void(uint8_t*, recomp_context*);

#ifndef IMPORT_COUNT
#define IMPORT_COUNT 2
#endif

extern "C" {
#ifndef NO_API_VERSION
int32_t recomp_api_version = API_VERSION;
#endif
mod_func* imported_funcs[IMPORT_COUNT];
mod_func* reference_symbol_funcs[1];
uint32_t base_event_index = 0xFFFFFFFF;
void* recomp_trigger_event;
void* get_function;
void* cop0_status_write;
void* cop0_status_read;
void* switch_error;
#ifndef NO_DO_BREAK
void* do_break;
#endif
const uint32_t* reference_section_addresses;
uint32_t section_addresses[2];

static void set_v0(recomp_context* ctx, uint64_t value) { reinterpret_cast<uint64_t*>(ctx)[2] = value; }

// Calls import 1, then the reference, then reports where section 1 lies.
void mod_func_0(uint8_t* rdram, recomp_context* ctx) {
    imported_funcs[1](rdram, ctx);
    reference_symbol_funcs[0](rdram, ctx);
    set_v0(ctx, section_addresses[1]);
}
void mod_func_1(uint8_t*, recomp_context* ctx) { set_v0(ctx, base_event_index); }
void mod_func_2(uint8_t*, recomp_context* ctx) { set_v0(ctx, reinterpret_cast<uint64_t>(get_function)); }
#ifndef NO_FUNC_3
void mod_func_3(uint8_t*, recomp_context* ctx) { set_v0(ctx, 3); }
#endif
void mod_func_4(uint8_t*, recomp_context* ctx) { set_v0(ctx, 0xBAD); } // never the named function
void named_func(uint8_t*, recomp_context* ctx) { set_v0(ctx, 4); }
}
