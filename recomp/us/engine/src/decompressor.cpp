// The decompressor overlay (section 25): the driver that unpacks a zlib-compressed ROM file
// into emulated memory, the allocation routines the decoding library calls, and the small
// arena allocator whose 64 KiB the decoding works in. The decoding itself is zlib's.
#include "us_engine/routines.hpp"

#include <zlib.h>

#include <algorithm>

#include "librecomp/error.hpp"
#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/calls.hpp"
#include "us_common/game_state.hpp"
#include "us_common/unpack_bound.hpp"

namespace us {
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
    chunk_walk(const arena_header& arena, const char* who)
        : limit_(arena.size_bytes() / 64 + 1), who_(who) {}
    void step() {
        if (++steps_ > limit_) {
            recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                     "%s: the arena's chunk list does not end\n", who_);
        }
    }

private:
    uint32_t steps_ = 0;
    uint32_t limit_;
    const char* who_;
};

// Writes the chunk [start, start + n) between prev and next (0 for none) and zeroes its bytes.
uint32_t place_chunk(uint8_t* rdram, const arena_header& arena, uint32_t start, uint32_t n, uint32_t prev,
                     uint32_t next, const char* who) {
    const uint32_t header_addr = start + n - arena_block_header::size;
    const arena_block_header header(rdram, header_addr, who);
    header.data() = start;
    header.chunk_size() = n;
    header.prev() = prev;
    header.next() = next;
    if (prev != 0) {
        arena_block_header(rdram, prev, who).next() = header_addr;
    } else {
        arena.first_block() = header_addr;
    }
    if (next != 0) {
        arena_block_header(rdram, next, who).prev() = header_addr;
    }
    recomp::fill_rdram(rdram, start, 0, n - arena_block_header::size, who);
    return start;
}

uint32_t decoder_arena(uint8_t* rdram, const char* who) {
    return game_state::current(rdram, who).addr() + game_state::decoder_arena_header_offset;
}

// What zlib's allocation hooks need to reach the game's allocation routines.
struct allocation_context {
    uint8_t* rdram;
    recomp_context* ctx;
};

// zlib keeps its state in the arena's memory in host order; only zlib reads it.
voidpf arena_zalloc(voidpf opaque, uInt items, uInt size) {
    auto* a = static_cast<allocation_context*>(opaque);
    const uint32_t chunk = call(a->rdram, a->ctx, fn::decoder_calloc, items, size);
    require_range(chunk, uint64_t{items} * size, "inflate_rom_file");
    return a->rdram + recomp::host_offset(chunk);
}

void arena_zfree(voidpf opaque, voidpf address) {
    auto* a = static_cast<allocation_context*>(opaque);
    const auto offset = static_cast<uint32_t>(static_cast<uint8_t*>(address) - a->rdram);
    call(a->rdram, a->ctx, fn::decoder_free, recomp::rdram_base_vaddr + offset);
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
uint32_t inflate_file(uint8_t* rdram, recomp_context* ctx, uint32_t file, uint32_t destination, uint32_t length) {
    const int64_t stream_bytes = int64_t{length & length_mask} - file_header_bytes;
    uint32_t read = file + file_header_bytes;
    const uint32_t buffer = game_state::current(rdram, "inflate_rom_file").addr() + game_state::stream_buffer_offset;

    allocation_context alloc{rdram, ctx};
    z_stream zs{};
    zs.zalloc = arena_zalloc;
    zs.zfree = arena_zfree;
    zs.opaque = &alloc;
    if (inflateInit(&zs) != Z_OK) {
        return 0;
    }
    inflate_buffers& host = t_buffers;
    uint32_t out = destination;
    int result = Z_OK;
    bool out_of_room = false;
    while (!out_of_room && result != Z_STREAM_END && static_cast<int64_t>(zs.total_in) < stream_bytes) {
        const auto c = static_cast<uint32_t>(std::min<int64_t>(stream_bytes - zs.total_in, ram::stream_chunk_bytes));
        call(rdram, ctx, fn::dma_rom_to_ram, read, buffer, c);
        recomp::copy_from_rdram(rdram, host.in, buffer, c, "inflate_rom_file");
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
                recomp::copy_to_rdram(rdram, out, host.out, produced, "inflate_rom_file");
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

} // namespace

void inflate_rom_file(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t file = recomp::arg_u32(ctx, 0);
    const uint32_t destination = recomp::arg_u32(ctx, 1);
    const uint32_t length = recomp::arg_u32(ctx, 2);
    recomp::ret_u32(ctx, inflate_file(rdram, ctx, file, destination, length));
}

void decoder_calloc(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t count = recomp::arg_u32(ctx, 0);
    const uint32_t item_size = recomp::arg_u32(ctx, 1);
    const uint64_t bytes = uint64_t{count} * item_size;
    if (bytes > UINT32_MAX) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "decoder_calloc: a request of %u items of %u bytes overflows\n", count, item_size);
    }
    const uint32_t chunk =
        call(rdram, ctx, fn::arena_alloc, decoder_arena(rdram, __func__), static_cast<uint32_t>(bytes));
    if (chunk == 0) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                 "decoder_calloc: no room in the decoder arena for %u items of %u bytes\n", count,
                                 item_size);
    }
    recomp::ret_u32(ctx, chunk);
}

