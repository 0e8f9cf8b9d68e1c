/*
 * Manages a block of caller-supplied memory as a heap whose counters, bin heads and fragment
 * headers lie inside the block itself. Fragments form one list in address order, and the free ones
 * also hang in bins by size, with a mask telling which bins hold something. heap_alloc takes a
 * fragment from a bin and splits it, while heap_free checks the address against a separate bitmap,
 * joins free neighbours and puts the result back in a bin. Links are 32-bit offsets from the base,
 * and 0 stands for none because the arena starts beyond it. Two helpers at the end switch the
 * protection of single pages.
 */
#include "librecomp/heap.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/sections.hpp"

namespace recomp {
namespace {

// Header layout, offsets from the heap base.
constexpr uint32_t bins_at = 0;
constexpr uint32_t bin_count = 32;
// Bit b is set exactly while bin b has a head; push_free and unlink_free keep the two in step and
// heap_check compares them.
constexpr uint32_t mask_at = 128;
constexpr uint32_t capacity_at = 136;
constexpr uint32_t allocated_at = 140;
constexpr uint32_t peak_allocated_at = 144;
constexpr uint32_t peak_request_at = 148;
constexpr uint32_t oom_count_at = 152;
constexpr uint32_t arena_at = 160;

// Fragment layout, offsets from the fragment.
constexpr uint32_t next_at = 0;
constexpr uint32_t prev_at = 4;
constexpr uint32_t size_at = 8;
constexpr uint32_t used_at = 12;
// These two links lie past the 16-byte header, in the payload's first eight bytes, so they mean
// something only while the fragment is free.
constexpr uint32_t next_free_at = 16;
constexpr uint32_t prev_free_at = 20;
constexpr uint32_t fragment_header = 16;
// Fragment sizes are multiples of this, so even the smallest fragment has room for the header and
// both free links.
constexpr uint32_t granule = 32;

// Bin b holds sizes from 32 * 2^b up to just below twice that: 32 gives bin 0, 96 gives 96 / 32 =
// 3 and so bin 1, 128 gives bin 2. The size must be at least one granule, since clz of zero is
// undefined.
uint32_t bin_of(uint32_t size) { return 31 - static_cast<uint32_t>(__builtin_clz(size / granule)); }

} // namespace

// Freeing what the heap never handed out would follow links that mods' data stands in.
void refuse_heap_free(uint32_t vaddr) {
    terminate_printf(1, FatalStream::standard_error, "recomp_free: 0x%08X was not handed out by the runtime heap\n", vaddr);
}
void refuse_heap_free(const void* host) {
    terminate_printf(1, FatalStream::standard_error, "recomp_free: %p was not handed out by the runtime heap\n", host);
}

class Heap {
public:
    Heap(uint8_t* base, uint32_t console_base) : base_(base), console_base_(console_base) {}

    uint32_t get(uint32_t at) const {
        uint32_t v;
        std::memcpy(&v, base_ + at, 4);
        return v;
    }
    void set(uint32_t at, uint32_t v) { std::memcpy(base_ + at, &v, 4); }
    uint64_t oom_count() const {
        uint64_t v;
        std::memcpy(&v, base_ + oom_count_at, 8);
        return v;
    }
    void set_oom_count(uint64_t v) { std::memcpy(base_ + oom_count_at, &v, 8); }
    bool used(uint32_t frag) const { return base_[frag + used_at] != 0; }
    void set_used(uint32_t frag, bool u) { base_[frag + used_at] = u ? 1 : 0; }

    // The fragment becomes the head of its bin. Its size must be final by now, because unlink_free
    // works out the bin from the size again.
    void push_free(uint32_t frag) {
        const uint32_t bin = bin_of(get(frag + size_at));
        const uint32_t head = get(bins_at + 4 * bin);
        set(frag + next_free_at, head);
        set(frag + prev_free_at, 0);
        if (head != 0) {
            set(head + prev_free_at, frag);
        }
        set(bins_at + 4 * bin, frag);
        set(mask_at, get(mask_at) | (1u << bin));
    }

    // Must run before the fragment's size changes, or the wrong bin's head and mask bit would be
    // updated.
    void unlink_free(uint32_t frag) {
        const uint32_t bin = bin_of(get(frag + size_at));
        const uint32_t next = get(frag + next_free_at);
        const uint32_t prev = get(frag + prev_free_at);
        if (prev != 0) {
            set(prev + next_free_at, next);
        } else {
            set(bins_at + 4 * bin, next);
        }
        if (next != 0) {
            set(next + prev_free_at, prev);
        }
        if (get(bins_at + 4 * bin) == 0) {
            set(mask_at, get(mask_at) & ~(1u << bin));
        }
    }

    // Joins b, which follows a in address order, into a.
    void absorb(uint32_t a, uint32_t b) {
        // Read first, since b's header is just stale bytes inside a once the two are joined.
        const uint32_t after = get(b + next_at);
        set(a + size_at, get(a + size_at) + get(b + size_at));
        set(a + next_at, after);
        if (after != 0) {
            set(after + prev_at, a);
        }
    }

