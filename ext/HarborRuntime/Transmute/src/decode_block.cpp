// Decoding a function's words at a time. The vector kernel keeps sixteen words in one register and
// finds their identifiers by byte lookups in tables held in registers: one lookup by the opcode
// for every word, one by the function field kept for the SPECIAL words, and a few comparisons for
// the forms picked from the operands. Nothing is read from memory but the words, and nothing
// branches on what a word holds. REGIMM and coprocessor words (a few in a hundred in compiled code)
// have more ways to pick their instruction than are worth a lookup for every word: the kernel
// lists where they are, and the one-word decoder fills in their entries afterwards.
#include <bit>
#include <algorithm>
#include <cstddef>

#include <immintrin.h>

#include "Transmute/instruction.hpp"
#include "decode_classes.hpp"

namespace Transmute {
namespace detail {
namespace {

// What the opcode table gives a REGIMM or coprocessor word: no identifier has this value.
constexpr uint8_t kListedMarker = 0xFF;
static_assert(static_cast<size_t>(InstrId::Count) <= kListedMarker);

constexpr uint8_t byte_of(InstrId id) { return static_cast<uint8_t>(id); }

// The identifiers the kernel itself can produce: the opcode and function tables', and the forms
// it picks from the operands.
struct Produced {
    bool by_id[256];
};

constexpr Produced kernel_identifiers() {
    Produced p{};
    for (bool pseudo : {false, true})
        for (uint32_t k = 0; k < 64; ++k) {
            for (InstrId id : {kClassRows.at(Encoding::Main, k), kClassRows.at(Encoding::Special, k)})
                p.by_id[byte_of(as_configured(id, pseudo))] = true;
        }
    for (InstrId id : {InstrId::B, InstrId::Beqz, InstrId::Bnez, InstrId::Move, InstrId::Not, InstrId::Negu,
                       InstrId::Nop})
        p.by_id[byte_of(id)] = true;
    return p;
}

// The properties table has 128 entries: an identifier below 128 is its own index, a higher one is
// moved by an offset, chosen so that no two identifiers the kernel produces share an entry unless
// their properties agree.
constexpr int properties_index(int id, int offset) { return id < 128 ? id : (id + offset) & 127; }

constexpr int properties_offset() {
    constexpr Produced produced = kernel_identifiers();
    for (int offset = 0; offset < 128; ++offset) {
        int owner[128];
        for (int& o : owner)
            o = -1;
        bool fits = true;
        for (int id = 0; id < static_cast<int>(InstrId::Count) && fits; ++id) {
            if (!produced.by_id[id])
                continue;
            int& o = owner[properties_index(id, offset)];
            if (o >= 0 && kDecodeInfo[o].properties != kDecodeInfo[id].properties)
                fits = false;
            o = id;
        }
        if (fits)
            return offset;
    }
    return -1;
}

constexpr int kPropertiesOffset = properties_offset();
static_assert(kPropertiesOffset >= 0, "the kernel's identifiers need a properties table of their own");

// The in-register tables for one setting of the pseudo-form option, and the kernel's constants.
// The 128-entry tables ignore the top bit of an index byte.
struct alignas(64) VectorTables {
    uint8_t main[128];       // opcode, + 64 when rt is zero
    uint8_t special[128];    // function field, + 64 when rt is zero
    uint8_t properties[128]; // at properties_index(identifier, kPropertiesOffset)
    uint32_t b, negu, nop, listed = kListedMarker;
    // Read from here rather than built in registers: the tables take many registers, and a
    // constant rebuilt from an integer register every step costs more than a broadcast read.
    uint32_t rt_field = 0x001F0000;
    uint32_t upper_half = 0xFFFF0000u;
    uint32_t b_word = 0x10000000;          // beq zero,zero
    uint32_t function_field = 63;
    uint32_t opcode_field = 0xFC000000u;
    uint32_t negu_fields = 0xFFE0003Fu;    // opcode, rs and function
    uint32_t negu_word = 0x23;             // subu with rs zero
    uint32_t step = 64;                    // index bit 6, and the bytes sixteen words take
    uint32_t lanes = 16;
    uint32_t properties_offset = static_cast<uint32_t>(kPropertiesOffset) * 0x01010101u;
};

constexpr VectorTables build_vector_tables(bool pseudo) {
    VectorTables t{};
    auto configured = [pseudo](InstrId id) { return byte_of(as_configured(id, pseudo)); };
    for (uint32_t k = 0; k < 128; ++k) {
        const uint32_t low = k & 63;
        const bool rt_zero = k >= 64;
        InstrId main = kClassRows.at(Encoding::Main, low);
        if (rt_zero && main == InstrId::Beq)
            main = InstrId::Beqz;
        if (rt_zero && main == InstrId::Bne)
            main = InstrId::Bnez;
        t.main[k] = low == 0x01 || (low >= 0x10 && low <= 0x13) ? kListedMarker : configured(main);

        InstrId special = kClassRows.at(Encoding::Special, low);
        if (rt_zero && special == InstrId::Or)
            special = InstrId::Move;
        if (rt_zero && special == InstrId::Nor)
            special = InstrId::Not;
        t.special[k] = configured(special);
    }
    constexpr Produced produced = kernel_identifiers();
    for (size_t id = 0; id < static_cast<size_t>(InstrId::Count); ++id)
        if (produced.by_id[id])
            t.properties[properties_index(static_cast<int>(id), kPropertiesOffset)] = kDecodeInfo[id].properties;
    t.b = byte_of(InstrId::B);
    t.negu = byte_of(InstrId::Negu);
    t.nop = byte_of(InstrId::Nop);
    return t;
}

constexpr VectorTables kVectorTables[2] = {build_vector_tables(false), build_vector_tables(true)};

// The kernel puts an identifier's properties in bytes 1 and 3 of its entry: that is the table
// entry the one-word decoder reads.
constexpr bool composes_table_entries() {
    for (size_t id = 0; id < static_cast<size_t>(InstrId::Count); ++id) {
        const uint32_t p = kDecodeInfo[id].properties;
        if ((id | p << 8 | p << 24) != table_entry(static_cast<InstrId>(id)))
            return false;
    }
    return true;
}
static_assert(composes_table_entries());

uint32_t host_word(uint32_t w, WordOrder order) {
    if constexpr (std::endian::native == std::endian::little)
        return order == WordOrder::BigEndian ? __builtin_bswap32(w) : w;
    return w;
}

// For output register c of the three that hold sixteen instructions (word, address, entry each):
// which lane of the words or entries each place takes, and the places that hold addresses with
// their offset from the first word's address. Addresses are added in, not shuffled: a shuffle
// costs more than an addition.
struct Interleave {
    alignas(64) uint32_t from_word_or_entry[3][16];
    alignas(64) uint32_t address_offset[3][16];
    uint16_t address_places[3];
};

constexpr Interleave build_interleave() {
    Interleave x{};
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t p = 0; p < 16; ++p) {
            const uint32_t g = 16 * c + p, lane = g / 3, field = g % 3;
            x.from_word_or_entry[c][p] = field == 2 ? 16 + lane : lane;
            x.address_offset[c][p] = 4 * lane;
            if (field == 1)
                x.address_places[c] |= static_cast<uint16_t>(1u << p);
        }
    return x;
}

constexpr Interleave kInterleave = build_interleave();

// A byte shuffle that applies `pattern` to each word of every 128-bit lane (0x80 clears a byte).
struct WordShuffle {
    alignas(64) uint8_t control[64];
};

constexpr WordShuffle word_shuffle(const uint8_t (&pattern)[4]) {
    WordShuffle s{};
    for (int i = 0; i < 64; ++i) {
        const uint8_t b = pattern[i % 4];
        s.control[i] = b == 0x80 ? b : static_cast<uint8_t>(b + 4 * ((i / 4) % 4));
    }
    return s;
}

constexpr WordShuffle kByteSwap = word_shuffle({3, 2, 1, 0});
// Byte 0 (the identifier) into bytes 0, 1 and 3, byte 2 cleared.
constexpr WordShuffle kSpreadIdentifier = word_shuffle({0, 0, 0x80, 0});

alignas(64) constexpr uint32_t kLaneIndex[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Words handed to the kernel in one call: its list of words left to the one-word decoder is on
// the stack.
constexpr size_t kKernelSteps = 256;

#define TRANSMUTE_VECTOR_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// GCC's intrinsics start some results from a self-initialised "undefined" register and warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

TRANSMUTE_VECTOR_KERNEL inline __m512i load64(const void* p) { return _mm512_loadu_si512(p); }

#define C(name) _mm512_set1_epi32(static_cast<int>(t.name))

// Decodes 16 * steps words into out (three words per instruction) and lists, in `listed`, the
// index of every word it leaves to the one-word decoder; returns how many. `listed` has room for
// 16 * steps + 16 indices.
template <bool Swap>
TRANSMUTE_VECTOR_KERNEL size_t decode_vector(const uint32_t* words, size_t steps, uint32_t vram, uint32_t* out,
                                             uint32_t* listed, const VectorTables& t) {
    const __m512i main_lo = load64(t.main), main_hi = load64(t.main + 64);
    const __m512i special_lo = load64(t.special), special_hi = load64(t.special + 64);
    const __m512i props_lo = load64(t.properties), props_hi = load64(t.properties + 64);
    const __m512i byte_swap = load64(kByteSwap.control);
    const __m512i spread_id = load64(kSpreadIdentifier.control);
    constexpr __mmask64 kPropertyBytes = 0xAAAAAAAAAAAAAAAAull; // bytes 1 and 3 of every word
    const __m512i interleave_0 = load64(kInterleave.from_word_or_entry[0]);
    const __m512i interleave_1 = load64(kInterleave.from_word_or_entry[1]);
    const __m512i interleave_2 = load64(kInterleave.from_word_or_entry[2]);
    const __m512i offset_0 = load64(kInterleave.address_offset[0]);
    const __m512i offset_1 = load64(kInterleave.address_offset[1]);
    const __m512i offset_2 = load64(kInterleave.address_offset[2]);
    __m512i first = _mm512_set1_epi32(static_cast<int>(vram));
    __m512i place = load64(kLaneIndex);
    const uint32_t* const listed_start = listed;

    for (size_t s = 0; s < steps; ++s) {
        __m512i w = _mm512_loadu_si512(words + 16 * s);
        if constexpr (Swap)
            w = _mm512_shuffle_epi8(w, byte_swap);
        const __m512i op = _mm512_srli_epi32(w, 26);
        const __mmask16 rt_zero = _mm512_testn_epi32_mask(w, C(rt_field));

        // Every word starts as its opcode's instruction (beq and bne with rt zero already split);
        // b is beq zero,zero whatever the option.
        __m512i key = _mm512_mask_or_epi32(op, rt_zero, op, C(step));
        __m512i id = _mm512_permutex2var_epi8(main_lo, key, main_hi);
        // REGIMM and coprocessor words are listed for the one-word decoder. The opcode table's
        // lookup leaves the other bytes of their lanes zero (entry 0 is SPECIAL's, no instruction).
        const __mmask16 listed_here = _mm512_cmpeq_epi32_mask(id, C(listed));
        _mm512_storeu_si512(listed, _mm512_maskz_compress_epi32(listed_here, place));
        listed += __builtin_popcount(listed_here);
        place = _mm512_add_epi32(place, C(lanes));
        id = _mm512_mask_mov_epi32(id, _mm512_cmpeq_epi32_mask(_mm512_and_si512(w, C(upper_half)), C(b_word)),
                                   C(b));

        // SPECIAL by its function field; negu is subu from zero; the all-zero word is nop.
        const __m512i function = _mm512_and_si512(w, C(function_field));
        key = _mm512_mask_or_epi32(function, rt_zero, function, C(step));
        id = _mm512_mask_mov_epi32(id, _mm512_testn_epi32_mask(w, C(opcode_field)),
                                   _mm512_permutex2var_epi8(special_lo, key, special_hi));
        id = _mm512_mask_mov_epi32(id, _mm512_cmpeq_epi32_mask(_mm512_and_si512(w, C(negu_fields)), C(negu_word)),
                                   C(negu));
        id = _mm512_mask_mov_epi32(id, _mm512_testn_epi32_mask(w, w), C(nop));

        // The entry: identifier, and its properties in bytes 1 and 3.
        __m512i spread = _mm512_shuffle_epi8(id, spread_id);
        spread = _mm512_mask_add_epi8(spread, _mm512_movepi8_mask(spread) & kPropertyBytes, spread,
                                      C(properties_offset));
        const __m512i entry = _mm512_mask2_permutex2var_epi8(props_lo, spread, kPropertyBytes, props_hi);

        uint32_t* o = out + 48 * s;
        _mm512_storeu_si512(o, _mm512_mask_add_epi32(_mm512_permutex2var_epi32(w, interleave_0, entry),
                                                     kInterleave.address_places[0], first, offset_0));
        _mm512_storeu_si512(o + 16, _mm512_mask_add_epi32(_mm512_permutex2var_epi32(w, interleave_1, entry),
                                                          kInterleave.address_places[1], first, offset_1));
        _mm512_storeu_si512(o + 32, _mm512_mask_add_epi32(_mm512_permutex2var_epi32(w, interleave_2, entry),
                                                          kInterleave.address_places[2], first, offset_2));
        first = _mm512_add_epi32(first, C(step));
    }
    return static_cast<size_t>(listed - listed_start);
}

#undef C
#pragma GCC diagnostic pop

bool processor_has_vector_kernel() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

} // namespace

bool vector_block_kernel_available() {
    static const bool available = processor_has_vector_kernel();
    return available;
}

void decode_block_with(BlockKernel kernel, std::span<const uint32_t> words, uint32_t vram, Instruction* out,
                       WordOrder order) {
    static_assert(std::is_trivially_copyable_v<Instruction> && std::is_standard_layout_v<Instruction> &&
                      sizeof(Instruction) == 12 && offsetof(Instruction, word_) == 0 &&
                      offsetof(Instruction, vram_) == 4 && offsetof(Instruction, entry_) == 8,
                  "the vector kernel writes instructions as three words each");
    size_t done = 0;
    if (kernel == BlockKernel::Vector) {
        const VectorTables& tables = kVectorTables[pseudo_forms_enabled()];
        const bool swap = std::endian::native == std::endian::little && order == WordOrder::BigEndian;
        uint32_t listed[kKernelSteps * 16 + 16];
        while (words.size() - done >= 16) {
            const size_t steps = std::min(kKernelSteps, (words.size() - done) / 16);
            const uint32_t at = vram + 4 * static_cast<uint32_t>(done);
            Instruction* const first = out + done;
            const size_t n = swap ? decode_vector<true>(words.data() + done, steps, at, reinterpret_cast<uint32_t*>(first), listed, tables)
                                  : decode_vector<false>(words.data() + done, steps, at, reinterpret_cast<uint32_t*>(first), listed, tables);
            for (size_t i = 0; i < n; ++i) {
                Instruction& in = first[listed[i]];
                in.entry_ = decode_entry(in.word_);
            }
            done += steps * 16;
        }
    }
    for (size_t i = done; i < words.size(); ++i)
        out[i] = Instruction(host_word(words[i], order), vram + 4 * static_cast<uint32_t>(i));
}

} // namespace detail

void decode_block(std::span<const uint32_t> words, uint32_t vram, Instruction* out, WordOrder order) {
    detail::decode_block_with(detail::vector_block_kernel_available() ? detail::BlockKernel::Vector
                                                                      : detail::BlockKernel::Scalar,
                              words, vram, out, order);
}

} // namespace Transmute
