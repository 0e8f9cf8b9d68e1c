// Decoding a function's words at a time. The vector kernel takes sixty-four words a step and finds
// their identifiers by byte lookups in tables held in registers: one lookup by the opcode for
// every word, one by the function field kept for the SPECIAL words, and a few comparisons for the
// forms picked from the operands. Nothing is read from memory but the words, and nothing branches
// on what a word holds. REGIMM and coprocessor words (a few in a hundred in compiled code)
// have more ways to pick their instruction than are worth a lookup for every word: the kernel
// lists where they are, and the one-word decoder fills in their entries afterwards.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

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
constexpr uint32_t bytes(uint8_t b) { return b * 0x01010101u; }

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
    // Byte constants, each repeated in the four bytes of a word. Read from here rather than built
    // in registers: the tables take many registers, and a constant rebuilt from an integer register
    // every step costs more than a broadcast read.
    uint32_t b = 0, negu = 0, nop = 0;
    uint32_t listed = bytes(kListedMarker);
    uint32_t low6 = bytes(0x3F), rt_bits = bytes(0x1F), rs_low_bits = bytes(0xE0), opcode_bits = bytes(0xFC);
    uint32_t key_bit = bytes(64);       // also the words in a step
    uint32_t beq_rs_zero = bytes(0x10); // the top byte of beq with rs's top two bits zero
    uint32_t subu = bytes(0x23);
    uint32_t properties_offset = bytes(static_cast<uint8_t>(kPropertiesOffset));
    uint32_t group_bytes = 64;          // the addresses sixteen words take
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
    t.b = bytes(byte_of(InstrId::B));
    t.negu = bytes(byte_of(InstrId::Negu));
    t.nop = bytes(byte_of(InstrId::Nop));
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

// A step takes sixty-four words, four registers of sixteen. Their bytes are first gathered into
// four byte planes (byte 0 of every word, byte 1, ...), so that each table lookup and comparison
// works on all sixty-four words at once. A plane holds the words in the order in which unpacking
// identifiers and properties byte by byte, then half-word by half-word, puts the entries of each
// group of sixteen back in the group's own order: plane place 16L + 4g + d holds word
// 16g + 4L + d (g the group, L the 128-bit lane, d the place in the lane).
constexpr uint32_t word_at_plane_place(uint32_t k) { return 16 * ((k % 16) / 4) + 4 * (k / 16) + k % 4; }

struct StepLayout {
    // For plane j: where each place's byte is in the pair of registers (group 0 and 1, or 2 and 3).
    alignas(64) uint8_t plane_source[4][64];
    // Each place's word within the step.
    alignas(64) uint8_t word_index[64];
    // For output register c of the three that hold sixteen instructions (word, address, entry
    // each): which lane of the words or entries each place takes, and the places that hold
    // addresses with their offset from the group's first address. Addresses are added in, not
    // shuffled: a shuffle costs more than an addition.
    alignas(64) uint32_t from_word_or_entry[3][16];
    alignas(64) uint32_t address_offset[3][16];
    uint16_t address_places[3];
};

