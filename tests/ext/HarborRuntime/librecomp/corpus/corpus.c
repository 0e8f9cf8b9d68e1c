/* Routines of the differential corpus: compiled for the console's CPU and run from the ROM through
 * lookup misses, and compiled for the host beside the test, which compares the two. Arithmetic
 * is on unsigned types where signed overflow would leave the result to the compiler. */
#include <stdint.h>

/* A routine the runtime provides natively (the console compiler links it to its address). */
extern uint32_t corpus_native_triple(uint32_t a);

/* The tables hold the extremes of each type, where sign and zero extension give different results.
   Their lengths are powers of two, matching the masks used to index them. */
static const int8_t signed_bytes[16] = {-128, -1, 0, 1, 127, -77, 55, -3, 9, -100, 100, -50, 33, -9, 12, -66};
static const uint8_t unsigned_bytes[16] = {255, 0, 1, 128, 127, 200, 7, 99, 13, 250, 3, 64, 192, 17, 240, 5};
static const int16_t signed_halves[8] = {-32768, -1, 0, 1, 32767, -12345, 23456, -999};
static const uint16_t unsigned_halves[8] = {65535, 0, 1, 32768, 32767, 54321, 4660, 999};
static const float single_scales[4] = {0.5f, 1.25f, -3.75f, 1e-3f};
static const double double_scales[4] = {0.1, -2.5, 1e10, 3.141592653589793};
/* This total carries over from call to call, so both builds must make the same calls in the same
   order for their results to agree. */
uint32_t corpus_running_total;

uint32_t corpus_switch_dense(uint32_t a, uint32_t b, uint32_t c) {
    /* The remainder runs from 0 to 10, so only 10 reaches the default: a = 21 returns 21. Cases
       this close together suit a jump table. */
    switch (a % 11) {
    case 0: return b + c;
    case 1: return b - c;
    case 2: return b ^ c;
    case 3: return b | 0x100;
    case 4: return b * 3u + 1;
    case 5: return c >> 3;
    case 6: return b << (c & 7);
    case 7: return ~b;
    case 8: return b & c;
    case 9: return 0x12345678u;
    default: return a;
    }
}

uint32_t corpus_switch_sparse(uint32_t a, uint32_t b, uint32_t c) {
    /* The wide gaps between cases suit a chain of comparisons better than a table. */
    switch (a & 0x3FF) {
    case 3: return b;
    case 40: return c;
    case 100: return b + 7;
    case 511: return c ^ 0xFF;
    case 700: return b - c;
    case 1000: return 1;
    default: break;
    }
    /* The value is a multiple of 1000 up to 7000, so the cases match low bits of b equal to 0, 2
       and 5. */
    switch ((b & 7) * 1000) {
    case 0: return 11;
    case 2000: return 22;
    case 5000: return 55;
    default: return c + a;
    }
}

/* Several arms end alike, which cross-jumping merges into one shared tail. */
uint32_t corpus_shared_tails(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t x;
    if (a & 1) {
        x = b * 5u;
        corpus_running_total += x;
        /* The total is read after the addition above. With a = 1, b = 2, c = 0 and a total of 0,
           the first call returns 10 + 10 = 20 and the second 10 + 20 = 30. */
        return (x ^ c) + corpus_running_total;
    }
    if (a & 2) {
        x = c * 5u;
        corpus_running_total += x;
        return (x ^ c) + corpus_running_total;
    }
    if (a & 4) {
        x = (b + c) * 5u;
        corpus_running_total += x;
        return (x ^ c) + corpus_running_total;
    }
    return a + b;
}

