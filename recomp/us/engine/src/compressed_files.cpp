// Compressed ROM files: the stream that fetches a file chunk by chunk through the staging
// buffer, the game's byte code (back references, literal runs, fills, interleaved passes) and
// the hand-over of DEFLATE files to the decompressor overlay.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/unpack_bound.hpp"

namespace us::engine {
namespace {

constexpr uint32_t deflate_file_bit = 0x80000000u;
constexpr uint32_t interleaved_header = 0x10000000u;
constexpr uint32_t pass_length_mask = 0x0FFFFFFFu;
constexpr uint32_t stride_shift = 28;
constexpr uint32_t header_bytes = 4;
constexpr uint32_t block_alignment = 16;

uint32_t stream_buffer(const routine& r) {
    return game_state::current(r).addr() + game_state::stream_buffer_offset;
}

// Where decoded bytes go: every stride-th byte from the position, never below the file's
// destination (back references) and never outside the room the load has.
struct output {
    uint8_t* rdram;
    uint32_t floor;
    uint32_t pos;
    uint32_t stride = 1;

    bool put(uint8_t v) {
        if (!unpack_room(pos, 1)) {
            return false;
        }
        store<uint8_t>(rdram, pos, v);
        pos += stride;
        return true;
    }
    bool fill(uint8_t v, uint32_t count) {
        for (uint32_t i = 0; i < count; i++) {
            if (!put(v)) {
                return false;
            }
        }
        return true;
    }
    // One byte at a time in ascending order, so a distance below the count repeats the pattern.
    bool copy_back(uint32_t distance, uint32_t count) {
        uint32_t from = pos - stride * distance;
        if (from < floor || from > pos || !recomp::rdram_range_ok(from, 1)) {
            return false;
        }
        for (uint32_t i = 0; i < count; i++) {
            if (!put(load<uint8_t>(rdram, from))) {
                return false;
            }
            from += stride;
        }
        return true;
    }
};

// One code and its operands from the source into the output; false for a malformed code.
template <typename Source>
bool decode_code(Source& src, output& out) {
    uint8_t c;
    uint8_t operand;
    if (!src.next(c)) {
        return false;
    }
    if (c < 0x80) {
        return src.next(operand) && out.copy_back(((c & 3u) << 8) | operand, (c >> 2) + 2u);
    }
    if (c < 0xA0) {
        for (uint32_t n = c & 0x1Fu; n > 0; n--) {
            if (!src.next(operand) || !out.put(operand)) {
                return false;
            }
        }
        return true;
    }
    if (c < 0xE0) {
        return src.next(operand) && out.fill(operand, (c & 0x1Fu) + 2);
    }
    if (c < 0xFF) {
        return out.fill(0, (c & 0x1Fu) + 2);
    }
    return src.next(operand) && out.fill(0, operand + 2u);
}

// The file as the stream delivers it: every byte through next_stream_byte, and none from past
// the file's end (the staging buffer would still hold an older chunk there).
class stream_source {
public:
    stream_source(const routine& r, uint32_t file, uint32_t length, uint32_t read)
        : r_(r), rdram_(r.rdram()), file_(file), length_(length), read_(read) {}

