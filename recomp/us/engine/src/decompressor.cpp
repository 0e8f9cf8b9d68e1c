// The decompressor overlay (section 25): the driver that unpacks a zlib-compressed ROM file
// into emulated memory, the allocation routines the decoding library calls, and the small
// arena allocator whose 64 KiB the decoding works in. The decoding itself is zlib's.
#include "us_engine/routines.hpp"

#include <zlib.h>

#include <algorithm>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/unpack_bound.hpp"

namespace us::engine {
namespace {

struct arena_header : record_view<arena_header> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<uint32_t> base() const { return field<uint32_t, 0x0>(); }
    mem_ref<uint32_t> size_bytes() const { return field<uint32_t, 0x4>(); }
    mem_ref<uint32_t> first_block() const { return field<uint32_t, 0x8>(); }
};

// The last 16 bytes of every chunk.
struct arena_block_header : record_view<arena_block_header> {
    static constexpr uint32_t size = 16;
    using record_view::record_view;

    mem_ref<uint32_t> data() const { return field<uint32_t, 0x0>(); }
    mem_ref<uint32_t> chunk_size() const { return field<uint32_t, 0x4>(); }
    mem_ref<uint32_t> next() const { return field<uint32_t, 0x8>(); }
    mem_ref<uint32_t> prev() const { return field<uint32_t, 0xC>(); }
};

constexpr uint32_t file_header_bytes = 4;
constexpr uint32_t length_mask = 0x7FFFFFFFu;
constexpr uint32_t window_bytes = 32768;

// A request plus its block header, in whole 64-byte units; 64-bit so no request wraps.
uint64_t chunk_bytes(uint32_t request) { return (uint64_t{request} + 79) & ~uint64_t{63}; }

// The chunk list lies in game memory; a walk longer than the arena could hold chunks is a
// corrupt list, not a reason to loop for ever.
class chunk_walk {
public:
    chunk_walk(const routine& r, const arena_header& arena) : r_(r), limit_(arena.size_bytes() / 64 + 1) {}
    void step() {
        if (++steps_ > limit_) {
            r_.fatal("the arena's chunk list does not end\n");
        }
    }

private:
    const routine& r_;
    uint32_t steps_ = 0;
    uint32_t limit_;
};

// Writes the chunk [start, start + n) between prev and next (0 for none) and zeroes its bytes.
uint32_t place_chunk(const routine& r, const arena_header& arena, uint32_t start, uint32_t n, uint32_t prev,
                     uint32_t next) {
    const uint32_t header_addr = start + n - arena_block_header::size;
    const auto header = r.view<arena_block_header>(header_addr);
    header.data() = start;
    header.chunk_size() = n;
    header.prev() = prev;
    header.next() = next;
    if (prev != 0) {
        r.view<arena_block_header>(prev).next() = header_addr;
    } else {
        arena.first_block() = header_addr;
    }
    if (next != 0) {
        r.view<arena_block_header>(next).prev() = header_addr;
    }
    recomp::fill_rdram(r.rdram(), start, 0, n - arena_block_header::size, r.who());
    return start;
}

uint32_t decoder_arena(const routine& r) {
    return game_state::current(r).addr() + game_state::decoder_arena_header_offset;
}

// zlib keeps its state in the arena's memory in host order; only zlib reads it. The opaque
// pointer is the driver's routine handle, through which the allocations reach the game's
// allocation routines.
voidpf arena_zalloc(voidpf opaque, uInt items, uInt size) {
    const routine& r = *static_cast<const routine*>(opaque);
    const uint32_t chunk = r.call(fn::decoder_calloc, items, size);
    r.require(chunk, uint64_t{items} * size);
    return r.rdram() + recomp::host_offset(chunk);
}

void arena_zfree(voidpf opaque, voidpf address) {
    const routine& r = *static_cast<const routine*>(opaque);
    const auto offset = static_cast<uint32_t>(static_cast<uint8_t*>(address) - r.rdram());
    r.call(fn::decoder_free, recomp::rdram_base_vaddr + offset);
}

// Host staging for one chunk of compressed bytes and one window of unpacked ones: emulated
// memory holds bytes swizzled, so zlib reads and writes host copies that move as whole words.
struct inflate_buffers {
    uint8_t in[ram::stream_chunk_bytes];
    uint8_t out[window_bytes];
};
thread_local inflate_buffers t_buffers;

// Unpacks the file; the end of the unpacked bytes, or 0 when the stream is corrupt, ends
// before its end marker or would unpack past its room.
uint32_t inflate_file(const routine& r, uint32_t file, uint32_t destination, uint32_t length) {
    uint8_t* rdram = r.rdram();
    const int64_t stream_bytes = int64_t{length & length_mask} - file_header_bytes;
    uint32_t read = file + file_header_bytes;
    const uint32_t buffer = game_state::current(r).addr() + game_state::stream_buffer_offset;

    z_stream zs{};
    zs.zalloc = arena_zalloc;
    zs.zfree = arena_zfree;
    zs.opaque = const_cast<routine*>(&r);
    if (inflateInit(&zs) != Z_OK) {
        return 0;
    }
    inflate_buffers& host = t_buffers;
    uint32_t out = destination;
    int result = Z_OK;
    bool out_of_room = false;
    while (!out_of_room && result != Z_STREAM_END && static_cast<int64_t>(zs.total_in) < stream_bytes) {
        const auto c = static_cast<uint32_t>(std::min<int64_t>(stream_bytes - zs.total_in, ram::stream_chunk_bytes));
        r.call(kernel::fn::dma_rom_to_ram, read, buffer, c);
        recomp::copy_from_rdram(rdram, host.in, buffer, c, r.who());
        read += c;
        zs.next_in = host.in;
        zs.avail_in = c;
        do {
            zs.next_out = host.out;
            zs.avail_out = sizeof host.out;
            result = inflate(&zs, Z_NO_FLUSH);
            const uint32_t produced = sizeof host.out - zs.avail_out;
            if (produced > 0) {
                // Past its room the file cannot be whole; what comes later must not land
                // where these bytes belonged.
                if (!unpack_room(out, produced)) {
                    out_of_room = true;
                    break;
                }
                recomp::copy_to_rdram(rdram, out, host.out, produced, r.who());
                out += produced;
            }
            // With its input used up and room to spare, zlib says it made no progress: the
            // next chunk is what it needs.
        } while (result == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
        if (result == Z_BUF_ERROR && zs.avail_in == 0 && zs.avail_out != 0) {
            result = Z_OK;
        }
        if (result != Z_OK && result != Z_STREAM_END) {
            break;
        }
    }
    const bool complete = !out_of_room && result == Z_STREAM_END;
    if (inflateEnd(&zs) != Z_OK || !complete) {
        return 0;
    }
    return out;
}

void inflate_rom_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s25::fn::inflate_rom_file);
    const auto [file, destination, length] = r.args<uint32_t, uint32_t, uint32_t>();
    r.ret(inflate_file(r, file, destination, length));
}