uint32_t corpus_loops(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t acc = c;
    /* The masks here and below bound the loops at 63 and 31 rounds, so any argument ends quickly. */
    uint32_t n = a & 63;
    for (uint32_t i = 0; i < n; i++) {
        acc = acc * 33u + (b >> (i & 15));
        /* Skipping leaves out the XOR but still advances i, so the branch must go to the increment
           and not to the loop's head. */
        if ((acc & 0xF) == 3)
            continue;
        acc ^= i;
    }
    uint32_t k = b & 31;
    while (k != 0 && (acc & 1) == 0) {
        acc >>= 1;
        k--;
    }
    /* The body runs once even when k is 0. For k = 2 it adds 2, 1 and 0; k then wraps below zero,
       which is harmless as it is not read again. */
    do {
        acc += k;
    } while (k-- > 0);
    return acc;
}

/* Testing b first keeps the remainder from dividing by zero: gcd(12, 8) goes through (8, 4) and
   (4, 0) to 4. */
static uint32_t gcd(uint32_t a, uint32_t b) { return b == 0 ? a : gcd(b, a % b); }

/* The mask keeps the depth under 16 although each level calls itself twice. Setting the lowest bit
   of b and c gives gcd operands that are never zero. */
uint32_t corpus_recursion(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t n = a & 15;
    if (n < 2)
        return n + gcd(b | 1, c | 1);
    return corpus_recursion(n - 1, b, c) + corpus_recursion(n - 2, b >> 1, c);
}

uint64_t corpus_int64(uint64_t a, uint64_t b) {
    uint64_t x = a * b + (a >> 7) - (b << 3);
    /* Shifting a negative value right is left to the compiler by the C standard; GCC copies the
       sign. The mask keeps the count below 64, as the language demands. */
    int64_t s = (int64_t)a >> (b & 63);
    x ^= (uint64_t)s;
    /* Signed and unsigned order are tested separately and can disagree: with a all ones and b = 1,
       a is -1 here yet the largest value below, so both arms run. */
    if ((int64_t)a < (int64_t)b)
        x += 0x100000001ull;
    if (a > b)
        x -= b >> 1;
    /* The low halves are sign-extended before multiplying, and the product of two 32-bit values
       always fits in 64 bits. */
    return x + (uint64_t)((int64_t)(int32_t)(uint32_t)a * (int64_t)(int32_t)(uint32_t)b);
}

uint64_t corpus_int64_shifts(uint32_t a, uint32_t b, uint32_t c) {
    uint64_t wide = ((uint64_t)a << 32) | b;
    /* The count covers 0 and everything from 32 up, where bits cross from one half of the value to
       the other. */
    uint32_t n = c & 63;
    uint64_t left = wide << n;
    uint64_t right = wide >> n;
    int64_t arith = (int64_t)wide >> n;
    return left ^ right ^ (uint64_t)arith ^ (wide * (uint64_t)c);
}

uint32_t corpus_single(uint32_t a, uint32_t b, uint32_t c) {
    /* Twenty bits convert to float exactly, and they keep x / 16 well inside the range of int32_t,
       outside which the last conversion would be undefined. */
    float x = (float)(int32_t)(a & 0xFFFFF) * single_scales[c & 3];
    float y = (float)(b & 0xFFFF) / 7.0f;
    float z = x * y - y / 3.0f + 0.1f;
    if (z < x)
        z = -z;
    union {
        float f;
        uint32_t u;
    } bits = {z};
    /* Returning the raw bits makes a difference in the last place visible, which a comparison with
       a tolerance would miss. */
    return bits.u ^ (uint32_t)(int32_t)(x / 16.0f);
}

uint64_t corpus_double(uint32_t a, uint32_t b, uint32_t c) {
    double x = (double)(int32_t)a * double_scales[c & 3];
    double y = (double)b / 3.0 + (double)(float)(int32_t)(c & 0xFFFF);
    /* y is never negative, so the divisor is at least 1. */
    double z = x / (y + 1.0) - x * 1e-7;
    if (z > y)
        z = z * 0.5 + y;
    union {
        double d;
        uint64_t u;
    } bits = {z};
    return bits.u;
}