    bool next(uint8_t& v) {
        if (ram::stream_position(rdram_) - file_ >= length_) {
            return false;
        }
        v = load<uint8_t>(rdram_, read_);
        skip();
        return true;
    }
    bool next_word(uint32_t& w) {
        w = 0;
        for (int i = 0; i < 4; i++) {
            uint8_t b;
            if (!next(b)) {
                return false;
            }
            w = (w << 8) | b;
        }
        return true;
    }
    void skip() { read_ = r_.call(fn::next_stream_byte, read_); }
    uint32_t position() const { return ram::stream_position(rdram_); }

private:
    const routine& r_;
    uint8_t* rdram_;
    uint32_t file_;
    uint32_t length_;
    uint32_t read_;
};

// A block already in memory, read directly.
struct memory_source {
    uint8_t* rdram;
    uint32_t at;
    bool next(uint8_t& v) {
        if (!recomp::rdram_range_ok(at, 1)) {
            return false;
        }
        v = load<uint8_t>(rdram, at++);
        return true;
    }
};

// The codes of one pass, up to its end (a last code may run past it, as on the console).
bool decode_pass(stream_source& src, output& out, uint32_t length_word) {
    if (length_word < header_bytes) {
        return false;
    }
    const uint32_t end = src.position() + length_word - header_bytes;
    while (src.position() < end) {
        if (!decode_code(src, out)) {
            return false;
        }
    }
    return true;
}

// The decoded end of the file, or 0 when the file is malformed.
uint32_t decode_stream(const routine& r, stream_source& src, uint32_t file, uint32_t destination, uint32_t length) {
    uint8_t* rdram = r.rdram();
    output out{rdram, destination, destination};
    while (ram::stream_left_to_decode(rdram) > 0) {
        uint32_t header;
        if (!src.next_word(header)) {
            return 0;
        }
        if ((header & deflate_file_bit) != 0) {
            return r.call(s25::fn::inflate_rom_file, file, out.pos, length);
        }
        uint32_t block_end;
        if (header < interleaved_header) {
            block_end = src.position() + header - header_bytes;
            if (!decode_pass(src, out, header)) {
                return 0;
            }
        } else {
            const uint32_t stride = (header >> stride_shift) + 1;
            ram::stream_stride(rdram) = static_cast<uint16_t>(stride);
            ram::stream_pass_counter(rdram) = 0;
            const uint32_t block_start = out.pos;
            out.stride = stride;
            uint32_t length_word = header & pass_length_mask;
            for (uint32_t pass = 0; pass < stride; pass++) {
                if (pass > 0 && !src.next_word(length_word)) {
                    return 0;
                }
                block_end = src.position() + length_word - header_bytes;
                out.pos = block_start + pass;
                if (!decode_pass(src, out, length_word)) {
                    return 0;
                }
                ram::stream_pass_counter(rdram) = static_cast<uint16_t>(pass + 1);
            }
            out.stride = 1;
        }
        // The padding count follows the computed end, not the read position.
        while (block_end % block_alignment != 0) {
            src.skip();
            block_end++;
        }
    }
    return out.pos;
}

void refill_stream_buffer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refill_stream_buffer);
    const uint32_t buffer = stream_buffer(r);
    const mem_ref<int32_t>& unfetched = ram::stream_unfetched(rdram);
    const mem_ref<int32_t>& chunk = ram::stream_chunk_left(rdram);
    const int32_t before = unfetched;
    chunk = static_cast<int32_t>(ram::stream_chunk_bytes);
    unfetched -= ram::stream_chunk_bytes;
    if (unfetched < 0) {
        chunk = static_cast<int32_t>((static_cast<uint32_t>(before) + 1) & ~1u);
        unfetched = 0;
    }
    const mem_ref<uint32_t>& fetch = ram::stream_fetch_address(rdram);
    if (chunk > 0) {
        r.call(kernel::fn::dma_rom_to_ram, fetch.get(), buffer, static_cast<uint32_t>(chunk.get()));
    }
    fetch += static_cast<uint32_t>(chunk.get());
}

void next_stream_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_stream_byte);
    const uint32_t consumed = r.arg<uint32_t>();
    ram::stream_position(rdram) += 1;
    ram::stream_left_to_decode(rdram) -= 1;
    const mem_ref<int32_t>& chunk = ram::stream_chunk_left(rdram);
    chunk -= 1;
    if (chunk > 0) {
        r.ret(consumed + 1);
        return;
    }
    r.call(fn::refill_stream_buffer);
    r.ret(stream_buffer(r));
}

void stream_compressed_file(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stream_compressed_file);
    const auto [file, destination, length] = r.args<uint32_t, uint32_t, uint32_t>();
    // The count starts one below the length, so the file's last byte is never needed.
    ram::stream_left_to_decode(rdram) = static_cast<int32_t>(length - 1);
    ram::stream_fetch_address(rdram) = file;
    ram::stream_position(rdram) = file;
    ram::stream_unfetched(rdram) = static_cast<int32_t>(length);
    const uint32_t read = stream_buffer(r);
    r.call(fn::refill_stream_buffer);
    stream_source src(r, file, length, read);
    r.ret(decode_stream(r, src, file, destination, length));
}

void decode_bytecode_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decode_bytecode_block);
    const auto [block, destination] = r.args<uint32_t, uint32_t>();
    const uint32_t end = block + r.span<uint32_t>(block, 1)[0];
    memory_source src{rdram, block + header_bytes};
    output out{rdram, destination, destination};
    while (src.at < end) {
        if (!decode_code(src, out)) {
            r.ret(0u);
            return;
        }
    }
    r.ret(out.pos);
}

void empty_stream_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::empty_stream_routine);
}

} // namespace

routine_table compressed_file_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(decode_bytecode_block),
        US_ROUTINE(stream_compressed_file),
        US_ROUTINE(next_stream_byte),
        US_ROUTINE(refill_stream_buffer),
        US_ROUTINE(empty_stream_routine),
    };
    return {main_segment, table};
}

} // namespace us::engine