void decoder_free(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t address = recomp::arg_u32(ctx, 0);
    recomp::ret_u32(ctx, call(rdram, ctx, fn::arena_free, decoder_arena(rdram, __func__), address));
}

void init_zeroed_arena(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t header_addr = recomp::arg_u32(ctx, 0);
    const uint32_t base = recomp::arg_u32(ctx, 1);
    const uint32_t size = recomp::arg_u32(ctx, 2);
    if (size != 0) {
        recomp::fill_rdram(rdram, base, 0, size, __func__);
    }
    const arena_header arena(rdram, header_addr, __func__);
    arena.base() = base;
    arena.size_bytes() = size;
    arena.first_block() = 0;
}

void arena_alloc(uint8_t* rdram, recomp_context* ctx) {
    const arena_header arena(rdram, recomp::arg_u32(ctx, 0), __func__);
    const uint64_t n = chunk_bytes(recomp::arg_u32(ctx, 1));
    const uint32_t base = arena.base();
    const uint32_t size = arena.size_bytes();
    if (n > size) {
        recomp::ret_u32(ctx, 0);
        return;
    }
    uint32_t start = base;
    uint32_t prev = 0;
    chunk_walk walk(arena, __func__);
    for (uint32_t at = arena.first_block(); at != 0;) {
        walk.step();
        const arena_block_header block(rdram, at, __func__);
        if (block.data() - start >= n) {
            break;
        }
        prev = at;
        start = at + arena_block_header::size;
        at = block.next();
    }
    const uint32_t next = prev != 0 ? arena_block_header(rdram, prev, __func__).next().get() : arena.first_block().get();
    if (next == 0 && base + size - start < n) {
        recomp::ret_u32(ctx, 0);
        return;
    }
    recomp::ret_u32(ctx, place_chunk(rdram, arena, start, static_cast<uint32_t>(n), prev, next, __func__));
}

void arena_alloc_top(uint8_t* rdram, recomp_context* ctx) {
    const arena_header arena(rdram, recomp::arg_u32(ctx, 0), __func__);
    const uint64_t n = chunk_bytes(recomp::arg_u32(ctx, 1));
    const uint32_t base = arena.base();
    const uint32_t end = base + arena.size_bytes();
    if (n > arena.size_bytes()) {
        recomp::ret_u32(ctx, 0);
        return;
    }
    uint32_t highest = 0;
    chunk_walk walk(arena, __func__);
    for (uint32_t at = arena.first_block(); at != 0; at = arena_block_header(rdram, at, __func__).next()) {
        walk.step();
        highest = at;
    }
    const uint32_t top_free = highest != 0 ? highest + arena_block_header::size : base;
    if (end - top_free >= n) {
        recomp::ret_u32(ctx, place_chunk(rdram, arena, end - static_cast<uint32_t>(n), static_cast<uint32_t>(n), highest,
                                         0, __func__));
        return;
    }
    chunk_walk down(arena, __func__);
    for (uint32_t at = highest; at != 0;) {
        down.step();
        const arena_block_header block(rdram, at, __func__);
        const uint32_t below = block.prev();
        const uint32_t gap_start = below != 0 ? below + arena_block_header::size : base;
        if (block.data() - gap_start >= n) {
            const uint32_t start = block.data() - static_cast<uint32_t>(n);
            recomp::ret_u32(ctx, place_chunk(rdram, arena, start, static_cast<uint32_t>(n), below, at, __func__));
            return;
        }
        at = below;
    }
    recomp::ret_u32(ctx, 0);
}

void arena_free(uint8_t* rdram, recomp_context* ctx) {
    const arena_header arena(rdram, recomp::arg_u32(ctx, 0), __func__);
    const uint32_t address = recomp::arg_u32(ctx, 1);
    chunk_walk walk(arena, __func__);
    for (uint32_t at = arena.first_block(); at != 0;) {
        walk.step();
        const arena_block_header block(rdram, at, __func__);
        if (block.data() != address) {
            at = block.next();
            continue;
        }
        const uint32_t prev = block.prev();
        const uint32_t next = block.next();
        if (prev != 0) {
            arena_block_header(rdram, prev, __func__).next() = next;
        } else {
            arena.first_block() = next;
        }
        if (next != 0) {
            arena_block_header(rdram, next, __func__).prev() = prev;
        }
        recomp::fill_rdram(rdram, address, 0, block.chunk_size(), __func__);
        recomp::ret_u32(ctx, address);
        return;
    }
    recomp::ret_u32(ctx, 0);
}

routine_table decompressor_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(inflate_rom_file),
        US_ROUTINE(decoder_free),
        US_ROUTINE(decoder_calloc),
        US_ROUTINE(init_zeroed_arena),
        US_ROUTINE(arena_alloc),
        US_ROUTINE(arena_alloc_top),
        US_ROUTINE(arena_free),
    };
    return {decompressor_section, table};
}

} // namespace us