uint32_t corpus_loads(uint32_t a, uint32_t b, uint32_t c) {
    int32_t s8 = signed_bytes[a & 15];
    uint32_t u8 = unsigned_bytes[b & 15];
    int32_t s16 = signed_halves[c & 7];
    uint32_t u16 = unsigned_halves[(a >> 4) & 7];
    /* The XOR exposes the upper bits of the signed byte: -1 must arrive as 0xFFFFFFFF, while a
       load extended with zeros would give 0xFF. */
    return (uint32_t)(s8 * 3 + s16) + (u8 << 16) + (u16 ^ (uint32_t)s8) + (uint32_t)(s16 >> 3);
}

uint32_t corpus_calls(uint32_t a, uint32_t b, uint32_t c) {
    /* Twenty bits keep three times the argument within 32 bits. The result has to survive the two
       calls that follow, and so do a, b and c, which are passed on in rotated order. */
    uint32_t native = corpus_native_triple(a & 0xFFFFF);
    uint32_t other = corpus_switch_dense(b, c, a);
    return native + other * 7u + corpus_loads(c, a, b);
}

typedef uint32_t (*corpus_routine)(uint32_t, uint32_t, uint32_t);
/* The addresses of these routines lie in data, so calls through the table are resolved at run
   time. */
static const corpus_routine corpus_table[4] = {corpus_switch_dense, corpus_switch_sparse, corpus_loops,
                                               corpus_loads};

uint32_t corpus_pointers(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t acc = 0;
    /* The index visits all four entries once, starting at a & 3: a = 3 takes 3, 0, 1, 2. Each
       result feeds the next call as its third argument, so the order matters. */
    for (uint32_t i = 0; i < 4; i++)
        acc += corpus_table[(a + i) & 3](b + i, c, acc);
    return acc;
}

/* A routine that never returns, and one whose rare path calls it: the compiler puts nothing after
 * that call (no return, no epilogue), so the caller's code runs on into the routine placed after
 * it. The arguments the test passes never take the rare path. */
__attribute__((noreturn, noinline)) void corpus_halt(uint32_t code);
void corpus_halt(uint32_t code) {
    /* The volatile store has to be carried out, so the argument is not discarded as unused. */
    volatile uint32_t last = code;
    (void)last;
    for (;;) {
    }
}

uint32_t corpus_checked(uint32_t a, uint32_t b, uint32_t c) {
    if ((a ^ b) == 0x5A5A5A5Au && c == 0x13572468u)
        corpus_halt(a);
    return a * 7u + (b ^ c);
}

/* This must stay directly after the routine above, whose code runs on into it. The multiplier is
   odd, so unequal a and b never give 0. */
uint32_t corpus_after_halt(uint32_t a, uint32_t b, uint32_t c) { return (a - b) * (c | 1u); }

/* Two routines of the same code, which identical-code folding (-fipa-icf) turns into one body and
 * a thunk that jumps to it. */
#define CORPUS_FOLDED(name)                                                                        \
    uint32_t name(uint32_t a, uint32_t b, uint32_t c) {                                            \
        uint32_t acc = a;                                                                          \
        for (uint32_t i = 0; i < (c & 15); i++) {                                                  \
            acc = (acc << 3 ^ b) + c * 9u + i;                                                     \
            if (acc & 0x100)                                                                       \
                acc ^= b >> (i & 7);                                                               \
            else                                                                                   \
                acc += c >> (i & 3);                                                               \
        }                                                                                          \
        switch (acc & 3) {                                                                         \
        case 0: acc += 17; break;                                                                  \
        case 1: acc ^= 0x55; break;                                                                \
        case 2: acc -= b; break;                                                                   \
        default: acc *= 3u; break;                                                                 \
        }                                                                                          \
        return acc ^ (b >> 5);                                                                     \
    }
/* Both expansions must stay identical for folding to apply. When the low four bits of c are clear
   the loop is skipped: a = 1, b = 32, c = 0 takes case 1, giving 0x54, and the final XOR with 1
   returns 0x55. */
CORPUS_FOLDED(corpus_folded)
CORPUS_FOLDED(corpus_folded_twin)
