#pragma once
// The whole-context copy that events and hooks make around every callback.
#include "librecomp/context.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace recomp::mods {

// `to = from` in 16-byte moves. The compiler makes a plain assignment of this size a string
// copy, which is slower at this size than the moves, and a load that follows a string copy is
// not fed from its stores: every callback read its arguments from the context it had just been
// handed back only once the whole copy had reached the cache.
inline void copy_context(recomp_context& to, const recomp_context& from) {
#if defined(__SSE2__)
    static_assert(sizeof(recomp_context) % sizeof(__m128i) == 0);
    constexpr size_t words = sizeof(recomp_context) / sizeof(__m128i);
    auto* out = reinterpret_cast<__m128i*>(&to);
    const auto* in = reinterpret_cast<const __m128i*>(&from);
#pragma GCC unroll 34
    for (size_t i = 0; i < words; i++) {
        _mm_storeu_si128(out + i, _mm_loadu_si128(in + i));
    }
#else
    to = from;
#endif
}

} // namespace recomp::mods
