// The runtime's heap for mod code: where boot places it, and the forms mods and the runtime's
// exports reach it through.
#include <cstdio>

#include "librecomp/heap.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/sections.hpp"
#include "runtime_state.hpp"

namespace recomp {

void init_recomp_heap(uint8_t* rdram, uint32_t first_free_vaddr) {
    HeapPtr& heap = runtime_state().heap;
    // Mods that fill the window leave no heap rather than one reaching past it.
    const uint64_t base = (uint64_t{first_free_vaddr} + 15) & ~uint64_t{15};
    // The 64-bit sum keeps a start near the top of the address space from wrapping: 0xFFFFFFF8
    // rounds up to 0x100000000, not to 0. Testing the range first also keeps the size subtraction
    // from going below zero.
    const bool fits = base >= rdram_base_vaddr && base < rdram_rw_end_vaddr;
    const uint32_t size = fits ? static_cast<uint32_t>(rdram_rw_end_vaddr - base) : 0;
    std::fprintf(stderr, "Initializing recomp heap at offset 0x%08X with size 0x%08X\n",
                 static_cast<uint32_t>(base - rdram_base_vaddr), size);
    heap = fits ? heap_init(rdram + host_offset(static_cast<uint32_t>(base)), size, static_cast<uint32_t>(base)) : nullptr;
}

Heap* recomp_heap() { return runtime_state().heap.get(); }

void* recomp_alloc(uint32_t amount) {
    Heap* heap = recomp_heap();
    return heap != nullptr ? heap_alloc(*heap, amount) : nullptr;
}

void recomp_free(void* payload) {
    if (payload == nullptr) {
        return;
    }
    Heap* heap = recomp_heap();
    // refuse_heap_free must not return, as the next step dereferences heap.
    if (heap == nullptr) {
        refuse_heap_free(payload);
    }
    heap_free(*heap, payload);
}

// The form mod code calls: the size arrives in r4 and the address goes back in r2, or 0 when
// nothing was allocated. The result is sign-extended as MIPS keeps 32-bit values in 64-bit
// registers, so 0x81000010 becomes 0xFFFFFFFF81000010.
void recomp_alloc(uint8_t* rdram, recomp_context* ctx) {
    void* p = recomp_alloc(static_cast<uint32_t>(ctx->r4));
    const uint32_t vaddr = p != nullptr ? rdram_base_vaddr + static_cast<uint32_t>(static_cast<uint8_t*>(p) - rdram) : 0;
    ctx->r2 = sext64(vaddr);
}

void recomp_free(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t vaddr = static_cast<uint32_t>(ctx->r4);
    if (vaddr == 0) {
        return;
    }
    // Checked before the address is turned into a host pointer, so a refusal can report the
    // address the mod passed.
    if (!rdram_range_ok(vaddr, 1) || recomp_heap() == nullptr) {
        refuse_heap_free(vaddr);
    }
    recomp_free(rdram + host_offset(vaddr));
}

void register_heap_exports() {
    // Each name has two overloads; the cast picks the one that takes rdram and the context.
    add_base_export("recomp_alloc", static_cast<recomp_func_t*>(recomp_alloc));
    add_base_export("recomp_free", static_cast<recomp_func_t*>(recomp_free));
}

} // namespace recomp
