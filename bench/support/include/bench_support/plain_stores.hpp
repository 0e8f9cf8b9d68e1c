#pragma once
// The peer of the display-list benchmarks: the same command words written with plain accessor
// stores, the list head moved past them, every iteration.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "librecomp/memory.hpp"

namespace bench_support {

inline void store_words(uint8_t* rdram, uint32_t list_at, const std::vector<uint32_t>& words, uint32_t head_addr) {
    uint32_t at = list_at;
    for (uint32_t w : words) {
        recomp::store_u32(rdram, at, w);
        at += 4;
    }
    recomp::store_u32(rdram, head_addr, at);
    benchmark::ClobberMemory();
}

inline void store_words_each_iteration(benchmark::State& state, uint8_t* rdram, uint32_t list_at,
                                       const std::vector<uint32_t>& words, uint32_t head_addr) {
    for (auto _ : state) {
        store_words(rdram, list_at, words, head_addr);
    }
}

} // namespace bench_support