constexpr StepLayout build_step_layout() {
    StepLayout x{};
    for (uint32_t k = 0; k < 64; ++k) {
        const uint32_t word = word_at_plane_place(k), group = word / 16, lane = word % 16;
        for (uint32_t j = 0; j < 4; ++j)
            x.plane_source[j][k] = static_cast<uint8_t>((group & 1) * 64 + 4 * lane + j);
        x.word_index[k] = static_cast<uint8_t>(word);
    }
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

constexpr StepLayout kStep = build_step_layout();
// Plane places whose words are in groups 2 and 3.
constexpr __mmask64 kUpperGroups = 0xFF00FF00FF00FF00ull;

// A byte shuffle that reverses the bytes of every word.
struct ByteSwap {
    alignas(64) uint8_t control[64];
};

constexpr ByteSwap build_byte_swap() {
    ByteSwap s{};
    for (int i = 0; i < 64; ++i)
        s.control[i] = static_cast<uint8_t>((i & ~3) + 3 - (i & 3));
    return s;
}

constexpr ByteSwap kByteSwap = build_byte_swap();

// Steps handed to the kernel in one call: few enough that a word's index in the call fits the
// byte the kernel lists it by, so that the words it leaves to the one-word decoder make one list.
constexpr size_t kKernelSteps = 4;
static_assert(kKernelSteps * 64 <= 256);

struct Listed {
    uint8_t word[kKernelSteps * 64 + 64]; // room for a whole step's store past the last entry
    size_t count = 0;
};

#define TRANSMUTE_VECTOR_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2")))

// GCC's intrinsics start some results from a self-initialised "undefined" register and warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

TRANSMUTE_VECTOR_KERNEL inline __m512i load64(const void* p) { return _mm512_loadu_si512(p); }

#define C(name) _mm512_set1_epi32(static_cast<int>(t.name))

TRANSMUTE_VECTOR_KERNEL inline __m512i gather_plane(const __m512i (&w)[4], __m512i source) {
    return _mm512_mask_blend_epi8(kUpperGroups, _mm512_permutex2var_epi8(w[0], source, w[1]),
                                  _mm512_permutex2var_epi8(w[2], source, w[3]));
}

// Decodes 64 * steps words into out (three words per instruction) and lists the words it leaves
// to the one-word decoder.
template <bool Swap>
TRANSMUTE_VECTOR_KERNEL void decode_vector(const uint32_t* words, size_t steps, uint32_t vram, uint32_t* out,
                                           Listed& listed, const VectorTables& t) {
    const __m512i main_lo = load64(t.main), main_hi = load64(t.main + 64);
    const __m512i special_lo = load64(t.special), special_hi = load64(t.special + 64);
    const __m512i props_lo = load64(t.properties), props_hi = load64(t.properties + 64);
    const __m512i byte_swap = load64(kByteSwap.control);
    const __m512i plane_0 = load64(kStep.plane_source[0]), plane_1 = load64(kStep.plane_source[1]);
    const __m512i plane_2 = load64(kStep.plane_source[2]), plane_3 = load64(kStep.plane_source[3]);
    __m512i word_index = load64(kStep.word_index);
    const __m512i interleave_0 = load64(kStep.from_word_or_entry[0]);
    const __m512i interleave_1 = load64(kStep.from_word_or_entry[1]);
    const __m512i interleave_2 = load64(kStep.from_word_or_entry[2]);
    const __m512i offset_0 = load64(kStep.address_offset[0]);
    const __m512i offset_1 = load64(kStep.address_offset[1]);
    const __m512i offset_2 = load64(kStep.address_offset[2]);
    const __m512i zero = _mm512_setzero_si512();
    __m512i first = _mm512_set1_epi32(static_cast<int>(vram));

    for (size_t s = 0; s < steps; ++s) {
        __m512i w[4];
        for (int g = 0; g < 4; ++g) {
            w[g] = _mm512_loadu_si512(words + 64 * s + 16 * g);
            if constexpr (Swap)
                w[g] = _mm512_shuffle_epi8(w[g], byte_swap);
        }
        const __m512i b0 = gather_plane(w, plane_0), b1 = gather_plane(w, plane_1);
        const __m512i b2 = gather_plane(w, plane_2), b3 = gather_plane(w, plane_3);

        // Byte 3 is the opcode and rs's top two bits; byte 2 rs's low three bits and rt.
        const __m512i op = _mm512_and_si512(_mm512_srli_epi16(b3, 2), C(low6));
        const __mmask64 rt_zero = _mm512_testn_epi8_mask(b2, C(rt_bits));
        const __mmask64 top_zero = _mm512_testn_epi8_mask(b3, b3); // opcode 0, rs < 8
        const __mmask64 byte2_zero = _mm512_testn_epi8_mask(b2, b2);

        // Every word starts as its opcode's instruction (beq and bne with rt zero already split);
        // b is beq zero,zero whatever the option.
        __m512i id = _mm512_permutex2var_epi8(main_lo, _mm512_mask_add_epi8(op, rt_zero, op, C(key_bit)), main_hi);
        id = _mm512_mask_mov_epi8(id, _mm512_mask_cmpeq_epi8_mask(byte2_zero, b3, C(beq_rs_zero)), C(b));
        // REGIMM and coprocessor words are listed for the one-word decoder.
        const __mmask64 handed_back = _mm512_cmpeq_epi8_mask(id, C(listed));
        _mm512_storeu_si512(listed.word + listed.count, _mm512_maskz_compress_epi8(handed_back, word_index));
        listed.count += static_cast<size_t>(__builtin_popcountll(handed_back));
        word_index = _mm512_add_epi8(word_index, C(key_bit));

        // SPECIAL by its function field; negu is subu from zero; the all-zero word is nop.
        const __m512i function = _mm512_and_si512(b0, C(low6));
        id = _mm512_mask_mov_epi8(
            id, _mm512_testn_epi8_mask(b3, C(opcode_bits)),
            _mm512_permutex2var_epi8(special_lo, _mm512_mask_add_epi8(function, rt_zero, function, C(key_bit)),
                                     special_hi));
        const __mmask64 rs_zero = top_zero & _mm512_testn_epi8_mask(b2, C(rs_low_bits));
        id = _mm512_mask_mov_epi8(id, _mm512_mask_cmpeq_epi8_mask(rs_zero, function, C(subu)), C(negu));
        id = _mm512_mask_mov_epi8(id, _mm512_mask_testn_epi8_mask(top_zero & byte2_zero, _mm512_or_si512(b0, b1),
                                                                  _mm512_or_si512(b0, b1)),
                                  C(nop));

        // Properties by identifier, then entries: identifier, properties, zero, properties.
        const __m512i index =
            _mm512_mask_add_epi8(id, _mm512_movepi8_mask(id), id, C(properties_offset));
        const __m512i props = _mm512_permutex2var_epi8(props_lo, index, props_hi);
        const __m512i low_lo = _mm512_unpacklo_epi8(id, props), low_hi = _mm512_unpackhi_epi8(id, props);
        const __m512i high_lo = _mm512_unpacklo_epi8(zero, props), high_hi = _mm512_unpackhi_epi8(zero, props);
        const __m512i entry[4] = {_mm512_unpacklo_epi16(low_lo, high_lo), _mm512_unpackhi_epi16(low_lo, high_lo),
                                  _mm512_unpacklo_epi16(low_hi, high_hi), _mm512_unpackhi_epi16(low_hi, high_hi)};

        for (int g = 0; g < 4; ++g) {
            uint32_t* o = out + 192 * s + 48 * g;
            _mm512_storeu_si512(o, _mm512_mask_add_epi32(_mm512_permutex2var_epi32(w[g], interleave_0, entry[g]),
                                                         kStep.address_places[0], first, offset_0));
            _mm512_storeu_si512(o + 16,
                                _mm512_mask_add_epi32(_mm512_permutex2var_epi32(w[g], interleave_1, entry[g]),
                                                      kStep.address_places[1], first, offset_1));
            _mm512_storeu_si512(o + 32,
                                _mm512_mask_add_epi32(_mm512_permutex2var_epi32(w[g], interleave_2, entry[g]),
                                                      kStep.address_places[2], first, offset_2));
            first = _mm512_add_epi32(first, C(group_bytes));
        }
    }
}

#undef C
#pragma GCC diagnostic pop

bool processor_has_vector_kernel() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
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
        auto run = [&](const uint32_t* from, size_t steps, uint32_t at, uint32_t* to) {
            Listed listed;
            if (swap)
                decode_vector<true>(from, steps, at, to, listed, tables);
            else
                decode_vector<false>(from, steps, at, to, listed, tables);
            for (size_t j = 0; j < listed.count; ++j) {
                uint32_t* in = to + 3 * size_t{listed.word[j]};
                in[2] = decode_entry(in[0]);
            }
        };
        while (words.size() - done >= 64) {
            const size_t steps = std::min(kKernelSteps, (words.size() - done) / 64);
            run(words.data() + done, steps, vram + 4 * static_cast<uint32_t>(done),
                reinterpret_cast<uint32_t*>(out + done));
            done += 64 * steps;
        }
        if (const size_t rest = words.size() - done) {
            // The last words make one step with zero words after them (nop, in either order).
            alignas(64) uint32_t padded[64] = {};
            alignas(64) uint32_t decoded[64 * 3];
            std::memcpy(padded, words.data() + done, rest * sizeof(uint32_t));
            run(padded, 1, vram + 4 * static_cast<uint32_t>(done), decoded);
            std::memcpy(static_cast<void*>(out + done), decoded, rest * sizeof(Instruction));
            done = words.size();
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
