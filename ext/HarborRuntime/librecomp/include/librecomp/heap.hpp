#pragma once
// The runtime heap for mod code: everything from the end of the loaded mods to the end of the
// read-write part of emulated memory. A constant-time allocator of power-of-two bins whose
// bookkeeping lives in the heap itself and links fragments by offsets from the heap's base.
#include <cstdint>
#include <memory>

#include "librecomp/context.hpp"

namespace recomp {

struct HeapDiagnostics {
    uint32_t capacity;
    uint32_t allocated;
    uint32_t peak_allocated;
    uint32_t peak_request_size;
    uint64_t oom_count;
};

class Heap;
struct HeapDeleter {
    void operator()(Heap* heap) const;
};
using HeapPtr = std::unique_ptr<Heap, HeapDeleter>;

// A heap over [base, base + size); null when base is null or not 16-byte aligned, or size is
// below 192. console_base, when not 0, is the console address of base, used to name addresses
// in messages.
HeapPtr heap_init(void* base, uint64_t size, uint32_t console_base = 0);

// A 16-byte-aligned payload, or null when amount is 0 or no fragment is large enough.
void* heap_alloc(Heap& heap, uint32_t amount);

// Null does nothing. A pointer the heap did not hand out (or already took back) ends the
// program with a message naming it, instead of following links that are not there.
void heap_free(Heap& heap, void* payload);

bool heap_check(const Heap& heap);
// Ends the program naming an address that no heap handed out.
[[noreturn]] void refuse_heap_free(uint32_t vaddr);
[[noreturn]] void refuse_heap_free(const void* host);
HeapDiagnostics heap_diagnostics(const Heap& heap);

// Places the runtime heap from the first free address after the mods (rounded up to 16) to
// 0xA0000000 and initialises it; called at every boot.
void init_recomp_heap(uint8_t* rdram, uint32_t first_free_vaddr);

// The runtime heap, or null before the first boot.
Heap* recomp_heap();

// Adapter forms exported to mods: a0 = amount, v0 = the payload's address sign-extended or 0;
// a0 = address to free (0 does nothing).
void recomp_alloc(uint8_t* rdram, recomp_context* ctx);
void recomp_free(uint8_t* rdram, recomp_context* ctx);

// Host forms on host pointers, for the runtime's own exports.
void* recomp_alloc(uint32_t amount);
void recomp_free(void* payload);

// Registers the adapters as the base exports "recomp_alloc" and "recomp_free".
void register_heap_exports();

// Page protection for the native code of mods, on the host page holding the address.
bool make_page_writable(void* addr);
bool make_page_executable(void* addr);

} // namespace recomp