void decoder_calloc(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decoder_calloc);
    const auto [count, item_size] = r.args<uint32_t, uint32_t>();
    const uint64_t bytes = uint64_t{count} * item_size;
    if (bytes > UINT32_MAX) {
        r.fatal("a request of %u items of %u bytes overflows\n", count, item_size);
    }
    const uint32_t chunk = r.call(fn::arena_alloc, decoder_arena(r), static_cast<uint32_t>(bytes));
    if (chunk == 0) {
        r.fatal("no room in the decoder arena for %u items of %u bytes\n", count, item_size);
    }
    r.ret(chunk);
}

void decoder_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decoder_free);
    const uint32_t address = r.arg<uint32_t>();
    r.ret(r.call(fn::arena_free, decoder_arena(r), address));
}

void init_zeroed_arena(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_zeroed_arena);
    const auto [header_addr, base, size] = r.args<uint32_t, uint32_t, uint32_t>();
    if (size != 0) {
        recomp::fill_rdram(rdram, base, 0, size, r.who());
    }
    const auto arena = r.view<arena_header>(header_addr);
    arena.base() = base;
    arena.size_bytes() = size;
    arena.first_block() = 0;
}

void arena_alloc(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::arena_alloc);
    const auto [arena, request] = r.args<arena_header, uint32_t>();
    const uint64_t n = chunk_bytes(request);
    const uint32_t base = arena.base();
    const uint32_t size = arena.size_bytes();
    if (n > size) {
        r.ret(0u);
        return;
    }
    uint32_t start = base;
    uint32_t prev = 0;
    chunk_walk walk(r, arena);
    for (uint32_t at = arena.first_block(); at != 0;) {
        walk.step();
        const auto block = r.view<arena_block_header>(at);
        if (block.data() - start >= n) {
            break;
        }
        prev = at;
        start = at + arena_block_header::size;
        at = block.next();
    }
    const uint32_t next = prev != 0 ? r.view<arena_block_header>(prev).next().get() : arena.first_block().get();
    if (next == 0 && base + size - start < n) {
        r.ret(0u);
        return;
    }
    r.ret(place_chunk(r, arena, start, static_cast<uint32_t>(n), prev, next));
}