    // The heap's own record of which fragments it handed out, one bit per granule: the links
    // in emulated memory cannot be trusted to tell, since the mods own the bytes around them.
    bool live(uint32_t frag) const {
        const uint32_t g = (frag - arena_at) / granule;
        return (live_[g / 64] >> (g % 64)) & 1;
    }
    void set_live(uint32_t frag, bool on) {
        const uint32_t g = (frag - arena_at) / granule;
        if (on) {
            live_[g / 64] |= uint64_t{1} << (g % 64);
        } else {
            live_[g / 64] &= ~(uint64_t{1} << (g % 64));
        }
    }

    uint8_t* base_;
    uint32_t console_base_;
    // Kept in host memory outside the block. live and set_live index it without a bounds check, so
    // callers pass only fragment offsets that lie inside the arena.
    std::vector<uint64_t> live_;
};

void HeapDeleter::operator()(Heap* heap) const { delete heap; }

// Returns null for a null base, one not aligned to 16 bytes, or a block too small for the 160-byte
// header and one granule. What remains is rounded down to whole granules: a size of 1000 leaves
// 840, so the capacity is 832.
HeapPtr heap_init(void* base, uint64_t size, uint32_t console_base) {
    if (base == nullptr || (reinterpret_cast<uintptr_t>(base) & 15) != 0 || size < 192) {
        return nullptr;
    }
    // Offsets are 32-bit; the capacity must stay below 2 GiB.
    const uint64_t capacity = std::min<uint64_t>(size - arena_at, 0x7FFFFFE0u) & ~uint64_t{granule - 1};
    HeapPtr heap(new Heap(static_cast<uint8_t*>(base), console_base));
    for (uint32_t b = 0; b < bin_count; b++) {
        heap->set(bins_at + 4 * b, 0);
    }
    heap->set(mask_at, 0);
    heap->set(capacity_at, static_cast<uint32_t>(capacity));
    heap->set(allocated_at, 0);
    heap->set(peak_allocated_at, 0);
    heap->set(peak_request_at, 0);
    heap->set_oom_count(0);
    heap->set(arena_at + next_at, 0);
    heap->set(arena_at + prev_at, 0);
    heap->set(arena_at + size_at, static_cast<uint32_t>(capacity));
    heap->set_used(arena_at, false);
    // The whole arena starts as a single free fragment, whose size must be set before it can be
    // put in a bin.
    heap->push_free(arena_at);
    heap->live_.assign((capacity / granule + 63) / 64, 0);
    return heap;
}

void* heap_alloc(Heap& heap, uint32_t amount) {
    const uint32_t capacity = heap.get(capacity_at);
    // Recorded before the request can fail, so the peak may exceed the capacity; heap_check
    // accepts that only with a failure counted.
    if (amount > heap.get(peak_request_at)) {
        heap.set(peak_request_at, amount);
    }
    auto fail = [&]() -> void* {
        // A request for zero bytes also gets null but does not count as running out of memory.
        if (amount > 0) {
            heap.set_oom_count(heap.oom_count() + 1);
        }
        return nullptr;
    };
    if (amount == 0 || amount > capacity - fragment_header) {
        return fail();
    }
    // The fragment is the smallest power of two that holds header and payload: a request for 100
    // bytes needs 116 and takes 128.
    uint64_t want = granule;
    while (want < uint64_t{amount} + fragment_header) {
        want <<= 1;
    }
    // amount < capacity < 2 GiB, so want is at most 2^31.
    const uint32_t first_bin = bin_of(static_cast<uint32_t>(want));
    // As want is a power of two, every fragment in first_bin or above is large enough and no list
    // has to be searched. For 128 bytes first_bin is 2, and bins 0 and 1 are masked off.
    const uint32_t candidates = heap.get(mask_at) & ~((1u << first_bin) - 1);
    if (want > capacity || candidates == 0) {
        return fail();
    }
    // The lowest set bit is the smallest bin that can serve the request.
    const uint32_t bin = static_cast<uint32_t>(__builtin_ctz(candidates));
    const uint32_t frag = heap.get(bins_at + 4 * bin);
    heap.unlink_free(frag);

    const uint32_t frag_size = static_cast<uint32_t>(want);
    const uint32_t leftover = heap.get(frag + size_at) - frag_size;
    heap.set(frag + size_at, frag_size);
    // Sizes are multiples of the granule, so the leftover is either zero or large enough to be a
    // fragment of its own.
    if (leftover >= granule) {
        const uint32_t rest = frag + frag_size;
        const uint32_t after = heap.get(frag + next_at);
        heap.set(rest + next_at, after);
        heap.set(rest + prev_at, frag);
        heap.set(rest + size_at, leftover);
        heap.set_used(rest, false);
        if (after != 0) {
            heap.set(after + prev_at, rest);
        }
        heap.set(frag + next_at, rest);
        heap.push_free(rest);
    }

    const uint32_t allocated = heap.get(allocated_at) + frag_size;
    heap.set(allocated_at, allocated);
    if (allocated > heap.get(peak_allocated_at)) {
        heap.set(peak_allocated_at, allocated);
    }
    heap.set_used(frag, true);
    heap.set_live(frag, true);
    // Base, arena start and fragment offsets together keep the payload aligned to 16 bytes.
    return heap.base_ + frag + fragment_header;
}

void heap_free(Heap& heap, void* payload) {
    if (payload == nullptr) {
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    const uint64_t capacity = heap.get(capacity_at);
    // The range is tested before the subtraction below, so the offset cannot go negative and the
    // bitmap index stays within its vector.
    const bool inside = p >= heap.base_ + arena_at + fragment_header && p < heap.base_ + arena_at + capacity;
    const uint64_t frag64 = inside ? static_cast<uint64_t>(p - heap.base_) - fragment_header : 0;
    // Only the start of a fragment still marked live passes. A second free of the same payload is
    // refused here, because the first one cleared its bit.
    if (!inside || (frag64 - arena_at) % granule != 0 || !heap.live(static_cast<uint32_t>(frag64))) {
        // Name the address as the mod sees it whenever it lies in emulated memory.
        const int64_t vaddr = int64_t{heap.console_base_} +
                             static_cast<int64_t>(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(heap.base_));
        // The second use of vaddr checks that cutting it to 32 bits lost nothing, so a distant
        // host pointer is not reported as an emulated address.
        if (heap.console_base_ != 0 && rdram_range_ok(static_cast<uint32_t>(vaddr), 1) && vaddr == static_cast<uint32_t>(vaddr)) {
            refuse_heap_free(static_cast<uint32_t>(vaddr));
        }
        refuse_heap_free(payload);
    }
    uint32_t frag = static_cast<uint32_t>(frag64);
    // Cleared before any joining, while frag still names the fragment that was handed out.
    heap.set_live(frag, false);
    heap.set_used(frag, false);
    heap.set(allocated_at, heap.get(allocated_at) - heap.get(frag + size_at));

    // Joining on both sides keeps two free fragments from ever lying next to each other. A free
    // neighbour leaves its bin before its size grows or its header is swallowed.
    const uint32_t prev = heap.get(frag + prev_at);
    if (prev != 0 && !heap.used(prev)) {
        heap.unlink_free(prev);
        heap.absorb(prev, frag);
        frag = prev;
    }
    const uint32_t next = heap.get(frag + next_at);
    if (next != 0 && !heap.used(next)) {
        heap.unlink_free(next);
        heap.absorb(frag, next);
    }
    heap.push_free(frag);
}

// Checks the bins against the mask and the counters against each other; it does not walk the
// fragment lists.
bool heap_check(const Heap& heap) {
    const uint32_t mask = heap.get(mask_at);
    for (uint32_t b = 0; b < bin_count; b++) {
        if ((heap.get(bins_at + 4 * b) == 0) != (((mask >> b) & 1) == 0)) {
            return false;
        }
    }
    const HeapDiagnostics d = heap_diagnostics(heap);
    if (d.capacity % granule != 0 || d.allocated % granule != 0 || d.peak_allocated % granule != 0) {
        return false;
    }
    if (!(d.capacity >= d.peak_allocated && d.peak_allocated >= d.allocated)) {
        return false;
    }
    // The subtraction is unsigned, so one comparison rejects a capacity below 32, which wraps to a
    // huge value, as well as one above 2 GiB.
    if (!(d.capacity - 32 < 0x7FFFFFE1u)) {
        return false;
    }
    if (d.oom_count == 0 && d.peak_request_size >= d.capacity) {
        return false;
    }
    if (d.peak_request_size == 0) {
        return d.allocated == 0 && d.oom_count == 0;
    }
    // If no request failed, the largest one was served, and its fragment held at least the request
    // and its 16-byte header.
    return d.oom_count > 0 || uint64_t{d.peak_allocated} >= uint64_t{d.peak_request_size} + 16;
}

HeapDiagnostics heap_diagnostics(const Heap& heap) {
    return {heap.get(capacity_at), heap.get(allocated_at), heap.get(peak_allocated_at), heap.get(peak_request_at),
            heap.oom_count()};
}

namespace {

// Changes just the one page that holds addr, rounding down to its start: with 4096-byte pages
// 0x12345 gives 0x12000. A range that crosses into the next page needs another call.
bool protect_page(void* addr, int prot) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(addr) & ~(page - 1));
    return mprotect(start, page, prot) == 0;
}

} // namespace

// Takes execute permission away while the page is writable, so code in it cannot run until
// make_page_executable is called, which in turn removes write permission.
bool make_page_writable(void* addr) { return protect_page(addr, PROT_READ | PROT_WRITE); }

bool make_page_executable(void* addr) { return protect_page(addr, PROT_READ | PROT_EXEC); }

} // namespace recomp