void arena_alloc_top(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::arena_alloc_top);
    const auto [arena, request] = r.args<arena_header, uint32_t>();
    const uint64_t n = chunk_bytes(request);
    const uint32_t base = arena.base();
    const uint32_t end = base + arena.size_bytes();
    if (n > arena.size_bytes()) {
        r.ret(0u);
        return;
    }
    uint32_t highest = 0;
    chunk_walk walk(r, arena);
    for (uint32_t at = arena.first_block(); at != 0; at = r.view<arena_block_header>(at).next()) {
        walk.step();
        highest = at;
    }
    const uint32_t top_free = highest != 0 ? highest + arena_block_header::size : base;
    if (end - top_free >= n) {
        r.ret(place_chunk(r, arena, end - static_cast<uint32_t>(n), static_cast<uint32_t>(n), highest, 0));
        return;
    }
    chunk_walk down(r, arena);
    for (uint32_t at = highest; at != 0;) {
        down.step();
        const auto block = r.view<arena_block_header>(at);
        const uint32_t below = block.prev();
        const uint32_t gap_start = below != 0 ? below + arena_block_header::size : base;
        if (block.data() - gap_start >= n) {
            const uint32_t start = block.data() - static_cast<uint32_t>(n);
            r.ret(place_chunk(r, arena, start, static_cast<uint32_t>(n), below, at));
            return;
        }
        at = below;
    }
    r.ret(0u);
}

void arena_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::arena_free);
    const auto [arena, address] = r.args<arena_header, uint32_t>();
    chunk_walk walk(r, arena);
    for (uint32_t at = arena.first_block(); at != 0;) {
        walk.step();
        const auto block = r.view<arena_block_header>(at);
        if (block.data() != address) {
            at = block.next();
            continue;
        }
        const uint32_t prev = block.prev();
        const uint32_t next = block.next();
        if (prev != 0) {
            r.view<arena_block_header>(prev).next() = next;
        } else {
            arena.first_block() = next;
        }
        if (next != 0) {
            r.view<arena_block_header>(next).prev() = prev;
        }
        recomp::fill_rdram(rdram, address, 0, block.chunk_size(), r.who());
        r.ret(address);
        return;
    }
    r.ret(0u);
}

} // namespace

routine_table decompressor_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s25, inflate_rom_file),
        US_ROUTINE(decoder_free),
        US_ROUTINE(decoder_calloc),
        US_ROUTINE(init_zeroed_arena),
        US_ROUTINE(arena_alloc),
        US_ROUTINE(arena_alloc_top),
        US_ROUTINE(arena_free),
    };
    return {decompressor_section, table};
}

} // namespace us::engine
